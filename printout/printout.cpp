/*
 * Walks a printer byte stream with one cursor, gathering marks into pages, pages into jobs and
 * jobs into the result. Control codes move the cursor or close a job, printable bytes become text
 * lines, and escape sequences go to the ESC/P commands or to the PCL parser, told apart by the
 * bytes after the ESC. Both dialects share the vertical position, the current page and the
 * page-break rule. A failure is recorded with the offset where its command began and stops the
 * reading, keeping the pages finished before it.
 */
#include "printout/printout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>
#include <utility>

namespace printout {

namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr double kLeft = 0.25;  // where column 0 of the print head, or of PCL's logical page, lies
constexpr double kTop = 0.5;    // the first print line of a page
constexpr double kBottom = 0.5;
constexpr double kPrintWidth = 8.0;  // 80 columns
constexpr double kTabWidth = 8 * kCharacterPitch;
// Positions are sums of steps such as 1/10 and 1/6 that binary fractions cannot hold exactly, so
// comparisons allow this slack.
constexpr double kEpsilon = 1e-6;
// Dots take one byte apiece, so this also caps a raster image's buffer at 64 MiB.
constexpr std::size_t kMaxRasterDots = std::size_t{1} << 26;  // far beyond a page at 600 dpi

// A dot-matrix printer's vertical units: line spacing in 1/216 inch (9 pins) or 1/180 inch
// (24 pins), the 8 dots of a band 1/72 or 1/60 inch apart.
struct PinUnits {
    // Used by ESC 3 and ESC J; three of these units make one pin pitch, so ESC 3 with 24 advances
    // exactly one 8-dot band.
    double spacing_unit;
    double pin_pitch;
};
constexpr PinUnits kNinePinUnits{1.0 / 216, 1.0 / 72};
constexpr PinUnits kTwentyFourPinUnits{1.0 / 180, 1.0 / 60};

// The horizontal density of an ESC/P bit-image mode; 0 for a mode no printer had.
int DensityOf(int mode) {
    switch (mode) {
        case 0:
            return 60;
        case 1:
        case 2:
            return 120;
        case 3:
            return 240;
        case 4:
            return 80;
        case 5:
            return 72;
        case 6:
            return 90;
        case 7:
            return 144;
        case 32:
            return 60;  // the 24-dot modes of 24-pin printers
        case 33:
            return 120;
        case 38:
            return 90;
        case 39:
            return 180;
        case 40:
            return 360;
        default:
            return 0;
    }
}

// The number of argument bytes of the ESC/P commands that print nothing here.
int EscPArguments(uint8_t command) {
    // A count that is too small would let argument bytes through as text or control codes;
    // commands not listed are taken to have none.
    switch (command) {
        case '!':
        case '-':
        case 'A':
        case 'J':
        case 'j':
        case 'N':
        case 'Q':
        case 'R':
        case 'S':
        case 'U':
        case 'W':
        case 'a':
        case 'k':
        case 'l':
        case 'p':
        case 'q':
        case 'r':
        case 't':
        case 'x':
        case 'w':
        case 'e':
        case 'f':
        case '+':
        case 'I':
        case 'i':
        case 's':
        case 'C':
            return 1;
        case '\\':
            return 2;
        default:
            return 0;
    }
}

bool IsPclGroup(uint8_t c) {
    return c >= 0x60 && c <= 0x7E;
}
// PCL's parameterized commands start ESC & ESC * ESC ( ESC ) or ESC %; ESC/P has other
// commands after some of these bytes, but never one followed by a lower-case letter or digit.
bool IsPclIntroducer(uint8_t c) {
    return c == '&' || c == '*' || c == '(' || c == ')' || c == '%';
}

// Serves one stream: finished pages move from page_ to job_, finished jobs from job_ to result_,
// and Run hands the result away at the end.
class Reader {
  public:
    explicit Reader(std::span<const uint8_t> in) : in_(in) { ResetPrinter(); }

    Result Run() {
        while (pos_ < in_.size() && !result_.problem) Step();
        if (result_.problem) {
            page_ = Page{};  // the page being made when the stream went wrong is not whole
            if (!job_.pages.empty()) result_.jobs.push_back(std::move(job_));
        } else {
            EndJob();
        }
        return std::move(result_);
    }

  private:
    // ---- the stream ----
    bool Fail(std::size_t at, std::string message) {
        // The false lets a bool caller fail and return in one statement; Run sees the problem and
        // takes no further step.
        result_.problem = Problem{at, std::move(message)};
        return false;
    }
    std::size_t Left() const { return in_.size() - pos_; }

