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

TEST(BuildFileName, CutsEachPartAndTheResult) {
    struct Case {
        std::string dir, base, ext, expected;
    };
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
    for (const Case& c : cases) EXPECT_EQ(shell::BuildFileName(c.dir, c.base, c.ext), c.expected) << c.dir;
}

TEST(ProgramFileName, KeepsALongHostDirectoryWhole) {
    const std::string saved = shell::DataDirectory();
    const std::string dir = "/" + std::string(120, 'p') + "/";
    shell::SetDataDirectory(dir);
    EXPECT_EQ(shell::ProgramFileName("ORX", ".KXN"), dir + "ORX.KXN");
    EXPECT_EQ(shell::ProgramFileName("ABCDEFGHIJ", ".ABCDEF"), dir + "ABCDEFGH.ABC");
    EXPECT_EQ(shell::HelpFileName(), dir + "ORX.HLP");
    EXPECT_EQ(shell::ConfigPointer()->ProgramDir.view(), dir.substr(0, 79));

    shell::SetDataDirectory("/opt/orx");  // the directory always ends in "/"
    EXPECT_EQ(shell::DataDirectory(), "/opt/orx/");
    shell::SetDataDirectory(saved);
}

}  // namespace
