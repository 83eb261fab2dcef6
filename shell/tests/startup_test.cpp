// The start and exit sequences and the main menu's passes, run in this process on the
// emulated PC with keys typed only when the program waits for one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "config/config.h"
#include "config/tests/record_kept.h"
#include "platform/host.h"
#include "shell/main_menu.h"
#include "shell/shell.h"
#include "tui/tests/scripted_frontend.h"
#include "tui/windows.h"
#include "util/cp437.h"

namespace fs = std::filesystem;

namespace {

// A person at the keyboard: one key whenever the program waits; the run stops when none is
// left, as a used-up key script ends it.
std::unique_ptr<tui_test::ScriptedFrontend> Typist(std::string_view keys) {
    auto typist = std::make_unique<tui_test::ScriptedFrontend>(tui_test::kWaitsOnly);
    typist->Type(keys);
    typist->at_end = platform::StopRun{3};
    return typist;
}

std::string ScreenRow(int row) {
    const uint8_t* cells = platform::ScreenMemory() + (row - 1) * 160;
    std::string text;
    for (int c = 0; c < 80; ++c) text += static_cast<char>(cells[2 * c]);
    return text;
}

class Startup : public config_test::RecordKept<> {
  protected:
    void SetUp() override {
        RecordKept::SetUp();
        dir_ = fs::temp_directory_path() / ("orx_startup_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::copy_file("/proc/self/exe", dir_ / "orx");
        std::ofstream(dir_ / "ORX.DOC") << "Handbuch\r\n";
    }
    void TearDown() override {
        platform::SetFrontend(nullptr);
        fs::remove_all(dir_);
        platform::InitMachine({});
        RecordKept::TearDown();
    }
    void Start(const std::string& keys, std::optional<int64_t> disk_free = std::nullopt) {
        platform::MachineOptions options;
        options.program_path = (dir_ / "orx").string();
        options.disk_free = disk_free;
        platform::InitMachine(options);
        typist_ = Typist(keys);
        platform::SetFrontend(typist_.get());
    }

    fs::path dir_;
    std::unique_ptr<tui_test::ScriptedFrontend> typist_;
};

TEST_F(Startup, ExitRestoresTheScreenAndWritesTheBannerAtTheCursorFoundAtStart) {
    Start("Q");
    platform::GotoXY(1, 1);
    platform::WriteText("vorher");
    platform::GotoXY(1, 5);
    const uint8_t area_before[4] = {9, 8, 7, 6};
    std::memcpy(platform::InterApplicationArea(), area_before, 4);

    EXPECT_EQ(shell::ProgramEntry(), 0);
    EXPECT_EQ(typist_->keys.size(), 0u);
    EXPECT_EQ(ScreenRow(1).substr(0, 6), "vorher");
    const std::string banner = util::Utf8ToCp437("ORX für Linux, Version V.940307, gebaut mit ");
    EXPECT_EQ(ScreenRow(5).substr(0, banner.size()), banner);
    EXPECT_EQ(tui::WindowCount(), 0);
    EXPECT_EQ(std::memcmp(platform::InterApplicationArea(), area_before, 4), 0);
    EXPECT_EQ(config::ConfigPointer()->ProgramDir.view(), (dir_.string() + "/").substr(0, 79));
}

// Without a program directory ORX ends as a start-up failure; it never takes the current
// directory for it, even when that holds a manual.
TEST_F(Startup, AnUnknownProgramDirectoryEndsTheStart) {
    const fs::path cwd = fs::current_path();
    fs::current_path(dir_);
    platform::MachineOptions options;
    options.program_path = "orx";  // no directory in it
    platform::InitMachine(options);
    const auto typist = Typist("\r");
    std::string shown;
    typist->on_wait = [&] {
        for (int r = 1; r <= 25; ++r) shown += ScreenRow(r);
    };
    platform::SetFrontend(typist.get());
    const int code = shell::ProgramEntry();
    fs::current_path(cwd);
    EXPECT_EQ(code, 1);
    EXPECT_NE(shown.find("Programmverzeichnis"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir_ / "ORX.KXN"));
    EXPECT_FALSE(fs::exists(dir_ / "ORX.KXO"));
}

// A frontend's quit request (window closed, SIGTERM) at the first key wait: during a start-up
// failure's message (no EGA/VGA, no manual) the start still fails; during the seeding's
// warning (too little heap for the data files) the run ends as after Quit, saving.
TEST_F(Startup, QuitRequestWhileAStartMessageWaits) {
    tui_test::ScriptedFrontend quitter{tui_test::kWaitsOnly};
    quitter.at_end = platform::StopRun{0, true};
    struct Case {
        const char* name;
        bool without_manual;
        platform::Adapter adapter;
        std::size_t heap;
        int exit_code;
        bool saved;
    };
    const Case cases[] = {
        {"adapter", false, platform::Adapter::kCga, 450 * 1024, 1, false},
        {"manual", true, platform::Adapter::kVga, 450 * 1024, 1, false},
        {"seeding", false, platform::Adapter::kVga, 8192, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.without_manual) fs::remove(dir_ / "ORX.DOC");
        platform::MachineOptions options;
        options.program_path = (dir_ / "orx").string();
        options.adapter = c.adapter;
        options.heap_bytes = c.heap;
        platform::InitMachine(options);
        platform::SetFrontend(&quitter);
        struct stat before;
        ASSERT_EQ(stat(options.program_path.c_str(), &before), 0);
        EXPECT_EQ(shell::ProgramEntry(), c.exit_code);
        struct stat after;
        ASSERT_EQ(stat(options.program_path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino != before.st_ino, c.saved);
        EXPECT_EQ(tui::WindowCount(), 0);
        EXPECT_FALSE(fs::exists(dir_ / "ORX.KXN"));
        std::ofstream(dir_ / "ORX.DOC") << "Handbuch\r\n";
    }
}

TEST_F(Startup, EscEndsLikeQuit) {
    Start("\x1B");
    EXPECT_EQ(shell::ProgramEntry(), 0);
    EXPECT_EQ(tui::WindowCount(), 0);
}

// With less free space than the threshold, each check warns and halves the threshold plus
// 10000; below 20000 bytes every pass warns twice. The lowered threshold is saved.
TEST_F(Startup, FreeSpaceThresholdHalvesWithEveryWarning) {
    // 25000 bytes: two warnings in the first pass (32767, 26383), none after (23191). The
    // work screen ("A", or Enter on it), left with Esc, makes a pass each.
    Start("\r\rA\033\r\033A\033\r\033Q", 25000);
    EXPECT_EQ(shell::ProgramEntry(), 0);
    EXPECT_EQ(typist_->keys.size(), 0u);
    EXPECT_EQ(config::ConfigPointer()->DiskFreeThreshold.get(), 23191);
    // The program file now carries the lowered threshold for the next start.
    const std::string program = (dir_ / "orx").string();
    const int64_t offset = platform::ProgramFileOffset(config::ConfigPointer(), config::kConfigSize, program);
    ASSERT_GT(offset, 0);
    std::ifstream file(program, std::ios::binary);
    file.seekg(offset + 11);
    uint8_t stored[4] = {};
    file.read(reinterpret_cast<char*>(stored), 4);
    EXPECT_EQ(stored[0] | stored[1] << 8 | stored[2] << 16 | stored[3] << 24, 23191);

    // Starting from that threshold, 15000 bytes warn twice per pass.
    RestoreRecord();
    Start("\r\rA\033\r\rQ", 15000);
    config::ConfigPointer()->DiskFreeThreshold.set(23191);
    EXPECT_EQ(shell::ProgramEntry(), 0);
    EXPECT_EQ(typist_->keys.size(), 0u);
    EXPECT_EQ(config::ConfigPointer()->DiskFreeThreshold.get(), 20199);  // 21595, 20797, 20398, 20199
}

}  // namespace
