/*
 * Builds a PDF file in memory from printed pages, with dot images as image masks and text in a
 * Type 3 font made of the printer's glyphs. Pdf reserves the numbers of the catalog, page tree and
 * info, writes the font if there is text, then each page, and the tree once the page numbers are
 * known. Document holds the growing output and the offset of each object. Each reserved number
 * must be written before Finish, which turns the offsets into the cross-reference table and gives
 * the output away.
 */
#include "printout/pdf.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

namespace printout {

namespace {

constexpr double kPointsPerInch = 72;
// The run-length format's limit: length bytes 0 to 127 announce 1 to 128 literal bytes, 129 to 255
// announce 128 to 2 repeats, and 128 itself marks the end.
constexpr std::size_t kLongestRun = 128;

// A number as PDF writes it: decimal, at most four places, no exponent.
std::string Number(double value) {
    // Working in whole ten-thousandths keeps the locale's decimal sign out of the file and turns a
    // tiny negative value into a plain 0.
    const long long scaled = std::llround(value * 10000);
    // Negating as unsigned is defined even for the lowest long long, whose magnitude has no signed
    // form.
    const unsigned long long magnitude =
        scaled < 0 ? 0ULL - static_cast<unsigned long long>(scaled) : static_cast<unsigned long long>(scaled);
    // The sign is written separately because the whole part of a value such as -0.5 is 0 and would
    // lose it.
    std::string text = (scaled < 0 ? "-" : "") + std::to_string(magnitude / 10000);
    unsigned long long fraction = magnitude % 10000;
    if (fraction == 0) return text;
    char digits[8];
    // Four padded digits keep the zeros after the point: 1.05 leaves the fraction 500, written
    // .0500 and trimmed to .05. The fraction is not 0 here, so trimming stops at a digit.
    std::snprintf(digits, sizeof digits, ".%04llu", fraction);
    std::string tail = digits;
    while (tail.back() == '0') tail.pop_back();
    return text + tail;
}

std::string Ref(int number) {
    return std::to_string(number) + " 0 R";
}

// The objects of the document in the order written, each one's place kept for the cross
// reference table; numbers are handed out before an object is written, so that objects can
// name each other in any order.
class Document {
  public:
    // Numbers start at 1, because object 0 is the head of the table's free list. The offset stays
    // 0 until Begin sets it.
    int Reserve() {
        offsets_.push_back(0);
        return static_cast<int>(offsets_.size());
    }
    void Object(int number, std::string_view body) {
        Begin(number);
        out_ += body;
        out_ += "\nendobj\n";
    }
    void Stream(int number, std::string_view entries, std::string_view data) {
        Begin(number);
        out_ += "<<";
        out_ += entries;
        // The length counts the data alone; the line break before endstream is not part of it.
        out_ += " /Length " + std::to_string(data.size()) + " >>\nstream\n";
        out_ += data;
        out_ += "\nendstream\nendobj\n";
    }
    std::string Finish(int root, int info) {
        const std::size_t xref = out_.size();
        // The count includes object 0: three reserved objects give "0 4".
        out_ += "xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n";
        for (std::size_t offset : offsets_) {
            char entry[24];
            // A table entry must be exactly 20 bytes, as readers find entries by multiplying; the
            // space before the line break makes up the length.
            std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
            out_ += entry;
        }
        out_ += "trailer\n<< /Size " + std::to_string(offsets_.size() + 1) + " /Root " + Ref(root) +
                " /Info " + Ref(info) + " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
        // Moves the output out, so the Document must not be used afterwards.
        return std::move(out_);
    }

