/*
 * Checks the decoding of terminal input into the character and scan code pairs a PC keyboard
 * delivers. The table test feeds whole sequences and expects nothing left over. The second test
 * keeps one decoder through several steps, cutting sequences between calls and using Flush in
 * place of the time-out that settles an unfinished one.
 */
#include "frontend/term/term_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using frontend::TermKey;
using frontend::TermKeyDecoder;

// Keys without a character of their own, such as the cursor keys, have character 0 and are told
// apart by the scan code.
TermKey K(uint8_t character, uint8_t scan) {
    return {TermKey::Kind::kKey, {character, scan}};
}
const TermKey kPrint{TermKey::Kind::kPrintScreen, {}};

// Turns keys into text so that a failed comparison can be read: 'a' becomes "61:1E ", and print
// screen gets a P in front.
std::string Describe(const std::vector<TermKey>& keys) {
    std::string s;
    char buf[32];
    for (const TermKey& k : keys) {
        std::snprintf(buf, sizeof buf, "%s%02X:%02X ", k.kind == TermKey::Kind::kPrintScreen ? "P" : "",
                      k.key.character, k.key.scan);
        s += buf;
    }
    return s;
}

TEST(TermKeys, TerminalBytesBecomeTheKeysThePcDelivers) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<TermKey> keys;
    };
    // In the modifier cases the number after the semicolon is 2 for Shift, 3 for Alt and 5 for
    // Ctrl, and it changes the scan code: F1 is 3B alone, 54 with Shift and 68 with Alt.
    const Case cases[] = {
        {"letters and digits", "aA1 ", {K('a', 0x1E), K('A', 0x1E), K('1', 0x02), K(' ', 0x39)}},
        {"Enter, Tab, Backspace (DEL and BS)",
         "\r\t\x7f\x08",
         {K(0x0D, 0x1C), K(0x09, 0x0F), K(0x08, 0x0E), K(0x08, 0x0E)}},
        // The program reads no Ctrl or Alt letters, and they must not arrive as letters.
        {"Ctrl and Alt with letters", std::string("\x01\x1a\x1bx", 4), {}},
        {"Ctrl with Enter", "\n", {K(0x0A, 0x1C)}},
        {"cursor keys, xterm", "\x1b[A\x1b[B\x1b[D\x1b[C", {K(0, 0x48), K(0, 0x50), K(0, 0x4B), K(0, 0x4D)}},
        {"cursor keys, application mode", "\x1bOA\x1bOH\x1bOF", {K(0, 0x48), K(0, 0x47), K(0, 0x4F)}},
        {"editing keys",
         "\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[5~\x1b[6~",
         {K(0, 0x47), K(0, 0x52), K(0, 0x53), K(0, 0x4F), K(0, 0x49), K(0, 0x51)}},
        {"function keys", "\x1bOP\x1bOS\x1b[15~\x1b[21~", {K(0, 0x3B), K(0, 0x3E), K(0, 0x3F), K(0, 0x44)}},
        {"Linux console F1", "\x1b[[A", {K(0, 0x3B)}},
        {"modifiers",
         "\x1b[1;2P\x1b[1;5D\x1b[5;5~\x1b[1;3P\x1b[Z",
         {K(0, 0x54), K(0, 0x73), K(0, 0x84), K(0, 0x68), K(0, 0x0F)}},
        {"F12 is the print-screen key", "\x1b[24~", {kPrint}},
        {"code page 437 letters from UTF-8", "\xc3\xa4\xc3\x9f", {K(0x84, 0x28), K(0xE1, 0x0C)}},
        {"replies and unknown sequences are no keys", "\x1b[?1;2c\x1b[200~x", {K('x', 0x2D)}},
        {"a late kitty answer is no key", "\x1b_Gi=31;OK\x1b\\x", {K('x', 0x2D)}},
        {"a character outside code page 437 types nothing", "\xe2\x82\xacz", {K('z', 0x2C)}},
    };
    for (const Case& c : cases) {
        TermKeyDecoder decoder;
        EXPECT_EQ(Describe(decoder.Feed(c.bytes)), Describe(c.keys)) << c.what;
        // Bytes still held here would be joined to the next input and spoil the key after it.
        EXPECT_FALSE(decoder.Pending()) << c.what;
    }
}

TEST(TermKeys, SequencesMayArriveInPiecesAndALoneEscWaitsForItsTime) {
    TermKeyDecoder decoder;
    EXPECT_TRUE(decoder.Feed("\x1b").empty());
    EXPECT_TRUE(decoder.Pending());
    EXPECT_TRUE(decoder.Feed("[").empty());
    // Completes ESC [ 1 ; 5 C from three calls: Ctrl with cursor right.
    EXPECT_EQ(Describe(decoder.Feed("1;5C")), Describe({K(0, 0x74)}));
    EXPECT_TRUE(decoder.Feed("\xc3").empty());  // half a UTF-8 character
    EXPECT_EQ(Describe(decoder.Feed("\xbc")), Describe({K(0x81, 0x1A)}));

    EXPECT_TRUE(decoder.Feed("\x1b").empty());
    // ESC may be a key or the start of a sequence, so Feed holds it back and only Flush makes it
    // the Escape key.
    EXPECT_EQ(Describe(decoder.Flush()), Describe({K(0x1B, 0x01)}));
    EXPECT_FALSE(decoder.Pending());
    // The first Flush emptied the decoder, so Escape is not delivered twice.
    EXPECT_TRUE(decoder.Flush().empty());

    // A cut sequence is dropped once its time is up, and what follows decodes normally.
    EXPECT_TRUE(decoder.Feed("\x1b[1;").empty());
    // Unlike the lone ESC, a sequence already begun yields no key, neither Escape nor its digits.
    EXPECT_TRUE(decoder.Flush().empty());
    EXPECT_EQ(Describe(decoder.Feed("q")), Describe({K('q', 0x10)}));
}

}  // namespace