    void Step() {
        const uint8_t c = in_[pos_++];
        switch (c) {
            case kEsc:
                // The offset of the ESC itself travels along as at, so a problem points to the
                // start of its command.
                return Escape(pos_ - 1);
            case '\r':
                x_ = 0;
                return;
            case '\n':
            case 0x0B:
                // Only the position moves, possibly past the paper's end; the page breaks when
                // something is next placed, so trailing line feeds make no blank page.
                y_ += spacing_;
                return;
            case '\f':
                EndJob();
                return;
            case '\t':
                // Goes to the next multiple of 0.8 inch: 0.3 gives 0.8, and 0.8 gives 1.6. The
                // slack keeps a position a hair below a stop from landing on that same stop again.
                x_ = (std::floor(x_ / kTabWidth + kEpsilon) + 1) * kTabWidth;
                return;
            case 0x08:
                x_ = std::max(0.0, x_ - kCharacterPitch);
                return;
            case 0x7F:
                // Needs its own case, since the test below would print it as a character.
                return;
            default:
                if (c >= 0x20) Character(c);  // the other control codes print nothing
                return;
        }
    }

    // ---- pages and jobs ----
    void ResetPrinter() {
        // Comes first, so that the page in progress is filed before the state it was made with is
        // cleared.
        EndJob();
        spacing_ = kTextLineHeight;
        x_ = 0;
        y_ = kTop;
        pins_ = 0;
        pcl_ = false;
        landscape_ = false;
        raster_dpi_ = 75;
        raster_ = -1;
        compression_ = 0;
        // EndJob made its fresh page with the old orientation; this one is portrait, as landscape_
        // is now false.
        page_ = NewPage();
    }
    Page NewPage() const {
        Page p;
        if (landscape_) std::swap(p.width, p.height);
        return p;
    }
    // Files the page unless it is empty. x_ stays, so a break in mid-line goes on in the same
    // column.
    void EndPage() {
        for (TextLine& line : page_.text)
            while (!line.text.empty() && line.text.back() == ' ') line.text.pop_back();
        std::erase_if(page_.text, [](const TextLine& line) { return line.text.empty(); });
        if (!page_.Empty()) job_.pages.push_back(std::move(page_));
        page_ = NewPage();
        y_ = pcl_ ? 0 : kTop;
        // The index refers to the images of the page just filed and means nothing on the new one.
        raster_ = -1;
    }
    void EndJob() {
        // Has to run before the job is looked at, as it adds the last page; two form feeds in a
        // row then leave no empty job.
        EndPage();
        y_ = kTop;
        x_ = 0;
        if (!job_.pages.empty()) result_.jobs.push_back(std::move(job_));
        job_ = Job{};
        // The next job settles the pin count anew, while the line spacing carries over in inches.
        pins_ = 0;
    }
    // Starts a new page when something of height h at the current line would reach into the
    // bottom margin of a page that already holds something.
    void MakeRoom(double h) {
        // On A4 the limit is 11.69 - 0.5 = 11.19 inches, so text spaced 1/6 inch from 0.5 gets 64
        // lines. An empty page is reused from the top, which also takes something taller than a
        // page without looping.
        if (y_ + h <= page_.height - kBottom + kEpsilon) return;
        if (!page_.Empty()) EndPage();
        y_ = kTop;
    }
    void Mark(PrinterKind kind) {
        // The first graphics or PCL text on a page decides its kind; later marks do not change it.
        if (page_.printer == PrinterKind::kText) page_.printer = kind;
    }

    // ---- text ----
    void Character(uint8_t c) {
        // Wraps before MakeRoom, so that the room is checked for the new line: after 80 characters
        // x_ is 8.0, and the 81st would reach 8.1.
        if (x_ + kCharacterPitch > kPrintWidth + kEpsilon) {  // past column 80: the line wraps
            x_ = 0;
            y_ += spacing_;
        }
        MakeRoom(kTextLineHeight);
        const double left = kLeft + x_;
        TextLine* line = page_.text.empty() ? nullptr : &page_.text.back();
        // Joins the last line only when the character abuts it: five characters from 0.25 end at
        // 0.75, where a character with x_ at 0.5 belongs. Overprinting after a carriage return
        // starts a separate line.
        if (line && std::abs(line->top - y_) < kEpsilon &&
            std::abs(line->left + static_cast<double>(line->text.size()) * kCharacterPitch - left) <
                kEpsilon) {
            line->text.push_back(static_cast<char>(c));
        } else if (c != ' ') {
            // A blank starts no line; leading blanks show only in the left of the first visible
            // character.
            page_.text.push_back({left, y_, std::string(1, static_cast<char>(c))});
        }
        if (pcl_) Mark(PrinterKind::kLaser);
        x_ += kCharacterPitch;
    }

