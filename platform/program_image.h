// Writing data back into the running program's own file: the bytes of a static object are
// put where the loader took them from, so the next start loads the new contents.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Offset in the ELF file at path of the size bytes that the running program loaded at
// address (an object of the main program's initialised data); -1 when the file does not
// carry them, or is not the running program's image.
int64_t ProgramFileOffset(const void* address, std::size_t size, const std::string& path);

// Writes the size bytes at address into the program file (ProgramPath()) at their load
// offset, provided the file's bytes there start with expected_start, then reads them back
// from the file into address. A running program's file cannot be opened for writing, and an
// interrupted write must never leave a broken program: a complete new file with the same
// permission bits is written beside the old one, flushed, and renamed over it. Any failure
// (read-only file or directory, wrong or moved file, full disk) removes the new file, leaves
// the old one and the bytes at address as they were, and returns false.
bool RewriteProgramImage(void* address, std::size_t size, std::string_view expected_start);

}  // namespace platform
