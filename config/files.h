// The names of the program's own files: every data file is looked for in the directory of
// the program file, fixed once at start.
#pragma once

#include <string>
#include <string_view>

namespace config {

// The directory of the program file, ending in "/", as the host names it (any length).
// Set at start; ConfigPointer()->ProgramDir keeps it cut to 79 characters.
const std::string& DataDirectory();
void SetDataDirectory(std::string dir);

// dir (cut to 79), base (cut to 8) and ext (cut to 4) joined, the result cut to 79 characters:
// the form of file names kept in 79-character fields.
std::string BuildFileName(std::string_view dir, std::string_view base, std::string_view ext);

// The host path of one of the program's own files: the whole data directory, then base
// (cut to 8) and ext (cut to 4), never cut, since a host directory may be longer than a
// 79-character field and a cut name would open another file.
std::string ProgramFileName(std::string_view base, std::string_view ext);

// The help file, ORX.HLP in the program directory; every menu and form passes it on.
std::string HelpFileName();

}  // namespace config
