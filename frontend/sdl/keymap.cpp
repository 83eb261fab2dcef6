#include "frontend/sdl/keymap.h"

#include <cmath>
#include <iterator>

#include "util/cp437.h"

namespace frontend {
namespace {

enum class Role {
    kTyping,    // types text (letters, digits, punctuation, space)
    kControl,   // delivers the codes in its columns
    kKeypad,    // a digit as text under NumLock (Shift inverts it), else its columns
    kModifier,  // Shift, Ctrl, Alt, the locks: nothing of its own
    kPrint,     // the print-screen interrupt
};

using Code = std::optional<PcKey>;
constexpr Code K(uint8_t character, uint8_t scan) {
    return PcKey{character, scan};
}
// An extended key: character 0 and its scan code.
constexpr Code X(uint8_t scan) {
    return PcKey{0, scan};
}
constexpr Code kNone = std::nullopt;

struct Row {
    SDL_Scancode key;
    uint8_t scan;
    Role role;
    Code plain = kNone, shift = kNone, ctrl = kNone, alt = kNone;
};

constexpr Row T(SDL_Scancode key, uint8_t scan) {
    return {key, scan, Role::kTyping};
}
constexpr Row M(SDL_Scancode key, uint8_t scan) {
    return {key, scan, Role::kModifier};
}
constexpr Row F(int n) {  // function key n = 1..10
    const auto i = static_cast<uint8_t>(n - 1);
    return {static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + i),
            static_cast<uint8_t>(59 + i),
            Role::kControl,
            X(static_cast<uint8_t>(59 + i)),
            X(static_cast<uint8_t>(84 + i)),
            X(static_cast<uint8_t>(94 + i)),
            X(static_cast<uint8_t>(104 + i))};
}
// A key of the cursor block; its keypad twin has the same codes except under Alt,
// where the PC's keypad composes a character code instead.
constexpr Row Nav(SDL_Scancode key, uint8_t scan, uint8_t ctrl, uint8_t alt) {
    return {key, scan, Role::kControl, X(scan), X(scan), X(ctrl), X(alt)};
}
constexpr Row Pad(SDL_Scancode key, uint8_t scan, uint8_t ctrl) {
    return {key, scan, Role::kKeypad, X(scan), X(scan), X(ctrl), kNone};
}

// PC keyboard (scan code set 1) and the BIOS's codes for the keys that type no text.
constexpr Row kKeys[] = {
    {SDL_SCANCODE_ESCAPE, 1, Role::kControl, K(27, 1), K(27, 1), K(27, 1), X(1)},
    T(SDL_SCANCODE_1, 2),
    T(SDL_SCANCODE_2, 3),
    T(SDL_SCANCODE_3, 4),
    T(SDL_SCANCODE_4, 5),
    T(SDL_SCANCODE_5, 6),
    T(SDL_SCANCODE_6, 7),
    T(SDL_SCANCODE_7, 8),
    T(SDL_SCANCODE_8, 9),
    T(SDL_SCANCODE_9, 10),
    T(SDL_SCANCODE_0, 11),
    T(SDL_SCANCODE_MINUS, 12),
    T(SDL_SCANCODE_EQUALS, 13),
    {SDL_SCANCODE_BACKSPACE, 14, Role::kControl, K(8, 14), K(8, 14), K(127, 14), X(14)},
    {SDL_SCANCODE_TAB, 15, Role::kControl, K(9, 15), X(15), X(148), X(165)},
    T(SDL_SCANCODE_Q, 16),
    T(SDL_SCANCODE_W, 17),
    T(SDL_SCANCODE_E, 18),
    T(SDL_SCANCODE_R, 19),
    T(SDL_SCANCODE_T, 20),
    T(SDL_SCANCODE_Y, 21),
    T(SDL_SCANCODE_U, 22),
    T(SDL_SCANCODE_I, 23),
    T(SDL_SCANCODE_O, 24),
    T(SDL_SCANCODE_P, 25),
    T(SDL_SCANCODE_LEFTBRACKET, 26),
    T(SDL_SCANCODE_RIGHTBRACKET, 27),
    {SDL_SCANCODE_RETURN, 28, Role::kControl, K(13, 28), K(13, 28), K(10, 28), X(28)},
    M(SDL_SCANCODE_LCTRL, 29),
    T(SDL_SCANCODE_A, 30),
    T(SDL_SCANCODE_S, 31),
    T(SDL_SCANCODE_D, 32),
    T(SDL_SCANCODE_F, 33),
    T(SDL_SCANCODE_G, 34),
    T(SDL_SCANCODE_H, 35),
    T(SDL_SCANCODE_J, 36),
    T(SDL_SCANCODE_K, 37),
    T(SDL_SCANCODE_L, 38),
    T(SDL_SCANCODE_SEMICOLON, 39),
    T(SDL_SCANCODE_APOSTROPHE, 40),
    T(SDL_SCANCODE_GRAVE, 41),
    M(SDL_SCANCODE_LSHIFT, 42),
    T(SDL_SCANCODE_BACKSLASH, 43),
    T(SDL_SCANCODE_Z, 44),
    T(SDL_SCANCODE_X, 45),
    T(SDL_SCANCODE_C, 46),
    T(SDL_SCANCODE_V, 47),
    T(SDL_SCANCODE_B, 48),
    T(SDL_SCANCODE_N, 49),
    T(SDL_SCANCODE_M, 50),
    T(SDL_SCANCODE_COMMA, 51),
    T(SDL_SCANCODE_PERIOD, 52),
    T(SDL_SCANCODE_SLASH, 53),
    M(SDL_SCANCODE_RSHIFT, 54),
    T(SDL_SCANCODE_KP_MULTIPLY, 55),
    M(SDL_SCANCODE_LALT, 56),
    T(SDL_SCANCODE_SPACE, 57),
    M(SDL_SCANCODE_CAPSLOCK, 58),
    F(1),
    F(2),
    F(3),
    F(4),
    F(5),
    F(6),
    F(7),
    F(8),
    F(9),
    F(10),
    M(SDL_SCANCODE_NUMLOCKCLEAR, 69),
    M(SDL_SCANCODE_SCROLLLOCK, 70),
    Pad(SDL_SCANCODE_KP_7, 71, 119),
    Pad(SDL_SCANCODE_KP_8, 72, 141),
    Pad(SDL_SCANCODE_KP_9, 73, 132),
    T(SDL_SCANCODE_KP_MINUS, 74),
    Pad(SDL_SCANCODE_KP_4, 75, 115),
    {SDL_SCANCODE_KP_5, 76, Role::kKeypad},  // without NumLock the BIOS ignores it
    Pad(SDL_SCANCODE_KP_6, 77, 116),
    T(SDL_SCANCODE_KP_PLUS, 78),
    Pad(SDL_SCANCODE_KP_1, 79, 117),
    Pad(SDL_SCANCODE_KP_2, 80, 145),
    Pad(SDL_SCANCODE_KP_3, 81, 118),
    Pad(SDL_SCANCODE_KP_0, 82, 146),
    Pad(SDL_SCANCODE_KP_PERIOD, 83, 147),
    T(SDL_SCANCODE_NONUSBACKSLASH, 86),  // the "< >" key of European keyboards
    // F12 is the second print-screen key: desktops often keep PrtSc for themselves.
    {SDL_SCANCODE_F12, 88, Role::kPrint},
    {SDL_SCANCODE_PRINTSCREEN, 55, Role::kPrint},
    {SDL_SCANCODE_KP_ENTER, 28, Role::kControl, K(13, 28), K(13, 28), K(10, 28), X(166)},
    T(SDL_SCANCODE_KP_DIVIDE, 53),
    M(SDL_SCANCODE_RCTRL, 29),
    M(SDL_SCANCODE_RALT, 56),
    Nav(SDL_SCANCODE_HOME, 71, 119, 151),
    Nav(SDL_SCANCODE_UP, 72, 141, 152),
    Nav(SDL_SCANCODE_PAGEUP, 73, 132, 153),
    Nav(SDL_SCANCODE_LEFT, 75, 115, 155),
    Nav(SDL_SCANCODE_RIGHT, 77, 116, 157),
    Nav(SDL_SCANCODE_END, 79, 117, 159),
    Nav(SDL_SCANCODE_DOWN, 80, 145, 160),
    Nav(SDL_SCANCODE_PAGEDOWN, 81, 118, 161),
    Nav(SDL_SCANCODE_INSERT, 82, 146, 162),
    Nav(SDL_SCANCODE_DELETE, 83, 147, 163),
};

const Row* FindRow(SDL_Scancode key) {
    for (const Row& row : kKeys)
        if (row.key == key) return &row;
    return nullptr;
}

KeyDown FromColumn(const Code& code) {
    if (!code) return {KeyDown::Kind::kNothing, {}};
    return {KeyDown::Kind::kKey, *code};
}

}  // namespace

