// File names built from the program directory.
#include "config/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "config/config.h"
#include "platform/pc.h"

namespace {

// Checks that file names are built from a directory, a base cut to 8 characters and an extension
// cut to 4 with its dot; BuildFileName also cuts the whole result to 79, while ProgramFileName
// leaves a long data directory whole.
TEST(BuildFileName, CutsEachPartAndTheResult) {
    struct Case {
        std::string dir, base, ext, expected;
    };
    // 75 characters plus "ORX." make exactly 79, so only the extension's dot survives; 79 leave no
    // room for the base.
    const std::string dir75(75, 'd');
    const std::string dir79(79, 'd');
    const Case cases[] = {
        {"C:\\ORX\\", "ORX", ".KXN", "C:\\ORX\\ORX.KXN"},
        {"C:\\", "ABCDEFGHIJ", ".ABCDEF", "C:\\ABCDEFGH.ABC"},
        {dir75, "ORX", ".KXN", dir75 + "ORX."},
        {dir79, "ORX", ".KXN", dir79},
        {std::string(100, 'd'), "ORX", ".KXN", dir79},
        {"", "", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(config::BuildFileName(c.dir, c.base, c.ext), c.expected) << c.dir;
}

TEST(ProgramFileName, KeepsALongHostDirectoryWhole) {
    const std::string saved = config::DataDirectory();
    const std::string dir = "/" + std::string(120, 'p') + "/";
    config::SetDataDirectory(dir);
    EXPECT_EQ(config::ProgramFileName("ORX", ".KXN"), dir + "ORX.KXN");
    EXPECT_EQ(config::ProgramFileName("ABCDEFGHIJ", ".ABCDEF"), dir + "ABCDEFGH.ABC");
    EXPECT_EQ(config::HelpFileName(), dir + "ORX.HLP");
    // The record's field holds just the first 79 of the directory's 122 characters.
    EXPECT_EQ(config::ConfigPointer()->ProgramDir.view(), dir.substr(0, 79));

    config::SetDataDirectory("/opt/orx");  // the directory always ends in "/"
    EXPECT_EQ(config::DataDirectory(), "/opt/orx/");
    // The directory outlives this case, so later ones need it put back; EXPECT failures still
    // reach this line.
    config::SetDataDirectory(saved);
}

}  // namespace
