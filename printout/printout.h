#pragma once
// The virtual printer's interpreter: the bytes a program sends to a printer port, read as the
// printers of the time read them, made into pages. It understands the ESC/P commands of 9-pin
// and 24-pin dot-matrix printers (bit-image bands, line spacing, line feeds), the PCL raster
// commands of a laser printer (reset, cursor, orientation, resolution, raster rows) and plain
// code page 437 text with line ends and form feeds. It draws nothing: a page is a list of dot
// images and text lines placed in inches on A4 paper, for a renderer to put on a surface.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace printout {

inline constexpr double kA4Width = 8.27;  // inches
inline constexpr double kA4Height = 11.69;
inline constexpr double kCharacterPitch = 0.1;  // 10 characters per inch
inline constexpr double kTextLineHeight = 1.0 / 6.0;

// Which printer the stream was meant for; it decides the units of the dot-matrix commands.
enum class PrinterKind { kText, kNinePin, kTwentyFourPin, kLaser };

// Black dots on a grid, placed on the page.
struct DotImage {
    double left = 0, top = 0;              // inches from the page's top left corner
    double dot_width = 0, dot_height = 0;  // inches per column and per row
    int columns = 0, rows = 0;
    std::vector<uint8_t> dots;  // rows × columns, row by row: 1 black, 0 white
    bool Black(int column, int row) const {
        return dots[static_cast<std::size_t>(row) * columns + column] != 0;
    }
};

// Characters of code page 437 printed kCharacterPitch apart from left, in a line of
// kTextLineHeight whose top is at top.
struct TextLine {
    double left = 0, top = 0;
    std::string text;
};

struct Page {
    double width = kA4Width, height = kA4Height;  // landscape when the stream turned the page
    PrinterKind printer = PrinterKind::kText;
    std::vector<DotImage> images;
    std::vector<TextLine> text;
    bool Empty() const { return images.empty() && text.empty(); }
    // The resolution a picture of the page is made at: the printer's finest unit.
    int Dpi() const;
};

// One print job: what came between its start and the form feed or reset that ended it (a
// long text fills several pages).
struct Job {
    std::vector<Page> pages;
};

// Where and why the stream could not be read on (German).
struct Problem {
    std::size_t offset = 0;
    std::string message;
};

struct Result {
    std::vector<Job> jobs;           // every job, the unfinished last one too when nothing went wrong
    std::optional<Problem> problem;  // the first problem; the rest of the stream is not read
};

// Reads a whole stream. After a problem the jobs hold the pages that were whole before it.
Result Interpret(std::span<const uint8_t> bytes);

}  // namespace printout
