#pragma once
// Snapshots of the emulated PC's screen: NAME.txt (the 25 text rows as UTF-8 with the
// PC's glyphs, trailing blanks kept; on a graphics screen the characters last written at
// each cell of the graphics text grid), NAME.attr (the 25 rows of 80 attribute bytes in
// upper-case hex; all 00 on a graphics screen) and NAME.png (what the monitor shows).
#include <string>

namespace frontend {

std::string ScreenText();
std::string ScreenAttributes();

// Writes the three files into dir (which must exist); false with a message on failure.
bool WriteSnapshot(const std::string& dir, const std::string& name, std::string& error);

}  // namespace frontend
