#include "tui/menu.h"

#include <algorithm>
#include <new>

#include "platform/pc.h"
#include "tui/help.h"
#include "tui/keys.h"
#include "tui/windows.h"
#include "util/pstring.h"
#include "util/text.h"

namespace tui {

namespace {

using Item = util::PString<kMenuItemWidth>;
static_assert(sizeof(Item) == 31);

constexpr char kShownBlank = static_cast<char>(255);
constexpr int kHeapOverflow = 203;  // the run-time library's error number

// Splits the items at blanks into the table: '#' becomes character 255, every item is padded
// with 255 to the longest item's width. Items beyond the table and characters beyond the
// item width are dropped. Returns the number of items.
int ParseItems(std::string_view items, Item* table, std::size_t& width) {
    items = items.substr(0, util::kMaxText);
    int n = 0;
    width = 0;
    std::size_t pos = 0;
    while (pos < items.size() && n < static_cast<int>(kMenuMaxItems)) {
        std::size_t end = items.find(' ', pos);
        if (end == std::string_view::npos) end = items.size();
        if (end > pos) {
            table[n].Assign(util::ReplaceChar(items.substr(pos, end - pos), '#', kShownBlank));
            width = std::max(width, table[n].size());
            ++n;
        }
        pos = end + 1;
    }
    for (int k = 0; k < n; ++k) {
        std::string padded = table[k].str();
        padded.resize(width, kShownBlank);
        table[k].Assign(padded);
    }
    return n;
}

}  // namespace

int8_t Menu(uint8_t x, uint8_t y, std::string_view items, std::string_view title, int8_t selection,
            bool arrows, uint8_t flags, std::string_view helpFile) {
    HideCursor();
    title = title.substr(0, kMenuItemWidth);

    // The item table is taken without a check first: a heap too small for it ends the program
    // with the run-time library's heap overflow error, never as if Esc had been pressed.
    platform::HeapBlock block(kMenuMaxItems * sizeof(Item));
    if (!block) platform::RunError(kHeapOverflow);
    std::size_t width = 0;
    Item* table = new (block.data()) Item[kMenuMaxItems];
    const int n = ParseItems(items, table, width);
    // A selection outside the items highlights nothing.
    int sel = selection >= 0 && selection <= n ? selection : 0;

    if ((flags & kMenuOpen) != 0) {
        const int cols = static_cast<int>(width) + 2;
        if (x == 0 && y == 0) {
            OpenWindowCentered(n, cols, kFramed, title);
        } else {
            OpenWindowAt(x, y, n, cols, kFramed, title);
        }
    }

    bool done = false;
    while (!done) {
        for (int k = 1; k <= n; ++k) {
            platform::GotoXY(2, k);
            if (k == sel) ToggleInverse();
            platform::WriteGlyphs(table[k - 1].view());  // items may be stored names (places)
            if (k == sel) ToggleInverse();
        }
        if ((flags & kMenuWait) == 0 || n == 0) {
            if (sel == 0) sel = n;
            break;
        }

        const KeyCode key = ReadKeyCode();
        if (key.extended()) {
            switch (key.second) {
                case kScanUp:
                    sel = (sel + n - 1) % n;
                    break;
                case kScanDown:
                    sel = (sel + 1) % n;
                    break;
                case kScanHome:
                case kScanPgUp:
                    sel = 1;
                    break;
                case kScanEnd:
                case kScanPgDn:
                    sel = n;
                    break;
                case kScanLeft:
                    if (arrows) {
                        sel = -sel;
                        done = true;
                    }
                    break;
                case kScanRight:
                    if (arrows) {
                        sel += 64;
                        done = true;
                    }
                    break;
                case kScanDel:
                    if ((flags & kMenuDelete) != 0) {
                        sel += kMenuDeleted;
                        done = true;
                    }
                    break;
                case kScanF1:
                    if (helpFile.empty()) {
                        ShowMessage(0, kKeyHelpText);
                    } else {
                        ShowHelp(helpFile, title);
                    }
                    HideCursor();  // the message showed it again; the menu keeps it hidden
                    break;
                default:
                    break;
            }
        }
        // Up from item 1 gives 0 above: that is item n.
        if (sel == 0) sel = n;
        if (done) break;

        if (!key.extended()) {
            const char typed = util::UpcaseGermanChar(static_cast<char>(key.first));
            // From the bottom up, so that of several items with this initial the topmost wins.
            for (int k = n; k >= 1; --k) {
                if (util::UpcaseGermanChar(table[k - 1][0]) == typed) {
                    sel = k;
                    done = true;
                }
            }
            if (key.first == kKeyEsc) {
                sel = 0;
                done = true;
            }
            if (key.first == kKeyEnter) done = true;
        }
    }

    if ((flags & kMenuClose) != 0) {
        CloseWindow();
        ShowCursor();
    }
    return static_cast<int8_t>(sel);
}

void CloseMenu() {
    Menu(0, 0, "", "", 0, false, kMenuClose, "");
}

}  // namespace tui