    // ---- escape sequences ----
    void Escape(std::size_t at) {
        if (Left() == 0) return void(Fail(at, "Steuerfolge endet vorzeitig"));
        const uint8_t c = in_[pos_];
        // The introducer is only peeked at, since Pcl reads it again. ESC * is also the ESC/P bit
        // image, whose next byte is a mode; DensityOf knows none from 0x60 up, so a group
        // character there loses no image.
        if (IsPclIntroducer(c) && Left() >= 2 &&
            (IsPclGroup(in_[pos_ + 1]) ||
             (c != '*' && (std::isdigit(in_[pos_ + 1]) || in_[pos_ + 1] == '-' || in_[pos_ + 1] == '+')))) {
            pcl_ = true;
            return Pcl(at);
        }
        ++pos_;
        switch (c) {
            case '@':
                return ResetPrinter();
            case 'E':
                if (pcl_ || PclFollows()) {
                    ResetPrinter();
                    // Set after the reset, which clears pcl_ and puts y_ at the text margin; a PCL
                    // page starts at the paper's edge.
                    pcl_ = true;
                    y_ = 0;
                }
                return;  // for ESC/P: emphasized print, which changes no dot here
            case '3':
                return LineSpacing(at);
            case '2':
                spacing_ = kTextLineHeight;
                return;
            case '0':
                spacing_ = 1.0 / 8;
                return;
            case 'A': {
                if (!Need(at, 1)) return;
                // Counts in pin pitches, not spacing units: 8 gives 8/72 inch with 9 pins and 8/60
                // with 24.
                spacing_ = in_[pos_++] * Units().pin_pitch;
                return;
            }
            case 'J': {
                if (!Need(at, 1)) return;
                y_ += in_[pos_++] * Units().spacing_unit;
                return;
            }
            case '$': {
                if (!Need(at, 2)) return;
                // An absolute position, low byte first: the bytes 44 and 1 make 300, which is 5
                // inches from column 0.
                x_ = (in_[pos_] + 256 * in_[pos_ + 1]) / 60.0;
                pos_ += 2;
                return;
            }
            case '*': {
                if (!Need(at, 1)) return;
                return BitImage(at, in_[pos_++]);
            }
            case 'K':
                // These four carry no mode byte, so the matching ESC * mode is passed instead.
                return BitImage(at, 0);
            case 'L':
                return BitImage(at, 1);
            case 'Y':
                return BitImage(at, 2);
            case 'Z':
                return BitImage(at, 3);
            case 'B':
            // The stops are skipped, not stored; tabs keep to 8 columns.
            case 'D':  // tab stops, up to a NUL
                while (pos_ < in_.size() && in_[pos_] != 0) ++pos_;
                if (pos_ < in_.size()) ++pos_;
                return;
            default: {
                int n = EscPArguments(c);
                if (c == 'C' && Left() >= 1 && in_[pos_] == 0) n = 2;  // ESC C NUL n: in inches
                if (!Need(at, static_cast<std::size_t>(n))) return;
                pos_ += static_cast<std::size_t>(n);
                return;
            }
        }
    }
    bool Need(std::size_t at, std::size_t n) {
        return Left() >= n || Fail(at, "Steuerfolge endet vorzeitig");
    }
    // Whether a PCL command comes next: an ESC E (reset) then begins a laser printer's job.
    bool PclFollows() const {
        return Left() >= 3 && in_[pos_] == kEsc && IsPclIntroducer(in_[pos_ + 1]) &&
               (IsPclGroup(in_[pos_ + 2]) || std::isdigit(in_[pos_ + 2]));
    }

    // The stream does not say how many pins the printer has. ORX's 24-pin layouts advance
    // their bands by less than the 24 units of a band (23/180 and 21/180 inch), its 9-pin
    // layouts by 24/216 or more; the first line spacing of a job decides.
    void LineSpacing(std::size_t at) {
        if (!Need(at, 1)) return;
        const int n = in_[pos_++];
        // Decided before Units is asked, so this very spacing uses the right unit: 23 becomes
        // 23/180 inch, 24 becomes 24/216.
        if (pins_ == 0) pins_ = n < 24 ? 24 : 9;
        spacing_ = n * Units().spacing_unit;
    }
    // A job still undecided is measured in 9-pin units.
    const PinUnits& Units() const { return pins_ == 24 ? kTwentyFourPinUnits : kNinePinUnits; }

