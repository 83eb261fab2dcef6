#pragma once
// Where a key script comes from: a file, or standard input for "-". A script is typed by
// hand or written by a test, so it is small; an endless source (/dev/zero, `yes`) is cut off.
#include <cstddef>
#include <string>

namespace frontend {

inline constexpr std::size_t kMaxScriptBytes = 4 * 1024 * 1024;

// The whole script text; false with a message when it cannot be read (a directory, a closed
// standard input, a read error) or is longer than kMaxScriptBytes.
bool ReadKeyScriptText(const std::string& path, std::string& text, std::string& error);

}  // namespace frontend
