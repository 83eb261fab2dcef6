/*
 * Checks the two ways of reading a file that may end early: File::ReadUpTo, which counts whole
 * records, and TextReader, which splits text into lines. Each test writes its input into a fresh
 * temporary directory, reads it back through the platform calls and compares the result with a
 * table or a computed text. Running out of data is a normal outcome in both and leaves ok() true,
 * while reading a file that was never opened fails. The line tests build on the record tests'
 * fixture to share its directory.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/tests/temp_dir.h"

namespace {

using namespace platform;
using fakes::TempDir;
using fakes::WriteWholeFile;

class PartialReads : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        InitMachine(MachineOptions{});
    }
    TempDir dir;
};

TEST_F(PartialReads, ReadUpToReportsWholeRecordsAndMovesByThem) {
    struct Case {
        std::size_t file_bytes, record_size;
        int64_t start;  // record position before the read
        std::size_t asked;
        int64_t got;
    };
    // In the 20-byte file, 8-byte records 0 and 1 are whole and 4 bytes remain. Asking for 3
    // records from 0 gives 2; asking for 1 from record 2, at byte 16, gives 0.
    const Case cases[] = {
        {100, 1, 0, 40, 40},                     // inside the file
        {100, 1, 80, 40, 20},                    // passes the end: what is there
        {100, 1, 100, 5, 0},                     // at the end
        {100, 1, 150, 5, 0},                     // behind the end
        {100, 1, 0, 0, 0},                       // nothing asked
        {20, 8, 0, 3, 2},                        // the half record at the end stays unread
        {20, 8, 2, 1, 0},     {0, 1, 0, 10, 0},  // empty file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file_bytes << " bytes, records of " << c.record_size << " from "
                                        << c.start << ", " << c.asked << " asked");
        std::string bytes;
        // Each byte holds its own offset, so the data read shows where in the file it came from.
        for (std::size_t i = 0; i < c.file_bytes; ++i) bytes.push_back(static_cast<char>(i));
        WriteWholeFile(dir / "f", bytes);
        File f;
        ASSERT_TRUE(f.Open(dir / "f", File::Mode::kRead, c.record_size));
        ASSERT_TRUE(f.Seek(c.start));
        // The extra byte at the end is a marker for overruns. It also keeps the buffer non-empty
        // when nothing is asked for.
        std::vector<uint8_t> buffer(c.asked * c.record_size + 1, 0xEE);
        EXPECT_EQ(f.ReadUpTo(buffer.data(), c.asked), c.got);
        // A short read is no error, and the position moves only by the records delivered: starting
        // at 150 in a file of 100 bytes, it stays 150.
        EXPECT_TRUE(f.ok());
        EXPECT_EQ(f.Position(), c.start + c.got);
        const std::size_t got_bytes = static_cast<std::size_t>(c.got) * c.record_size;
        for (std::size_t i = 0; i < got_bytes; ++i)
            ASSERT_EQ(buffer[i], static_cast<uint8_t>(c.start * c.record_size + i)) << i;
        EXPECT_EQ(buffer.back(), 0xEE);  // never past what was asked
        // The next read goes on where this one stopped.
        uint8_t next = 0;
        // Only for one-byte records, because next has room for a single byte. After the first case
        // it must be 40.
        if (c.record_size == 1 && f.ReadUpTo(&next, 1) == 1) {
            EXPECT_EQ(next, static_cast<uint8_t>(c.start + c.got));
        }
    }
}

// The result -1 keeps a failure apart from 0, which means that no whole record was left.
TEST_F(PartialReads, ReadUpToOnAClosedFileFails) {
    File f;
    uint8_t b[4];
    EXPECT_EQ(f.ReadUpTo(b, 4), -1);
    EXPECT_FALSE(f.ok());
}

class Lines : public PartialReads {
  protected:
    std::vector<std::string> ReadAll(const std::string& bytes, std::size_t limit) {
        WriteWholeFile(dir / "t.txt", bytes);
        TextReader r;
        EXPECT_TRUE(r.Open(dir / "t.txt"));
        std::vector<std::string> lines;
        // Starts filled so that even an empty file shows whether ReadLine clears the string when
        // it returns false.
        std::string line = "left over";
        while (r.ReadLine(line, limit)) lines.push_back(line);
        EXPECT_TRUE(line.empty());              // nothing of a line is handed out at the end
        EXPECT_FALSE(r.ReadLine(line, limit));  // and the end stays the end
        EXPECT_TRUE(r.ok());
        EXPECT_TRUE(r.Close());
        return lines;
    }
};

TEST_F(Lines, LineEndsEndOfTextAndCuts) {
    using L = std::vector<std::string>;
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t limit;
        L lines;
    };
    const std::string long_line(5000, 'x');  // longer than the reader's buffer
    // The limit counts text only: with limit 5, "abcde\r\n" is not cut, as its CR belongs to the
    // line end. In "abcde\r\r\n" the first CR is text, but as the sixth character it is dropped.
    // Text before a ^Z still counts as a line, while a ^Z at a line start adds no empty one. The
    // literals are split after \x1A because the "e" that follows would be read as another hex
    // digit.
    const Case cases[] = {
        {"empty file", "", 80, {}},
        {"LF", "eins\nzwei\n", 80, {"eins", "zwei"}},
        {"CR LF", "eins\r\nzwei\r\n", 80, {"eins", "zwei"}},
        {"mixed", "a\r\nb\nc\r\n", 80, {"a", "b", "c"}},
        {"last line without an end", "eins\nzwei", 80, {"eins", "zwei"}},
        {"empty lines count", "\n\r\n\nx", 80, {"", "", "", "x"}},
        {"a CR alone is text", "a\rb\nc\r", 80, {"a\rb", "c\r"}},
        {"CR CR LF keeps one CR", "a\r\r\n", 80, {"a\r"}},
        {"^Z ends the text",
         "eins\nzw\x1A"
         "ei\ndrei\n",
         80,
         {"eins", "zw"}},
        {"^Z at a line start", "eins\n\x1Azwei\n", 80, {"eins"}},
        {"^Z first",
         "\x1A"
         "eins\n",
         80,
         {}},
        {"cut to the limit, the rest skipped", "abcdefgh\nij\n", 5, {"abcde", "ij"}},
        {"exactly the limit", "abcde\r\nf", 5, {"abcde", "f"}},
        {"a CR at the cut", "abcde\r\r\nf", 5, {"abcde", "f"}},
        {"cut across the buffer", long_line + "\nende", 80, {long_line.substr(0, 80), "ende"}},
        {"long line kept up to 255", long_line + "\r\n", 255, {long_line.substr(0, 255)}},
        {"other control codes are text",
         std::string("a\0b\tc\x1B\n", 7),
         80,
         {std::string("a\0b\tc\x1B", 6)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadAll(c.bytes, c.limit), c.lines);
    }
}

TEST_F(Lines, LineEndsSplitAcrossTheBuffer) {
    // A CR LF whose two bytes fall into two fills of the reader's buffer is still one line end.
    for (std::size_t at : {4094u, 4095u, 4096u, 4097u}) {
        SCOPED_TRACE(at);
        // With at = 4095 the CR is byte 4095 and the LF byte 4096, one on each side of a 4096-byte
        // boundary; the other values put the pair just before or after it.
        std::string bytes(at, 'y');
        bytes += "\r\nz";
        // The limit lies far above the line length, so nothing is cut and a lost or doubled byte
        // would show.
        const auto lines = ReadAll(bytes, 10000);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], std::string(at, 'y'));
        EXPECT_EQ(lines[1], "z");
    }
}

TEST_F(Lines, MissingFileAndDirectory) {
    TextReader r;
    EXPECT_FALSE(r.Open(dir / "none.txt"));
    // On Linux a directory can be opened for reading at the system level, so the reader has to
    // refuse it itself.
    EXPECT_FALSE(r.Open(dir.path()));
    std::string line;
    // Reading after a failed Open just returns false, as at the end of a text.
    EXPECT_FALSE(r.ReadLine(line, 80));
    EXPECT_FALSE(r.IsOpen());
}

}  // namespace
