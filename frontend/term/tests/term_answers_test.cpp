/*
 * Checks how a terminal's replies are told apart from typed keys. The table test feeds byte
 * strings to a fresh parser, then compares the collected answers and the bytes handed back as
 * keys. The second test runs the whole query over a socket pair whose far end stays silent, so
 * only the time-out can end it.
 */
#include "frontend/term/term_answers.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace {

using frontend::TermAnswers;

struct AnswerCase {
    const char* name;
    std::string bytes;
    // Compared as a whole, so a case names just the fields its bytes should set, and a field set
    // by mistake fails too.
    TermAnswers want;
    std::string keys;  // what is no answer
};

TEST(TermAnswers, ParsedFromWhatTheTerminalSends) {
    const AnswerCase cases[] = {
        {"xterm with sixel", "\x1b[?63;1;2;4;6;9;15;22c", {.device_attributes = true, .sixel = true}, ""},
        {"no sixel (attribute 14 is not 4)", "\x1b[?62;14;22c", {.device_attributes = true}, ""},
        {"kitty answers its query",
         "\x1b_Gi=31;OK\x1b\\\x1b[?62;c",
         {.device_attributes = true, .kitty = true},
         ""},
        {"a kitty error is no kitty",
         "\x1b_Gi=31;ENOTSUPPORTED:x\x1b\\\x1b[?62c",
         {.device_attributes = true},
         ""},
        {"another image's OK is not ours", "\x1b_Gi=7;OK\x1b\\", {}, ""},
        {"cell and window size",
         "\x1b[6;20;10t\x1b[4;500;800t",
         {.cell_width = 10, .cell_height = 20, .window_width = 800, .window_height = 500},
         ""},
        {"a size of 0 is unknown", "\x1b[6;0;10t", {}, ""},
        {"keys before and after stay keys",
         "a\x1b[?62c"
         "b",
         {.device_attributes = true},
         "ab"},
        {"a cursor key is no answer", "\x1b[A", {}, "\x1b[A"},
        {"a lone ESC is a key", "\x1bx", {}, "\x1bx"},
    };
    for (const AnswerCase& c : cases) {
        // Whole, and byte by byte: answers split over reads are put together.
        for (const bool split : {false, true}) {
            frontend::TermAnswerParser parser;
            // One string collects the keys over all Feed calls, so in the split run "a" and "b"
            // arrive in separate calls and must still add up to "ab".
            std::string keys;
            if (split)
                for (const char b : c.bytes) parser.Feed(std::string_view(&b, 1), keys);
            else
                parser.Feed(c.bytes, keys);
            EXPECT_EQ(parser.answers(), c.want) << c.name << (split ? " (split)" : "");
            EXPECT_EQ(keys, c.keys) << c.name << (split ? " (split)" : "");
        }
    }
}

TEST(TermAnswers, ATerminalThatAnswersNothingIsLeftAfterTheTimeOut) {
    int fds[2];
    // fds[0] serves the query as both input and output; fds[1] plays the terminal and writes
    // nothing.
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    std::string keys;
    const auto start = std::chrono::steady_clock::now();
    const TermAnswers answers = frontend::QueryTerminal(fds[0], fds[0], 100, keys);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    EXPECT_EQ(answers, TermAnswers{});
    // The lower bound leaves 10 ms for timer inaccuracy, the upper one leaves room for a busy
    // machine.
    EXPECT_GE(ms, 90);
    EXPECT_LT(ms, 2000);
    // The queries went out.
    char sent[256];
    // The queries still lie in the socket's buffer. They must fit into these 256 bytes, or the
    // comparison sees a cut string.
    const ssize_t n = read(fds[1], sent, sizeof sent);
    EXPECT_EQ(std::string(sent, static_cast<std::size_t>(std::max<ssize_t>(n, 0))), frontend::TermQueries());
    close(fds[0]);
    close(fds[1]);
}

}  // namespace
