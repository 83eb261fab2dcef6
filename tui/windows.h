// The window stack of the text screen: overlapping windows that save the cells they cover,
// frames (active double, covered single) with a title, dimming of covered windows, and the
// message boxes, sounds, cursor and keyboard functions that every dialog uses.
// Coordinates are 1-based screen columns (1..80) and rows (1..25), inclusive.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tui/keys.h"
#include "util/pstring.h"

namespace tui {

inline constexpr uint8_t kUnframed = 0;
inline constexpr uint8_t kFramed = 1;  // style bit 0

inline constexpr std::size_t kMaxTitle = 36;

// One heap block per open window: this header, then the covered cells (character,
// attribute), row by row from the top.
struct TextWindow {
    uint8_t x1, y1, x2, y2;    // outer rectangle, frame included
    uint8_t cursorX, cursorY;  // cursor in the text area that was current at opening
    uint8_t style;
    uint8_t attr;                    // background * 16 + foreground at opening; the frame is drawn in it
    util::PString<kMaxTitle> title;  // with one blank on each side when not empty
    TextWindow* next;                // the window beneath
    bool framed() const { return (style & kFramed) != 0; }
    int width() const { return x2 - x1 + 1; }
    int height() const { return y2 - y1 + 1; }
    uint8_t* savedCells() { return reinterpret_cast<uint8_t*>(this + 1); }
};

// Start-up: mono flag, empty stack, window colours from the text attribute.
void InitWindows();

// A rectangle outside the screen, or narrower or lower than 3 cells, is refused with
// " Wrong Coordinates"; a heap too small for the block with " Out of Memory" (both written
// at the cursor of the current text area; no window is pushed).
void OpenWindow(int x1, int y1, int x2, int y2, uint8_t style, std::string_view title);
// Rows cut to 23, columns to 78, centred on the screen (the text area has rows x cols cells when framed).
void OpenWindowCentered(int rows, int cols, uint8_t style, std::string_view title);
void OpenWindowAt(int x, int y, int rows, int cols, uint8_t style, std::string_view title);
void OpenFullScreen();
// Puts the covered cells back and returns text area and cursor to the window beneath;
// on an empty stack writes " All Windows closed".
void CloseWindow();
void CloseAllWindows();

// Text area := the top window's inside (its rectangle shrunk by one when framed).
void RestoreTextArea();
// The top window's x1 + 1 and y1 + 1 (2 and 2, the whole screen's, when no window is open).
int TopWindowX();
int TopWindowY();
const TextWindow* TopWindow();  // nullptr when the stack is empty
int WindowCount();

// Draws the top window's frame with set 0 (inactive, single) or 1 (active, double).
void DrawFrame(uint8_t set);
// Sets (on) or clears (off) attribute bit 3 of every cell of the window's outer rectangle.
void SetAreaIntensity(const TextWindow& window, bool on);

// Foreground 0..15 and background 0..7 of the windows opened from now on.
void SetWindowColours(uint8_t foreground, uint8_t background);

// Alternately switches the text attribute to 70h (black on light grey) and back.
void ToggleInverse();

void HideCursor();
void ShowCursor();

// Message texts: a blank starts a new line, '#' shows a blank.
// kind 1 centres the box on the screen; any other kind puts it one column right of and one
// row below the top window's top-left corner.
void MessageBox(uint8_t kind, std::string_view title, std::string_view text);
// Box, click, wait for a key, close.
void ShowMessage(uint8_t kind, std::string_view text);
// Box with "#J/N" appended; sound 1 alarm, 2 warning, 3 click before it. True for J or Y,
// false for N or Esc; every other key sounds the warning.
bool AskYesNo(uint8_t kind, uint8_t sound, std::string_view text);

// Each sound n times; nothing for n <= 0.
void SoundClick(int n);
void SoundAlarm(int n);
void SoundWarning(int n);

KeyCode ReadKeyCode();
bool KeyWaiting();
// Waits for a key, then empties the keyboard buffer.
void WaitKeyAndFlush();

}  // namespace tui
