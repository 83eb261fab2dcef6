// The program's entry and its start-up checks.
#pragma once

#include <string>
#include <string_view>

namespace shell {

// Start, main menu, exit: 0 after a normal end, 1 after a start-up failure.
int ProgramEntry();

// True on an EGA or VGA adapter; otherwise tells the user "nur EGA und VGA".
bool CheckDisplayAdapter();

}  // namespace shell
