/*
 * Keeps the program directory in one string ending in a slash and joins file names to it;
 * SetDataDirectory has to run before ProgramFileName gives a path in that directory.
 */
#include "config/files.h"

#include "config/config.h"
#include "util/cp437.h"

namespace config {

namespace {

std::string g_data_dir;

}  // namespace

const std::string& DataDirectory() {
    return g_data_dir;
}

void SetDataDirectory(std::string dir) {
    // An empty directory stays empty, as a lone slash would move relative names to the root.
    if (!dir.empty() && dir.back() != '/') dir += '/';
    g_data_dir = std::move(dir);
    StoreProgramDir(util::Utf8ToCp437(g_data_dir));
}

std::string BuildFileName(std::string_view dir, std::string_view base, std::string_view ext) {
    std::string name(dir.substr(0, kDirLength));
    name += base.substr(0, 8);
    name += ext.substr(0, 4);
    return name.substr(0, kDirLength);
}

std::string ProgramFileName(std::string_view base, std::string_view ext) {
    std::string name = g_data_dir;
    name += base.substr(0, 8);
    name += ext.substr(0, 4);
    return name;
}

std::string HelpFileName() {
    return ProgramFileName("ORX", ".HLP");
}

}  // namespace config
