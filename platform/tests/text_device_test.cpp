// The current text device: while one is installed, the text library's writes, clears,
// positions and key reads go through it and text memory stays as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/host.h"

namespace {

using namespace platform;

// A device that records what reaches it.
struct Recorder {
    static inline std::string written;
    static inline int clears = 0;
    static inline int x = 7, y = 3;
    static inline std::vector<uint8_t> keys;

    static void Write(uint8_t ch) { written += static_cast<char>(ch); }
    static uint8_t Read() {
        const uint8_t k = keys.front();
        keys.erase(keys.begin());
        return k;
    }
    static void Clear() { ++clears; }
    static void GoTo(int column, int row) { x = column, y = row; }
    static int WhereX() { return x; }
    static int WhereY() { return y; }
};

constexpr TextDevice kRecorder{Recorder::Write, Recorder::Read,   Recorder::Clear,
                               Recorder::GoTo,  Recorder::WhereX, Recorder::WhereY};

class TextDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        InitMachine(MachineOptions{});
        Recorder::written.clear();
        Recorder::clears = 0;
        Recorder::x = 7, Recorder::y = 3;
        Recorder::keys.clear();
        // Something on the text screen that the device must leave alone.
        GotoXY(1, 1);
        WriteText("Hauptmen\x81");
        GotoXY(5, 10);
        std::memcpy(before_, ScreenMemory(), kScreenBytes);
    }
    void TearDown() override { SetTextDevice(nullptr); }
    uint8_t before_[kScreenBytes] = {};
};

TEST_F(TextDeviceTest, OutputGoesToTheDeviceAndTextMemoryStaysUntouched) {
    SetTextDevice(&kRecorder);
    EXPECT_EQ(CurrentTextDevice(), &kRecorder);
    // The window stack's refusal texts are written like this into the current text area.
    WriteText(" Out of Memory");
    WriteLine("X");
    WriteChar('\a');
    ClearToEol();
    InsertLine();
    DeleteLine();
    ClearArea();
    EXPECT_EQ(Recorder::written, " Out of MemoryX\r\n\a");
    EXPECT_EQ(Recorder::clears, 1);
    EXPECT_EQ(std::memcmp(before_, ScreenMemory(), kScreenBytes), 0);
    EXPECT_EQ(SpeakerFrequency(), 0) << "a bell reaches the device, not the BIOS beep";
}

TEST_F(TextDeviceTest, PositionsAreTheDevicesWhileItIsCurrent) {
    SetTextDevice(&kRecorder);
    EXPECT_EQ(WhereX(), 7);
    EXPECT_EQ(WhereY(), 3);
    GotoXY(80, 25);
    EXPECT_EQ(Recorder::x, 80);
    EXPECT_EQ(Recorder::y, 25);
    SetTextDevice(nullptr);
    EXPECT_EQ(WhereX(), 5) << "the text cursor kept its place";
    EXPECT_EQ(WhereY(), 10);
}

TEST_F(TextDeviceTest, KeysAreReadThroughTheDeviceButTheDirectReadTakesTheBuffer) {
    ASSERT_TRUE(PushKey(0, 0x48));
    Recorder::keys = {'e'};
    SetTextDevice(&kRecorder);
    EXPECT_EQ(ReadKey(), 'e');
    EXPECT_EQ(KeysBuffered(), 1u) << "the device decides when the buffer is read";
    EXPECT_EQ(ReadKeyDirect(), 0);
    EXPECT_EQ(ReadKeyDirect(), 0x48);
}

TEST_F(TextDeviceTest, WithoutADeviceTheTextScreenIsWrittenAgain) {
    SetTextDevice(&kRecorder);
    SetTextDevice(nullptr);
    EXPECT_EQ(CurrentTextDevice(), nullptr);
    WriteText("ab");
    EXPECT_EQ(Recorder::written, "");
    EXPECT_EQ(ScreenMemory()[CellOffset(5, 10)], 'a');
    EXPECT_EQ(ScreenMemory()[CellOffset(6, 10)], 'b');
}

TEST_F(TextDeviceTest, ANewMachineHasNoDevice) {
    SetTextDevice(&kRecorder);
    InitMachine(MachineOptions{});
    EXPECT_EQ(CurrentTextDevice(), nullptr);
}

TEST(GraphicsTextCells, BlankAfterModeSwitchAndClear) {
    InitMachine(MachineOptions{});
    InitGraph(kDriverVga, kModeVgaHi);
    uint8_t* cells = GraphicsTextCells();
    EXPECT_EQ(std::string(reinterpret_cast<char*>(cells), kColumns * kRows),
              std::string(kColumns * kRows, ' '));
    cells[0] = 'A';
    cells[kColumns * kRows - 1] = 'Z';
    ClearDevice();
    EXPECT_EQ(cells[0], ' ');
    EXPECT_EQ(cells[kColumns * kRows - 1], ' ');
    cells[5] = 'Q';
    InitGraph(kDriverVga, kModeVgaHi);
    EXPECT_EQ(cells[5], ' ');
}

}  // namespace