    void BitImage(std::size_t at, int mode) {
        if (!Need(at, 2)) return;
        const int dpi = DensityOf(mode);
        if (dpi == 0) return void(Fail(at, "unbekannte Bitbild-Dichte " + std::to_string(mode)));
        const int columns = in_[pos_] + 256 * in_[pos_ + 1];
        pos_ += 2;
        const int bytes_per_column = mode >= 32 ? 3 : 1;
        const std::size_t need = static_cast<std::size_t>(columns) * bytes_per_column;
        // At 60 dots per inch, 480 columns from column 0 just fill the 8 inches; one more is a
        // problem, not a clipped image.
        if (x_ + columns / static_cast<double>(dpi) > kPrintWidth + kEpsilon)
            return void(Fail(at, "Bitbild zu breit für das Papier: " + std::to_string(columns) +
                                     " Spalten ab Spalte " +
                                     std::to_string(static_cast<int>(std::lround(x_ * dpi)))));
        if (Left() < need)
            return void(Fail(at, "Bitbild endet vorzeitig: " + std::to_string(need) + " Bytes angekündigt, " +
                                     std::to_string(Left()) + " vorhanden"));
        // An image before any ESC 3 settles the job as 9-pin, and a later spacing no longer
        // changes that.
        if (pins_ == 0) pins_ = 9;
        const double pitch = bytes_per_column == 3 ? 1.0 / 180 : Units().pin_pitch;
        DotImage image;
        image.columns = columns;
        image.rows = 8 * bytes_per_column;
        image.dot_width = 1.0 / dpi;
        image.dot_height = pitch;
        image.dots.assign(static_cast<std::size_t>(image.columns) * image.rows, 0);
        // Bytes arrive column by column with the top dot in bit 7, while dots are stored by row:
        // with 3 columns, bit 2 of column 1 goes to index 2 * 3 + 1 = 7.
        for (int col = 0; col < columns; ++col)
            for (int k = 0; k < bytes_per_column; ++k) {
                const uint8_t byte = in_[pos_++];
                for (int bit = 0; bit < 8; ++bit)
                    if (byte & (0x80 >> bit))
                        image.dots[static_cast<std::size_t>(k * 8 + bit) * columns + col] = 1;
            }
        if (columns == 0) return;
        // May move y_ to a new page, so the image's place is read afterwards.
        MakeRoom(image.rows * pitch);
        image.left = kLeft + x_;
        image.top = y_;
        // The head moves right and the paper stays, so another image can continue the same band
        // until a line feed.
        x_ += columns / static_cast<double>(dpi);
        Mark(pins_ == 24 ? PrinterKind::kTwentyFourPin : PrinterKind::kNinePin);
        page_.images.push_back(std::move(image));
    }

    // ---- PCL ----
    void Pcl(std::size_t at) {
        const uint8_t introducer = in_[pos_++];
        uint8_t group = 0;
        // Escape has checked for two bytes from the introducer on, so this read stays inside the
        // stream.
        if (IsPclGroup(in_[pos_])) group = in_[pos_++];
        // One sequence can chain commands sharing introducer and group: in ESC *p100x200Y the
        // lower-case x carries on and the capital Y ends it.
        for (;;) {
            bool negative = false;
            if (pos_ < in_.size() && (in_[pos_] == '+' || in_[pos_] == '-')) negative = in_[pos_++] == '-';
            long value = 0;
            while (pos_ < in_.size() && std::isdigit(in_[pos_])) {
                // The cap keeps the next multiplication by ten within a 32-bit long.
                value = std::min(value * 10 + (in_[pos_] - '0'), 99'999'999L);
                ++pos_;
            }
            // A decimal fraction is read past and dropped: 7.5 counts as 7.
            if (pos_ < in_.size() && in_[pos_] == '.')
                for (++pos_; pos_ < in_.size() && std::isdigit(in_[pos_]);) ++pos_;
            if (pos_ >= in_.size()) return void(Fail(at, "PCL-Befehl endet vorzeitig"));
            const uint8_t parameter = in_[pos_++];
            if (parameter < 0x40 || parameter > 0x7E)
                return void(Fail(at, "PCL-Befehl ohne gültigen Abschluss"));
            const bool last = parameter < 0x60;
            // Setting bit 0x20 turns a closing capital into its lower-case form, so PclCommand
            // knows one spelling.
            if (!PclCommand(at, introducer, group, static_cast<uint8_t>(parameter | 0x20),
                            negative ? -value : value))
                return;
            if (last) return;
        }
    }

