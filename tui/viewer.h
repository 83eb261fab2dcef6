// The text viewer for the manual ORX.DOC and other text files: the whole file in memory,
// 23 lines a page, scrolling, forward and backward search with every hit blinking, line
// numbers, the free memory, and printing on LPT1 or LPT2.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tui {

inline constexpr std::size_t kViewerMaxLines = 16000;
inline constexpr std::size_t kViewerLineWidth = 80;
inline constexpr std::size_t kSearchTextMax = 20;
// Reading stops while no more than this many bytes stay free, so the viewer's own dialogs
// (search form, messages, printing) still find room.
inline constexpr std::size_t kViewerReserve = 10000;
// The line table: four-byte heap pointers, entry 0 to the empty line, entries 1 to 16000 to
// the file's lines; 64004 bytes of the heap.
inline constexpr std::size_t kViewerTableBytes = (kViewerMaxLines + 1) * sizeof(uint32_t);
static_assert(kViewerTableBytes == 64004);

// fileName empty: asks for one first. initialSearch not empty: searched for at once.
// printerPort 1 = LPT1, 2 = LPT2 for "D".
void ShowTextFile(std::string_view fileName, std::string_view initialSearch, uint8_t printerPort);

// The typed file name, or empty after Esc.
std::string AskFileName();

// Asks "... drucken ?", checks the printer and prints the file in lines of at most 80
// characters, with a form feed at the end; Esc asks whether to stop.
void PrintTextFile(std::string_view fileName, uint8_t port);

// The text searched for: "#" is a blank, trailing blanks go, German upper case, at most 20.
std::string PrepareSearchText(std::string_view typed);

// The 1-based columns at which the prepared search text occurs in line, every hit (hits do
// not overlap), compared in German upper case.
std::vector<std::size_t> FindHits(std::string_view line, std::string_view prepared);

}  // namespace tui