KeyDown TranslateKeyDown(SDL_Scancode key, uint16_t mods) {
    const bool shift = (mods & KMOD_SHIFT) != 0;
    const bool ctrl = (mods & KMOD_CTRL) != 0;
    const bool alt = (mods & KMOD_ALT) != 0;
    // Right Alt is AltGr on most European layouts: it selects characters, so it only
    // counts as Alt on keys that type no text.
    const bool alt_gr = (mods & (KMOD_RALT | KMOD_MODE)) != 0;

    const Row* row = FindRow(key);
    if (!row && ((key >= SDL_SCANCODE_LCTRL && key <= SDL_SCANCODE_RGUI) || key == SDL_SCANCODE_MODE))
        return {KeyDown::Kind::kModifier, {}};
    if (!row) return {(ctrl || (alt && !alt_gr)) ? KeyDown::Kind::kNothing : KeyDown::Kind::kText, {}};
    switch (row->role) {
        case Role::kModifier:
            return {KeyDown::Kind::kModifier, {}};
        case Role::kPrint:
            return {KeyDown::Kind::kPrintScreen, {}};
        case Role::kTyping:
            // Ctrl and left Alt with a character key give the PC's control and Alt codes, which
            // the program does not use; the host's text for them must not arrive as a letter.
            if (alt_gr) return {KeyDown::Kind::kText, {}};
            if (ctrl || alt) return {KeyDown::Kind::kNothing, {}};
            return {KeyDown::Kind::kText, {}};
        case Role::kKeypad:
            if (((mods & KMOD_NUM) != 0) != shift && !ctrl && !alt) return {KeyDown::Kind::kText, {}};
            [[fallthrough]];
        case Role::kControl:
            if (alt) return FromColumn(row->alt);
            if (ctrl) return FromColumn(row->ctrl);
            if (shift && row->role == Role::kControl) return FromColumn(row->shift);
            return FromColumn(row->plain);
    }
    return {KeyDown::Kind::kNothing, {}};
}