    bool PclCommand(std::size_t at, uint8_t introducer, uint8_t group, uint8_t parameter, long value) {
        const auto is = [&](char i, char g, char p) {
            return introducer == i && group == g && parameter == p;
        };
        // Binary data must be stepped over even for commands ignored here, or its bytes would be
        // read as text and escapes.
        if (parameter == 'w') {  // data follow, whatever the command
            if (value < 0 || static_cast<std::size_t>(value) > Left())
                return Fail(at, "PCL-Daten enden vorzeitig: " + std::to_string(value) +
                                    " Bytes angekündigt, " + std::to_string(Left()) + " vorhanden");
            const std::span<const uint8_t> data = in_.subspan(pos_, static_cast<std::size_t>(value));
            pos_ += static_cast<std::size_t>(value);
            return !is('*', 'b', 'w') || RasterRow(at, data);
        }
        // The cursor stays on the page, as the printer keeps it.
        const auto across = [&](double inches) { return std::clamp(inches, 0.0, page_.width - kLeft); };
        // Values of *p are 1/300 inch and those of &a 1/720 inch, so 600 and 1440 both mean 2
        // inches.
        const auto down = [&](double inches) { return std::clamp(inches, 0.0, page_.height); };
        if (is('*', 'p', 'x')) {
            pcl_x_ = across(value / 300.0);
        } else if (is('*', 'p', 'y')) {
            y_ = down(value / 300.0);
        } else if (is('&', 'a', 'h')) {
            pcl_x_ = across(value / 720.0);
        } else if (is('&', 'a', 'v')) {
            y_ = down(value / 720.0);
        } else if (is('&', 'l', 'o')) {
            const bool landscape = (value & 1) != 0;
            if (landscape != landscape_) {
                // Files the page in its old orientation before the flag changes; its successor,
                // made by EndPage with the old flag, is then replaced.
                EndPage();
                landscape_ = landscape;
                page_ = NewPage();
            }
        } else if (is('*', 't', 'r')) {
            // Other values leave the resolution as it was. An image already begun keeps its own
            // dot size.
            if (value == 75 || value == 100 || value == 150 || value == 200 || value == 300 || value == 600)
                raster_dpi_ = static_cast<int>(value);
        } else if (is('*', 'r', 'a')) {
            StartRaster(value == 1 ? pcl_x_ : 0);
        } else if (is('*', 'r', 'b') || is('*', 'r', 'c')) {
            raster_ = -1;
        } else if (is('*', 'b', 'm')) {
            // Rows in an unknown coding could not be unpacked, so the stream stops here.
            if (value < 0 || value > 2)
                return Fail(at, "Rasterkompression " + std::to_string(value) + " wird nicht verstanden");
            compression_ = static_cast<int>(value);
        } else if (is('*', 'b', 'y')) {
            if (raster_ < 0) StartRaster(0);
            return AddRows(at, {}, std::max(0L, value));
        }
        return true;
    }

    void StartRaster(double x) {
        // Asks for one row only; later rows may run through the bottom margin to the paper's edge.
        MakeRoom(1.0 / raster_dpi_);
        DotImage image;
        image.left = kLeft + x;
        image.top = y_;
        image.dot_width = image.dot_height = 1.0 / raster_dpi_;
        // Taken after MakeRoom, which may change the page and reset raster_. An index stays valid
        // when the vector of images grows.
        raster_ = static_cast<int>(page_.images.size());
        page_.images.push_back(std::move(image));
        Mark(PrinterKind::kLaser);
    }

