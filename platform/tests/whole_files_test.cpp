#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/host.h"
#include "platform/tests/temp_dir.h"

namespace {

using namespace platform;
using fakes::ReadWholeFile;
using fakes::TempDir;
using fakes::WriteWholeFile;

// The file appears whole or not at all, and no temporary file stays behind either way.
TEST(WholeFiles, NewFileAppearsOnlyWhenItsFillSucceeds) {
    struct Case {
        const char* name;
        bool exists_before, stale_temp, fill_ok;
        bool result;
        const char* content;  // at the path afterwards; nullptr: no file
        bool filled;          // fill was called
    };
    const Case cases[] = {
        {"fresh", false, false, true, true, "seeded", true},
        {"fill fails halfway", false, false, false, false, nullptr, true},
        {"exists already", true, false, true, true, "old", false},
        {"dead writer's leftover", false, true, true, true, "seeded", true},
        {"leftover and failure", false, true, false, false, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir / "DATA.KXO";
        if (c.exists_before) WriteWholeFile(path, "old");
        if (c.stale_temp) WriteWholeFile(path + ".tmp", "half a file from a killed run");
        bool filled = false;
        const bool result = CreateWholeFile(path, [&](const std::string& temp) {
            filled = true;
            EXPECT_FALSE(std::filesystem::exists(temp)) << "the fill starts from nothing";
            EXPECT_FALSE(std::filesystem::exists(path));
            WriteWholeFile(temp, c.fill_ok ? "seeded" : "see");
            return c.fill_ok;
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(filled, c.filled);
        if (c.content)
            EXPECT_EQ(ReadWholeFile(path), c.content);
        else
            EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    }
}

TEST(WholeFiles, MissingDirectoryFailsWithoutCallingTheFill) {
    TempDir dir;
    bool filled = false;
    EXPECT_FALSE(
        CreateWholeFile(dir / "no/such/DATA.KXN", [&](const std::string&) { return filled = true; }));
    EXPECT_FALSE(filled);
}

}  // namespace
