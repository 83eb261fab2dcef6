#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/tests/temp_dir.h"

namespace {

using namespace platform;
using fakes::ReadWholeFile;
using fakes::TempDir;
using Kind = PrinterTarget::Kind;

// What the printer-ready test of the program makes of a status byte: selected, and neither
// time-out, I/O error nor out of paper.
bool Ready(uint8_t status) {
    return (status & 0x39) == 0x10;
}

class Printer : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        Init({}, {});
    }
    void TearDown() override { InitMachine(MachineOptions{}); }  // closes what a test left open
    void Init(PrinterTarget lpt1, PrinterTarget lpt2) {
        MachineOptions o;
        o.program_path = dir / "orx";
        o.lpt[0] = std::move(lpt1);
        o.lpt[1] = std::move(lpt2);
        InitMachine(o);
    }
    static bool Print(int port, const std::string& bytes, bool raw = false) {
        return OpenPrinter(port) && (!raw || SetPrinterDeviceInfo(port, 0xA0)) &&
               WritePrinter(port, bytes.data(), bytes.size()) && ClosePrinter(port);
    }
    TempDir dir;
};

TEST_F(Printer, DefaultTargetsAreFilesInTheProgramDirectoryAppendedTo) {
    EXPECT_EQ(PrinterStatus(1), 0x90);
    EXPECT_FALSE(FileExists(dir / "LPT1.PRN"));  // asking for the status creates nothing
    ASSERT_TRUE(Print(1, "first\r\n"));
    ASSERT_TRUE(Print(1, "second\f"));
    ASSERT_TRUE(Print(2, std::string("\x1b@\0\xff", 4)));
    EXPECT_EQ(ReadWholeFile(dir / "LPT1.PRN"), "first\r\nsecond\f");
    EXPECT_EQ(ReadWholeFile(dir / "LPT2.PRN"), std::string("\x1b@\0\xff", 4));
}

TEST_F(Printer, CookedPortEndsAWriteAtCtrlZRawPortPassesEveryByte) {
    const std::string bytes(
        "a\x1a"
        "b",
        3);
    uint16_t info = 0;
    EXPECT_FALSE(GetPrinterDeviceInfo(1, info));  // not open
    EXPECT_FALSE(SetPrinterDeviceInfo(1, 0x20));
    ASSERT_TRUE(OpenPrinter(1));
    ASSERT_TRUE(GetPrinterDeviceInfo(1, info));
    EXPECT_EQ(info, 0x80);
    ASSERT_TRUE(WritePrinter(1, bytes.data(), bytes.size()));
    ASSERT_TRUE(SetPrinterDeviceInfo(1, (info & 0xDF) | 0x20));
    ASSERT_TRUE(GetPrinterDeviceInfo(1, info));
    EXPECT_EQ(info, 0xA0);
    ASSERT_TRUE(WritePrinter(1, bytes.data(), bytes.size()));
    ASSERT_TRUE(ClosePrinter(1));
    EXPECT_EQ(ReadWholeFile(dir / "LPT1.PRN"), "a" + bytes);
    ASSERT_TRUE(OpenPrinter(1));  // every opening starts cooked again
    ASSERT_TRUE(GetPrinterDeviceInfo(1, info));
    EXPECT_EQ(info, 0x80);
}

TEST_F(Printer, RelativeFilePathsAreTakenFromTheProgramDirectory) {
    Init({Kind::kFile, "out/print.txt", {}}, {Kind::kFile, dir / "abs.txt", {}});
    EXPECT_EQ(PrinterStatus(1), 0x09);  // the folder "out" does not exist
    EXPECT_FALSE(Ready(PrinterStatus(1)));
    EXPECT_FALSE(OpenPrinter(1));
    std::filesystem::create_directory(dir / "out");
    EXPECT_TRUE(Ready(PrinterStatus(1)));
    ASSERT_TRUE(Print(1, "rel"));
    ASSERT_TRUE(Print(2, "abs"));
    EXPECT_EQ(ReadWholeFile(dir / "out/print.txt"), "rel");
    EXPECT_EQ(ReadWholeFile(dir / "abs.txt"), "abs");
}