  private:
    void Begin(int number) {
        // Offsets count from the file's first byte, which holds because out_ already starts with
        // the header.
        offsets_[static_cast<std::size_t>(number) - 1] = out_.size();
        out_ += std::to_string(number) + " 0 obj\n";
    }
    // The header's second line marks the file as binary for programs that guess.
    std::string out_ = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets_;
};

// A dot image's rows packed eight dots to a byte, leftmost in the top bit, each row padded to
// whole bytes, 1 for a black dot.
std::vector<uint8_t> PackedDots(const DotImage& image) {
    // Rounds up to whole bytes: 13 columns take 2 bytes, 480 take 60.
    const std::size_t row_bytes = (static_cast<std::size_t>(image.columns) + 7) / 8;
    std::vector<uint8_t> packed(row_bytes * static_cast<std::size_t>(image.rows), 0);
    for (int r = 0; r < image.rows; ++r)
        for (int c = 0; c < image.columns; ++c)
            if (image.Black(c, r)) packed[r * row_bytes + c / 8] |= static_cast<uint8_t>(0x80 >> (c % 8));
    return packed;
}

std::string Hex(std::span<const uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (uint8_t b : bytes) {
        text += kDigits[b >> 4];
        text += kDigits[b & 15];
    }
    return text;
}

// The codes the pages' text uses.
std::array<bool, 256> UsedCodes(std::span<const Page> pages) {
    // Indexed by the byte value; without the cast to uint8_t, codes from 128 up could become
    // negative indexes where char is signed.
    std::array<bool, 256> used{};
    for (const Page& page : pages)
        for (const TextLine& line : page.text)
            for (char c : line.text) used[static_cast<uint8_t>(c)] = true;
    return used;
}

// Lets a reader copy and search the text, whose codes are not Unicode. Codes without a character
// are left out, as are those above FFFFh, which do not fit the four hex digits of an entry.
std::string ToUnicodeMap(const std::array<bool, 256>& used, const TextFont& font) {
    std::vector<std::string> entries;
    for (int code = 0; code < 256; ++code) {
        const char32_t cp = font.unicode[static_cast<std::size_t>(code)];
        if (!used[static_cast<std::size_t>(code)] || cp == 0 || cp > 0xFFFF) continue;
        char entry[24];
        std::snprintf(entry, sizeof entry, "<%02X> <%04X>\n", code, static_cast<unsigned>(cp));
        entries.push_back(entry);
    }
    std::string map =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /ORX-CP437 def\n/CMapType 2 def\n1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
    // A bfchar block may hold at most 100 entries, so 250 are split into 100, 100 and 50.
    for (std::size_t i = 0; i < entries.size(); i += 100) {
        const std::size_t end = std::min(entries.size(), i + 100);
        map += std::to_string(end - i) + " beginbfchar\n";
        for (std::size_t j = i; j < end; ++j) map += entries[j];
        map += "endbfchar\n";
    }
    return map + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

// A Type 3 font of the used glyphs: glyph space is the 8 x 16 dots of a cell, which the font
// matrix makes one unit of text space square, so that the text matrix gives the cell its size.
int WriteFont(Document& doc, const std::array<bool, 256>& used, const TextFont& font) {
    // Reserved first but written last, when the list of glyph procedures is complete.
    const int number = doc.Reserve();
    std::string procs, differences;
    for (int code = 0; code < 256; ++code) {
        if (!used[static_cast<std::size_t>(code)]) continue;
        const int proc = doc.Reserve();
        // The glyph table must reach past the highest used code, and the fixed height of 16 in the
        // stream below relies on kGlyphRows being 16.
        const auto glyph = font.glyphs.subspan(static_cast<std::size_t>(code) * kGlyphRows, kGlyphRows);
        // d1 declares a shape without a colour of its own, and the mask paints the 1 bits in the
        // text's colour. Hex data keeps glyph bytes from being mistaken for the EI that ends the
        // image.
        doc.Stream(proc, "",
                   "8 0 0 0 8 16 d1\nq 8 0 0 16 0 0 cm\nBI /W 8 /H 16 /IM true /BPC 1 /D [1 0] /F /AHx\nID " +
                       Hex(glyph) + "> EI\nQ");
        procs += " /g" + std::to_string(code) + " " + Ref(proc);
        differences += " " + std::to_string(code) + " /g" + std::to_string(code);
    }
    std::string widths;
    // Eight glyph units times the matrix's 0.125 advance one text unit, a full cell. Unused codes
    // need a width too, since the range is 0 to 255.
    for (int code = 0; code < 256; ++code) widths += " 8";
    const int to_unicode = doc.Reserve();
    doc.Stream(to_unicode, "", ToUnicodeMap(used, font));
    doc.Object(number,
               "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 8 16] /FontMatrix [0.125 0 0 0.0625 0 0]"
               " /CharProcs <<" +
                   procs + " >> /Encoding << /Type /Encoding /Differences [" + differences +
                   " ] >> /FirstChar 0 /LastChar 255 /Widths [" + widths + " ] /Resources << >> /ToUnicode " +
                   Ref(to_unicode) + " >>");
    return number;
}

std::string LiteralString(std::string_view text) {
    std::string literal = "(";
    for (char c : text) {
        const auto b = static_cast<uint8_t>(c);
        if (c == '(' || c == ')' || c == '\\') {
            literal += '\\';
            literal += c;
        } else if (b < 32 || b > 126) {
            char escaped[8];
            // Always three octal digits, so that a digit following in the text is not read as part
            // of the escape: byte 13 before "1" gives \0151.
            std::snprintf(escaped, sizeof escaped, "\\%03o", b);
            literal += escaped;
        } else {
            literal += c;
        }
    }
    return literal + ")";
}

// One page: its images as XObjects, its drawing (PDF's y axis runs up from the bottom edge)
// and the page object itself.
int WritePage(Document& doc, const Page& page, int parent, int font) {
    std::string draw = "0 g\n", xobjects;
    for (const DotImage& image : page.images) {
        if (image.columns <= 0 || image.rows <= 0) continue;
        const int number = doc.Reserve();
        const std::vector<uint8_t> packed = PackedDots(image);
        // As a mask only the black dots are painted; white ones stay transparent, so overlapping
        // images do not erase each other.
        doc.Stream(number,
                   " /Type /XObject /Subtype /Image /Width " + std::to_string(image.columns) + " /Height " +
                       std::to_string(image.rows) +
                       " /ImageMask true /BitsPerComponent 1 /Decode [1 0] /Filter /RunLengthDecode",
                   RunLength(packed));
        const std::string name = "/I" + std::to_string(number);
        xobjects += " " + name + " " + Ref(number);
        const double width = image.columns * image.dot_width, height = image.rows * image.dot_height;
        // The matrix stretches the unit square to the image's size and places its lower left
        // corner: on an 11-inch page, an image 2 inches high at top 1 starts 8 inches up, at 576
        // points. q and Q keep the matrix from reaching the next image.
        draw += "q " + Number(width * kPointsPerInch) + " 0 0 " + Number(height * kPointsPerInch) + " " +
                Number(image.left * kPointsPerInch) + " " +
                Number((page.height - image.top - height) * kPointsPerInch) + " cm " + name + " Do Q\n";
    }
    for (const TextLine& line : page.text) {
        // The font size is 1, so the text matrix alone sets the cell's width and height.
        draw += "BT /F1 1 Tf " + Number(kCharacterPitch * kPointsPerInch) + " 0 0 " +
                Number(kTextLineHeight * kPointsPerInch) + " " + Number(line.left * kPointsPerInch) + " " +
                Number((page.height - line.top - kTextLineHeight) * kPointsPerInch) + " Tm " +
                LiteralString(line.text) + " Tj ET\n";
    }
    const int content = doc.Reserve();
    doc.Stream(content, "", draw);
    std::string resources = "<< /XObject <<" + xobjects + " >>";
    // Font 0 means that no page has text; otherwise all pages name the same font, even those
    // without text.
    if (font > 0) resources += " /Font << /F1 " + Ref(font) + " >>";
    resources += " >>";
    const int number = doc.Reserve();
    doc.Object(number, "<< /Type /Page /Parent " + Ref(parent) + " /MediaBox [0 0 " +
                           Number(page.width * kPointsPerInch) + " " + Number(page.height * kPointsPerInch) +
                           "] /Resources " + resources + " /Contents " + Ref(content) + " >>");
    return number;
}

}  // namespace

std::string RunLength(std::span<const uint8_t> bytes) {
    std::string out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t run = 1;
        while (i + run < bytes.size() && run < kLongestRun && bytes[i + run] == bytes[i]) ++run;
        if (run >= 2) {
            // A run of 3 is written as 254, the longest of 128 as 129.
            out += static_cast<char>(257 - run);
            out += static_cast<char>(bytes[i]);
            i += run;
            continue;
        }
        // Literal bytes up to the next pair of equal ones.
        std::size_t end = i + 1;
        // Stops before a pair, which the next round writes as a run: 1 2 3 3 becomes 1, 1 2, then
        // 255, 3.
        while (end < bytes.size() && end - i < kLongestRun &&
               !(end + 1 < bytes.size() && bytes[end] == bytes[end + 1]))
            ++end;
        out += static_cast<char>(end - i - 1);
        out.append(reinterpret_cast<const char*>(bytes.data() + i), end - i);
        i = end;
    }
    // The end mark; empty input gives this byte alone.
    out += static_cast<char>(128);
    return out;
}

std::string Pdf(std::span<const Page> pages, const TextFont& font) {
    Document doc;
    const int catalog = doc.Reserve(), tree = doc.Reserve(), info = doc.Reserve();
    doc.Object(catalog, "<< /Type /Catalog /Pages " + Ref(tree) + " >>");
    doc.Object(info, "<< /Creator (ORX) /Producer (ORX) >>");
    const std::array<bool, 256> used = UsedCodes(pages);
    bool any_text = false;
    for (bool u : used) any_text = any_text || u;
    const int text_font = any_text ? WriteFont(doc, used, font) : 0;
    std::string kids;
    for (const Page& page : pages) kids += " " + Ref(WritePage(doc, page, tree, text_font));
    doc.Object(tree, "<< /Type /Pages /Kids [" + kids + " ] /Count " + std::to_string(pages.size()) + " >>");
    return doc.Finish(catalog, info);
}

}  // namespace printout