uint8_t PcScanCode(SDL_Scancode key) {
    const Row* row = FindRow(key);
    return row ? row->scan : 0;
}

std::optional<PcKey> TranslateText(char32_t code_point, uint8_t scan) {
    // Control characters come from the key table; § and ¶ type their codes below 32.
    if (code_point < 0x20 || code_point == 0x7F) return std::nullopt;
    const std::optional<uint8_t> code = util::UnicodeToCp437(code_point);
    if (!code) return std::nullopt;
    return PcKey{*code, scan};
}

namespace {
// Characters a second for the keyboard controller's 32 rate codes.
constexpr double kRepeatsPerSecond[32] = {30.0, 26.7, 24.0, 21.8, 20.0, 18.5, 17.1, 16.0, 15.0, 13.3, 12.0,
                                          10.9, 10.0, 9.2,  8.6,  8.0,  7.5,  6.7,  6.0,  5.5,  5.0,  4.6,
                                          4.3,  4.0,  3.7,  3.3,  3.0,  2.7,  2.5,  2.3,  2.1,  2.0};
}  // namespace

double TypematicRepeatsPerSecond(uint8_t rate_code) {
    return kRepeatsPerSecond[rate_code & 31];
}

uint32_t TypematicPeriodMs(uint8_t rate_code) {
    return static_cast<uint32_t>(std::lround(1000.0 / TypematicRepeatsPerSecond(rate_code)));
}

uint32_t TypematicDelayMs(uint8_t delay_code) {
    return (static_cast<uint32_t>(delay_code & 3) + 1) * 250;
}

void KeyRepeat::Press(SDL_Scancode key, int64_t now_ns, uint8_t delay_code) {
    key_ = key;
    keys_.clear();
    next_ns_ = now_ns + static_cast<int64_t>(TypematicDelayMs(delay_code)) * 1'000'000;
}

void KeyRepeat::Release(SDL_Scancode key) {
    if (key == key_) Clear();
}

int KeyRepeat::Due(int64_t now_ns, uint8_t rate_code, int at_most) {
    if (keys_.empty()) return 0;
    const int64_t period = static_cast<int64_t>(TypematicPeriodMs(rate_code)) * 1'000'000;
    int due = 0;
    while (now_ns >= next_ns_ && due < at_most) {
        ++due;
        next_ns_ += period;
    }
    if (now_ns >= next_ns_) next_ns_ = now_ns + period;  // the rest were lost, as in a full buffer
    return due;
}

}  // namespace frontend