TEST_F(Printer, FileTargetThatIsADirectoryIsNotReady) {
    Init({Kind::kFile, dir.path(), {}}, {});
    EXPECT_FALSE(Ready(PrinterStatus(1)));
    EXPECT_FALSE(OpenPrinter(1));
}

TEST_F(Printer, OfflinePortIsNeverReady) {
    Init({Kind::kOffline, "", {}}, {});
    EXPECT_EQ(PrinterStatus(1), 0x08);
    EXPECT_FALSE(Ready(PrinterStatus(1)));
    EXPECT_FALSE(OpenPrinter(1));
    EXPECT_FALSE(WritePrinter(1, "x", 1));
    EXPECT_FALSE(ClosePrinter(1));
    EXPECT_TRUE(Ready(PrinterStatus(2)));  // the other port is unaffected
}

TEST_F(Printer, CommandReceivesTheBytesOnItsStandardInput) {
    Init({Kind::kCommand, "", {"dd", "of=" + (dir / "dd.out"), "status=none"}},
         {Kind::kCommand, "", {"tee", dir / "a;b"}});
    EXPECT_EQ(PrinterStatus(1), 0x90);
    std::string big;
    for (int i = 0; i < 200000; ++i) big += static_cast<char>(i * 7);  // more than a pipe holds
    ASSERT_TRUE(Print(1, big, true));
    EXPECT_EQ(ReadWholeFile(dir / "dd.out"), big);
    // No shell: ";" is part of the file name, not a command separator.
    ASSERT_TRUE(Print(2, ""));
    EXPECT_TRUE(FileExists(dir / "a;b"));
}

TEST_F(Printer, CommandFailuresAreReported) {
    Init({Kind::kCommand, "", {"orx-no-such-command-here"}}, {Kind::kCommand, "", {}});
    EXPECT_FALSE(Ready(PrinterStatus(1)));
    EXPECT_FALSE(OpenPrinter(1));
    EXPECT_FALSE(Ready(PrinterStatus(2)));
    EXPECT_FALSE(OpenPrinter(2));

    Init({Kind::kCommand, "", {"false"}}, {Kind::kCommand, "", {dir / "missing/tool"}});
    EXPECT_TRUE(Ready(PrinterStatus(1)));
    ASSERT_TRUE(OpenPrinter(1));
    EXPECT_FALSE(ClosePrinter(1));  // it exited with a failure
    EXPECT_FALSE(Ready(PrinterStatus(2)));
}

TEST_F(Printer, CommandThatStopsReadingFailsTheWriteWithoutEndingTheProgram) {
    Init({Kind::kCommand, "", {"true"}}, {});
    ASSERT_TRUE(OpenPrinter(1));
    const std::string chunk(65536, 'x');
    bool ok = true;
    for (int i = 0; i < 64 && ok; ++i) ok = WritePrinter(1, chunk.data(), chunk.size());
    EXPECT_FALSE(ok);
    EXPECT_FALSE(Ready(PrinterStatus(1)));
    EXPECT_FALSE(WritePrinter(1, "x", 1));
    EXPECT_FALSE(ClosePrinter(1));
    EXPECT_TRUE(Ready(PrinterStatus(1)));  // a new job may start again
}

TEST_F(Printer, ClosedAndInvalidPortsRefuse) {
    EXPECT_FALSE(WritePrinter(1, "x", 1));
    EXPECT_FALSE(ClosePrinter(1));
    for (int port : {0, 3, -1}) {
        EXPECT_FALSE(Ready(PrinterStatus(port))) << port;
        EXPECT_FALSE(OpenPrinter(port)) << port;
        EXPECT_FALSE(WritePrinter(port, "x", 1)) << port;
        EXPECT_FALSE(ClosePrinter(port)) << port;
    }
}

}  // namespace
