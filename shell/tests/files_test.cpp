// File names built from the program directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/pc.h"
#include "shell/config.h"
#include "shell/shell.h"

namespace {

// The expected strings pin the limits: 79 characters for the directory, 8 for the base, 4 for the
// extension and 79 for the whole. After 75 directory characters only four fit, so "ORX.KXN" ends
// as "ORX."; after 79 nothing of the name is left.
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
    // The directory outlives this test, so it is put back at the end. EXPECT carries on after a
    // failure, so the restoring line still runs.
    const std::string saved = shell::ProgramDirectory();
    const std::string dir = "/" + std::string(120, 'p') + "/";
    shell::SetProgramDirectory(dir);
    EXPECT_EQ(shell::ProgramFileName("ORX", ".KXN"), dir + "ORX.KXN");
    EXPECT_EQ(shell::ProgramFileName("ABCDEFGHIJ", ".ABCDEF"), dir + "ABCDEFGH.ABC");
    EXPECT_EQ(shell::HelpFileName(), dir + "ORX.HLP");
    // File names get all 122 characters of the directory, while the configuration record keeps the
    // first 79.
    EXPECT_EQ(shell::ConfigPointer()->ProgramDir.view(), dir.substr(0, 79));

    shell::SetProgramDirectory("/opt/orx");  // the directory always ends in "/"
    EXPECT_EQ(shell::ProgramDirectory(), "/opt/orx/");
    shell::SetProgramDirectory(saved);
}

TEST(FileExists, FilesAndDirectoriesButNotTheEmptyPath) {
    platform::InitMachine({});
    const auto dir = std::filesystem::temp_directory_path() / ("orx_exists_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The unnamed stream is destroyed with this statement, which closes the file before the checks
    // look for it.
    std::ofstream(dir / "ORX.DOC") << "x";
    EXPECT_FALSE(shell::FileExists(""));
    EXPECT_TRUE(shell::FileExists((dir / "ORX.DOC").string()));
    EXPECT_TRUE(shell::FileExists(dir.string()));
    EXPECT_FALSE(shell::FileExists((dir / "ORX.HLP").string()));
    std::filesystem::remove_all(dir);
}

}  // namespace