    bool RasterRow(std::size_t at, std::span<const uint8_t> data) {
        if (raster_ < 0) StartRaster(0);
        std::vector<uint8_t> row;
        if (compression_ == 0) {
            row.assign(data.begin(), data.end());
        } else if (compression_ == 1) {  // run length: a repeat count less one, then the byte
            // The bytes 2 and 0xFF give three times 0xFF; an odd byte at the end is ignored.
            for (std::size_t i = 0; i + 1 < data.size(); i += 2)
                row.insert(row.end(), data[i] + 1u, data[i + 1]);
        } else {  // TIFF PackBits
            for (std::size_t i = 0; i < data.size();) {
                // The sign picks the case: 0x02 copies the next three bytes, 0xFE (-2) repeats the
                // next byte three times, and 0x80 (-128) does nothing. A literal run cut short
                // yields the bytes there are.
                const int n = static_cast<int8_t>(data[i++]);
                if (n >= 0) {
                    const std::size_t count =
                        std::min<std::size_t>(static_cast<std::size_t>(n) + 1, data.size() - i);
                    row.insert(row.end(), data.begin() + static_cast<long>(i),
                               data.begin() + static_cast<long>(i + count));
                    i += count;
                } else if (n != -128 && i < data.size()) {
                    row.insert(row.end(), static_cast<std::size_t>(1 - n), data[i++]);
                }
            }
        }
        return AddRows(at, row, 1);
    }

    // Adds count rows of the given bytes (white ones for none) to the raster image.
    bool AddRows(std::size_t at, const std::vector<uint8_t>& bytes, long count) {
        DotImage& image = page_.images[static_cast<std::size_t>(raster_)];
        // The image is as wide as its widest row so far; shorter rows stay white on the right.
        const int columns = std::max(image.columns, static_cast<int>(bytes.size() * 8));
        if (image.left + columns * image.dot_width > page_.width + kEpsilon)
            return Fail(at,
                        "Rasterzeile zu breit für das Papier: " + std::to_string(bytes.size()) + " Bytes");
        // A raster image does not flow onto a new page. The limits are tested before the image is
        // touched, so a huge row count fails without allocating.
        if (image.top + (static_cast<double>(image.rows) + static_cast<double>(count)) * image.dot_height >
            page_.height + kEpsilon)
            return Fail(at, "Rasterbild länger als das Blatt");
        if (static_cast<std::size_t>(columns) * (static_cast<std::size_t>(image.rows) + count) >
            kMaxRasterDots)
            return Fail(at, "Rasterbild zu groß");
        if (columns > image.columns) {
            // A new width shifts where rows start: in going from 8 to 16 columns, row 1 moves from
            // index 8 to 16. Rows skipped before the image had a width become white here.
            std::vector<uint8_t> wider(static_cast<std::size_t>(columns) * image.rows, 0);
            for (int r = 0; r < image.rows; ++r)
                std::copy_n(image.dots.begin() + static_cast<long>(r) * image.columns, image.columns,
                            wider.begin() + static_cast<long>(r) * columns);
            image.dots = std::move(wider);
            image.columns = columns;
        }
        for (long n = 0; n < count; ++n) {
            image.dots.resize(image.dots.size() + static_cast<std::size_t>(columns), 0);
            // Fetched after the resize, which may move the buffer.
            uint8_t* row = image.dots.data() + static_cast<std::size_t>(image.rows) * columns;
            for (std::size_t b = 0; b < bytes.size(); ++b)
                for (int bit = 0; bit < 8; ++bit)
                    if (bytes[b] & (0x80 >> bit)) row[b * 8 + bit] = 1;
            ++image.rows;
        }
        // Whatever is placed next starts just below the last row.
        y_ = image.top + image.rows * image.dot_height;
        return true;
    }

    // Not owned: the caller's bytes must outlive the reader.
    std::span<const uint8_t> in_;
    std::size_t pos_ = 0;
    Result result_;
    Job job_;
    Page page_;
    double x_ = 0, y_ = kTop;  // the print position: x from column 0, y from the paper's top
    double spacing_ = kTextLineHeight;
    int pins_ = 0;  // 9 or 24 once a job's commands have told; 0 before
    bool pcl_ = false;
    bool landscape_ = false;
    // Where raster graphics begin when started at the cursor, in inches from the logical page's
    // left edge.
    double pcl_x_ = 0;
    int raster_dpi_ = 75;
    int raster_ = -1;  // the page's image that raster rows go to, or -1
    int compression_ = 0;
};

}  // namespace

int Page::Dpi() const {
    switch (printer) {
        case PrinterKind::kLaser:
            return 300;
        case PrinterKind::kNinePin:
            // Equals the spacing unit of the pin count, so a pin pitch is 3 pixels high at 216 or
            // at 180.
            return 216;
        case PrinterKind::kTwentyFourPin:
            return 180;
        case PrinterKind::kText:
            break;
    }
    return 150;
}

Result Interpret(std::span<const uint8_t> bytes) {
    // The result holds its own copies of dots and text, so the bytes may go once this returns.
    return Reader(bytes).Run();
}

}  // namespace printout
