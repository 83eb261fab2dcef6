#include "printout/pdf.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using printout::DotImage;
using printout::Page;
using printout::TextLine;

// RunLengthDecode as a PDF reader does it.
std::vector<uint8_t> Decode(const std::string& code, bool& ended) {
    std::vector<uint8_t> out;
    ended = false;
    for (std::size_t i = 0; i < code.size();) {
        const auto length = static_cast<uint8_t>(code[i++]);
        if (length == 128) {
            ended = i == code.size();
            break;
        }
        if (length < 128) {
            for (int k = 0; k <= length && i < code.size(); ++k)
                out.push_back(static_cast<uint8_t>(code[i++]));
        } else if (i < code.size()) {
            out.insert(out.end(), 257 - length, static_cast<uint8_t>(code[i++]));
        }
    }
    return out;
}

TEST(Pdf, RunLengthCodeDecodesToItsBytes) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> alternating, mixed;
    for (int i = 0; i < 300; ++i) alternating.push_back(static_cast<uint8_t>(i % 2 ? 0xFF : 0x00));
    for (int i = 0; i < 700; ++i) mixed.push_back(static_cast<uint8_t>(i % 97 < 60 ? 0 : i * 7));
    const Case cases[] = {
        {"empty", {}},
        {"one byte", {0x80}},
        {"a pair", {7, 7}},
        {"a run of the longest length", std::vector<uint8_t>(128, 0)},
        {"a run one longer", std::vector<uint8_t>(129, 0)},
        {"literals longer than one block", alternating},
        {"runs between literals", mixed},
        {"a pair after a literal", {1, 2, 3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool ended = false;
        EXPECT_EQ(Decode(printout::RunLength(c.bytes), ended), c.bytes);
        EXPECT_TRUE(ended) << "the end mark comes last";
    }
    EXPECT_LT(printout::RunLength(std::vector<uint8_t>(1000, 0)).size(), 20u) << "white rows cost little";
}

// A font whose glyphs differ from code to code and row to row.
struct TestFont {
    std::array<uint8_t, printout::kGlyphBytes> glyphs{};
    std::array<char32_t, 256> unicode{};
    TestFont() {
        for (std::size_t i = 0; i < glyphs.size(); ++i)
            glyphs[i] = static_cast<uint8_t>((i * 73 + i / 16 * 29) ^ 0x5A);
        for (int c = 32; c < 127; ++c) unicode[static_cast<std::size_t>(c)] = static_cast<char32_t>(c);
        unicode[0x84] = U'ä';
        unicode[0xC4] = U'─';
    }
    printout::TextFont Font() const { return {glyphs, unicode}; }
};

// A dot pattern with no symmetry, so that a turned or mirrored image shows.
DotImage Pattern(double left, double top, double dot, int columns, int rows) {
    DotImage image{left, top, dot, dot, columns, rows, {}};
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) image.dots.push_back((c * c + 3 * r) % 5 < 2 || c == r ? 1 : 0);
    return image;
}

// A grey picture read from a binary PGM file.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> grey;
    bool Black(double x_inch, double y_inch, int dpi) const {
        const int x = static_cast<int>(x_inch * dpi), y = static_cast<int>(y_inch * dpi);
        return grey[static_cast<std::size_t>(y) * width + x] < 128;
    }
};

Picture ReadPgm(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int top = 0;
    Picture p;
    in >> magic >> p.width >> p.height >> top;
    in.get();
    p.grey.resize(static_cast<std::size_t>(p.width) * p.height);
    in.read(reinterpret_cast<char*>(p.grey.data()), static_cast<std::streamsize>(p.grey.size()));
    if (magic != "P5" || !in) p = {};
    return p;
}

