/*
 * Checks how ParseKeyScript turns script text into a list of key, snapshot, wait, burst and
 * print-screen events, or refuses it with a line, a column and a German message. Good scripts go
 * through the helper Parse, and their events are compared with ones built by Key. Faulty scripts
 * go straight to ParseKeyScript, so that the tests can look into the ScriptError it fills.
 * ScanCodeFor, the lookup from a character to its key, is also tested by itself. The tests share
 * no state and can run in any order.
 */
#include "frontend/keyscript.h"

#include <gtest/gtest.h>

#include "util/cp437.h"

namespace {

using frontend::ParseKeyScript;
using frontend::ScriptError;
using frontend::ScriptEvent;
using Kind = ScriptEvent::Kind;

// Leaves kind, name and ms as a fresh ScriptEvent has them, so the comparisons below take a
// default event to be a key event.
ScriptEvent Key(uint8_t character, uint8_t scan) {
    ScriptEvent e;
    e.character = character;
    e.scan = scan;
    return e;
}

// A script that fails to parse is reported here but yields an empty list instead of ending the
// test. Callers therefore check the size first or use at(0), which throws on an empty list where
// [0] would read past its end.
std::vector<ScriptEvent> Parse(std::string_view text) {
    ScriptError error;
    auto events = ParseKeyScript(text, error);
    EXPECT_TRUE(events) << text << ": " << error.line << ":" << error.column << ": " << error.message;
    return events ? *events : std::vector<ScriptEvent>{};
}

TEST(KeyScript, EveryKeyToken) {
    struct Case {
        const char* token;
        uint8_t character, scan;
    };
    // Keys without a character of their own have character 0 and are told apart by scan code.
    // <Tab> and <S-Tab> share scan code 15 and differ only in the character, 9 against 0. The last
    // two rows hold that letter case in a token does not matter.
    const Case cases[] = {
        {"<Enter>", 13, 28}, {"<Esc>", 27, 1},    {"<Tab>", 9, 15},    {"<S-Tab>", 0, 15}, {"<BS>", 8, 14},
        {"<Up>", 0, 72},     {"<Down>", 0, 80},   {"<Left>", 0, 75},   {"<Right>", 0, 77}, {"<Home>", 0, 71},
        {"<End>", 0, 79},    {"<PgUp>", 0, 73},   {"<PgDn>", 0, 81},   {"<Ins>", 0, 82},   {"<Del>", 0, 83},
        {"<F1>", 0, 59},     {"<F2>", 0, 60},     {"<F9>", 0, 67},     {"<F10>", 0, 68},   {"<A-F1>", 0, 104},
        {"<A-F5>", 0, 108},  {"<A-F10>", 0, 113}, {"<enter>", 13, 28}, {"<a-f3>", 0, 106},
    };
    for (const Case& c : cases) {
        const auto events = Parse(c.token);
        ASSERT_EQ(events.size(), 1u) << c.token;
        EXPECT_EQ(events[0], Key(c.character, c.scan)) << c.token;
    }
    // Function keys are numbered in sequence: F1 is 58 + 1 = 59 and F10 is 68; with Alt they run
    // from 103 + 1 = 104 to 113.
    for (int n = 1; n <= 10; ++n) {
        EXPECT_EQ(Parse("<F" + std::to_string(n) + ">").at(0).scan, 58 + n);
        EXPECT_EQ(Parse("<A-F" + std::to_string(n) + ">").at(0).scan, 103 + n);
    }
}

TEST(KeyScript, OtherTokens) {
    // The burst tags become events of their own, with the keys between them as ordinary key
    // events: three tokens, begin, a, b, end and the last wait make eight.
    const auto events = Parse("<PrtSc><snap main-menu_2><wait 1500><burst>ab</burst><wait 0>");
    ASSERT_EQ(events.size(), 8u);
    EXPECT_EQ(events[0].kind, Kind::kPrintScreen);
    EXPECT_EQ(events[1].kind, Kind::kSnap);
    EXPECT_EQ(events[1].name, "main-menu_2");
    EXPECT_EQ(events[2].kind, Kind::kWait);
    EXPECT_EQ(events[2].ms, 1500u);
    EXPECT_EQ(events[3].kind, Kind::kBurstBegin);
    EXPECT_EQ(events[4], Key('a', 30));
    EXPECT_EQ(events[5], Key('b', 48));
    EXPECT_EQ(events[6].kind, Kind::kBurstEnd);
    EXPECT_EQ(events[7].ms, 0u);
    // The longest wait is itself allowed; the table of faults below has the next value, 86400001,
    // refused.
    EXPECT_EQ(Parse("<wait 86400000>").at(0).ms, frontend::kMaxWaitMs);
    // Blanks around the name are dropped, but one inside it, as in <snap a b>, is a fault.
    EXPECT_EQ(Parse("<snap  spaced >").at(0).name, "spaced");
}

TEST(KeyScript, TextBecomesCodePage437WithScanCodes) {
    // Line breaks of every kind vanish; "<<" is a '<'; '>' alone is itself.
    const auto events = Parse("Az 1\r\n<<x>\rÄäÖöÜüß\n\t");
    // The \r\n, the lone \r and the \n leave no event, while the tab at the end gives the same
    // event as <Tab>. Capital and small umlauts differ in character but share a key, as Ä and ä do
    // with scan code 40.
    const std::vector<ScriptEvent> expected = {
        Key('A', 30),  Key('z', 44),  Key(' ', 57),  Key('1', 2),   Key('<', 51),
        Key('x', 45),  Key('>', 52),  Key(0x8E, 40), Key(0x84, 40), Key(0x99, 39),
        Key(0x94, 39), Key(0x9A, 26), Key(0x81, 26), Key(0xE1, 12), Key(9, 15),
    };
    EXPECT_EQ(events, expected);
    EXPECT_EQ(Parse("é").at(0), Key(0x82, 0));   // typed with Alt and the keypad: no key position
    EXPECT_EQ(Parse("☺").at(0).character, 1);    // the PC's glyph for code 1
    EXPECT_TRUE(Parse("\xEF\xBB\xBF").empty());  // a byte-order mark types nothing
}

TEST(KeyScript, EveryPrintableAsciiCharacterHasAScanCode) {
    // Scan code 0 means that no key position is known, as for é above, so none of the characters
    // 32 to 126 may give it. 127 is left out because the parser refuses it as a control character.
    for (int c = 32; c < 127; ++c) EXPECT_NE(frontend::ScanCodeFor(static_cast<uint8_t>(c)), 0) << char(c);
    // Shifted and unshifted characters of one key share its code.
    for (auto [a, b] :
         {std::pair{'1', '!'}, {'a', 'A'}, {';', ':'}, {'\'', '"'}, {',', '<'}, {'/', '?'}, {'`', '~'}})
        EXPECT_EQ(frontend::ScanCodeFor(a), frontend::ScanCodeFor(b)) << a << b;
}

TEST(KeyScript, FaultsNameLineAndColumn) {
    struct Case {
        const char* script;
        int line, column;
        const char* message_part;
    };
    const Case cases[] = {
        {"ab<Foo>", 1, 3, "unbekannte Angabe <Foo>"},
        {"x\ny<F11>", 2, 2, "unbekannte Angabe <F11>"},
        {"<F0>", 1, 1, "unbekannte Angabe"},
        {"<F01>", 1, 1, "unbekannte Angabe"},
        {"<A-F11>", 1, 1, "unbekannte Angabe"},
        {"<A-Enter>", 1, 1, "unbekannte Angabe"},
        {"< Enter>", 1, 1, "unbekannte Angabe"},
        {"<>", 1, 1, "leere Angabe"},
        {"<   >", 1, 1, "leere Angabe"},
        {"abc<Enter", 1, 4, "ohne '>'"},
        {"<Enter\n>", 1, 1, "ohne '>'"},
        {"<a<b>", 1, 1, "ohne '>'"},
        {"a\r\n\r\nä<", 3, 2, "ohne '>'"},
        {"<snap>", 1, 1, "<snap NAME>"},
        {"<snap a b>", 1, 1, "<snap NAME>"},
        {"<snap ../x>", 1, 1, "Name des Schnappschusses"},
        {"<snap a/b>", 1, 1, "Name des Schnappschusses"},
        {"<snap ä>", 1, 1, "Name des Schnappschusses"},
        {"<snap .>", 1, 1, "Name des Schnappschusses"},
        {"<wait>", 1, 1, "<wait MS>"},
        {"<wait 1 2>", 1, 1, "<wait MS>"},
        {"<wait -5>", 1, 1, "Millisekunden"},
        {"<wait 1.5>", 1, 1, "Millisekunden"},
        {"<wait 86400001>", 1, 1, "Millisekunden"},
        {"<wait 99999999999999999999999>", 1, 1, "Millisekunden"},
        {"<burst>a<burst>", 1, 9, "nicht schachtelbar"},
        {"a</burst>", 1, 2, "ohne <burst>"},
        {"x\n <burst>abc", 2, 2, "ohne abschließendes </burst>"},
        {"<burst><snap a></burst>", 1, 8, "nur Tasten"},
        {"<burst><wait 5></burst>", 1, 8, "nur Tasten"},
        {"<burst><PrtSc></burst>", 1, 8, "nur Tasten"},
        {"ab€", 1, 3, "U+20AC"},
        {"a\x1b", 1, 2, "Steuerzeichen"},
        {"\x7f", 1, 1, "Steuerzeichen"},
        {"a\xC3", 1, 2, "fehlerhaftes UTF-8"},
        {"\xFF", 1, 1, "fehlerhaftes UTF-8"},
    };
    for (const Case& c : cases) {
        ScriptError error;
        EXPECT_FALSE(ParseKeyScript(c.script, error)) << c.script;
        EXPECT_EQ(error.line, c.line) << c.script << ": " << error.message;
        EXPECT_EQ(error.column, c.column) << c.script << ": " << error.message;
        EXPECT_NE(error.message.find(c.message_part), std::string::npos) << c.script << ": " << error.message;
    }
    // A snapshot name may not grow without bound.
    ScriptError error;
    // The limit is inclusive: a name of exactly kMaxSnapName characters passes, and one more is
    // refused.
    EXPECT_TRUE(ParseKeyScript("<snap " + std::string(frontend::kMaxSnapName, 'n') + ">", error));
    EXPECT_FALSE(ParseKeyScript("<snap " + std::string(frontend::kMaxSnapName + 1, 'n') + ">", error));
}

// Malformed UTF-8 and control characters are refused wherever they stand, and the message,
// which goes to a terminal, is well-formed UTF-8 without control characters.
TEST(KeyScript, MalformedBytesAreRefusedAndNeverEchoed) {
    struct Case {
        std::string script;
        int line, column;
    };
    // Here the column is that of the bad byte itself, even inside a token: in "<Ent\xC3r>" four
    // characters come before it, so it is 5, where an unknown token would be reported at 1.
    const Case cases[] = {
        {"a\xC0\xBC", 1, 2},  // "<" in an overlong form
        {"\xE0\x80\xBC"
         "Enter>",
         1, 1},
        {"\xED\xA0\x80", 1, 1},      // a surrogate
        {"\xF4\x90\x80\x80", 1, 1},  // beyond U+10FFFF
        {"<Ent\xC3r>", 1, 5},        // inside a token
        {"<snap \xFF\xFE>", 1, 7},
        {"<snap \x1b[2J>", 1, 7},  // a terminal's control sequence
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.script));
        ScriptError error;
        EXPECT_FALSE(ParseKeyScript(c.script, error));
        EXPECT_EQ(error.line, c.line) << error.message;
        EXPECT_EQ(error.column, c.column) << error.message;
        // The loop has no step of its own; it relies on DecodeUtf8 to move pos past the character
        // it has read.
        for (std::size_t pos = 0; pos < error.message.size();) {
            const std::size_t from = pos;
            const char32_t cp = util::DecodeUtf8(error.message, pos);
            // U+FFFD may come from malformed bytes or from a replacement character really written
            // in the message. Only the latter has the bytes EF BF BD at that place, so anything
            // else is a fault.
            EXPECT_FALSE(cp == 0xFFFD && error.message.substr(from, 3) != "\xEF\xBF\xBD") << error.message;
            EXPECT_FALSE(cp < 0x20 || cp == 0x7F) << error.message;
        }
    }
}

TEST(KeyScript, ColumnsCountCharactersNotBytes) {
    ScriptError error;
    // The three umlauts take six bytes but three columns, so the '<' is at 4; counting bytes would
    // give 7.
    EXPECT_FALSE(ParseKeyScript("ääü<Nope>", error));
    EXPECT_EQ(error.column, 4);
    // <Enter> fills columns 1 to 7, the escaped "<<" 8 and 9, and <F1> 10 to 13, so the snapshot
    // begins at 14. The ö is well-formed, only not allowed in a name, so the token's start is
    // reported.
    EXPECT_FALSE(ParseKeyScript("<Enter><<<F1><snap ö>", error));
    EXPECT_EQ(error.column, 14);
}

}  // namespace