class PdfRendered : public testing::Test {
  protected:
    void SetUp() override {
        if (std::system("command -v pdftoppm >/dev/null && command -v pdftotext >/dev/null") != 0)
            GTEST_SKIP() << "pdftoppm and pdftotext (poppler-utils) are not installed";
        std::string name = (fs::temp_directory_path() / "orx-pdf-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(name.data()));
        dir_ = name;
    }
    void TearDown() override {
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }
    // Writes the document and renders its page number (from 1) at dpi without smoothing.
    Picture Render(const std::string& pdf, int page, int dpi) {
        std::ofstream(dir_ / "out.pdf", std::ios::binary) << pdf;
        const std::string command = "pdftoppm -q -gray -aa no -aaVector no -r " + std::to_string(dpi) +
                                    " -f " + std::to_string(page) + " -l " + std::to_string(page) +
                                    " -singlefile '" + (dir_ / "out.pdf").string() + "' '" +
                                    (dir_ / "page").string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return ReadPgm(dir_ / "page.pgm");
    }
    std::string Text(const std::string& pdf) {
        std::ofstream(dir_ / "out.pdf", std::ios::binary) << pdf;
        const std::string command = "pdftotext -q -layout '" + (dir_ / "out.pdf").string() + "' '" +
                                    (dir_ / "out.txt").string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream in(dir_ / "out.txt");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    fs::path dir_;
};

// Rendered back, every dot and every glyph dot lies where the page has it, the paper is white
// elsewhere, and each page has its own size.
TEST_F(PdfRendered, PagesRenderBackToTheirDots) {
    constexpr int kDpi = 480;  // dots of 1/60 inch are 8 pixels, glyph dots 6 by 5
    const TestFont font;
    Page upright;
    upright.width = 2, upright.height = 3;
    upright.images.push_back(Pattern(0.25, 0.5, 1.0 / 60, 37, 24));
    upright.images.push_back(Pattern(1.0, 0.5 + 24.0 / 60, 1.0 / 120, 20, 9));
    upright.text.push_back(TextLine{0.3, 2.0, "Az\x84\xC4()\\"});
    Page wide;
    wide.width = 3, wide.height = 2;
    wide.images.push_back(Pattern(2.5, 1.5, 1.0 / 30, 9, 7));
    const std::vector<Page> pages{upright, wide};
    const std::string pdf = printout::Pdf(pages, font.Font());

    for (std::size_t n = 0; n < pages.size(); ++n) {
        SCOPED_TRACE("page " + std::to_string(n + 1));
        const Page& page = pages[n];
        const Picture picture = Render(pdf, static_cast<int>(n) + 1, kDpi);
        ASSERT_EQ(picture.width, static_cast<int>(page.width * kDpi));
        ASSERT_EQ(picture.height, static_cast<int>(page.height * kDpi));
        int wrong = 0;
        auto check = [&](double x, double y, bool black) { wrong += picture.Black(x, y, kDpi) != black; };
        for (const DotImage& image : page.images)
            for (int r = 0; r < image.rows; ++r)
                for (int c = 0; c < image.columns; ++c)
                    check(image.left + (c + 0.5) * image.dot_width, image.top + (r + 0.5) * image.dot_height,
                          image.Black(c, r));
        for (const TextLine& line : page.text)
            for (std::size_t i = 0; i < line.text.size(); ++i)
                for (int r = 0; r < printout::kGlyphRows; ++r)
                    for (int bit = 0; bit < 8; ++bit)
                        check(line.left + (i + (bit + 0.5) / 8) * printout::kCharacterPitch,
                              line.top + (r + 0.5) / printout::kGlyphRows * printout::kTextLineHeight,
                              font.glyphs[static_cast<uint8_t>(line.text[i]) * printout::kGlyphRows + r] &
                                  (0x80 >> bit));
        EXPECT_EQ(wrong, 0) << "dots rendered wrongly";
        // Away from the images and the text, the paper stays white.
        int stray = 0;
        for (double y = 0.05; y < page.height; y += 0.1)
            for (double x = 0.05; x < page.width; x += 0.1) {
                bool near = false;
                for (const DotImage& image : page.images)
                    near =
                        near ||
                        (x > image.left - 0.05 && x < image.left + image.columns * image.dot_width + 0.05 &&
                         y > image.top - 0.05 && y < image.top + image.rows * image.dot_height + 0.05);
                for (const TextLine& line : page.text)
                    near = near || (y > line.top - 0.05 && y < line.top + printout::kTextLineHeight + 0.05);
                if (!near) stray += picture.Black(x, y, kDpi);
            }
        EXPECT_EQ(stray, 0) << "ink outside the page's images and text";
    }
}

TEST_F(PdfRendered, TextReadsAsItsCharacters) {
    const TestFont font;
    Page page;
    page.text.push_back(TextLine{0.5, 1.0, "H\x84user (Ost)"});
    page.text.push_back(TextLine{0.5, 1.0 + printout::kTextLineHeight, "\xC4\xC4\xC4"});
    const std::string text = Text(printout::Pdf(std::vector<Page>{page}, font.Font()));
    EXPECT_NE(text.find("Häuser (Ost)"), std::string::npos) << text;
    EXPECT_NE(text.find("───"), std::string::npos) << text;
}

TEST_F(PdfRendered, AnEmptyPageIsWhitePaper) {
    const TestFont font;
    const Picture picture = Render(printout::Pdf(std::vector<Page>{Page{}}, font.Font()), 1, 20);
    ASSERT_NEAR(picture.width, printout::kA4Width * 20, 1);
    int black = 0;
    for (uint8_t g : picture.grey) black += g < 128;
    EXPECT_EQ(black, 0);
}

}  // namespace
