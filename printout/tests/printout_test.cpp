#include "printout/printout.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using printout::Interpret;
using printout::PrinterKind;
using printout::Result;
using namespace std::string_view_literals;

Result Read(std::string_view bytes) {
    return Interpret({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
}

std::string Band(std::string_view margin, char spacing, char mode, std::string_view data) {
    std::string b(margin);
    b += "\x1b"
         "3";
    b += spacing;
    b += "\x1b*";
    b += mode;
    b += static_cast<char>(data.size() & 0xFF);
    b += static_cast<char>(data.size() >> 8);
    b += data;
    b += "\r\n";
    return b;
}

constexpr double kEps = 1e-9;

// Bands of both pin counts: where the first lies, the dot size, the advance to the next, and
// which pin each bit of a column is.
TEST(Printout, DotMatrixBandsLieWhereThePrinterPutsThem) {
    struct Case {
        const char* name;
        std::string_view margin;
        char spacing, mode;
        PrinterKind kind;
        double dot_width, dot_height, advance;
    };
    const Case cases[] = {
        {"9-pin 640x480", "       ", 0x18, 5, PrinterKind::kNinePin, 1.0 / 72, 1.0 / 72, 24.0 / 216},
        {"24-pin 640x480", "", 0x17, 0, PrinterKind::kTwentyFourPin, 1.0 / 60, 1.0 / 60, 23.0 / 180},
        {"9-pin 640x350", "       ", 0x19, 6, PrinterKind::kNinePin, 1.0 / 90, 1.0 / 72, 25.0 / 216},
        {"24-pin 640x350", "       ", 0x15, 6, PrinterKind::kTwentyFourPin, 1.0 / 90, 1.0 / 60, 21.0 / 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = Read("\x1b@\r" + Band(c.margin, c.spacing, c.mode, "\x80\x01\x00"sv) +
                              Band(c.margin, c.spacing, c.mode, "\xff"sv) + "\f\r\x1b@\r");
        ASSERT_FALSE(r.problem);
        ASSERT_EQ(r.jobs.size(), 1u) << "the reset after the form feed starts no job";
        ASSERT_EQ(r.jobs[0].pages.size(), 1u);
        const printout::Page& page = r.jobs[0].pages[0];
        EXPECT_EQ(page.printer, c.kind);
        ASSERT_EQ(page.images.size(), 2u);
        const printout::DotImage& first = page.images[0];
        EXPECT_NEAR(first.left, 0.25 + c.margin.size() * 0.1, kEps);
        EXPECT_NEAR(first.top, 0.5, kEps);
        EXPECT_NEAR(first.dot_width, c.dot_width, kEps);
        EXPECT_NEAR(first.dot_height, c.dot_height, kEps);
        EXPECT_EQ(first.columns, 3);
        EXPECT_EQ(first.rows, 8);
        EXPECT_TRUE(first.Black(0, 0)) << "the top bit is the top pin";
        EXPECT_TRUE(first.Black(1, 7));
        int black = 0;
        for (int col = 0; col < 3; ++col)
            for (int row = 0; row < 8; ++row) black += first.Black(col, row);
        EXPECT_EQ(black, 2);
        EXPECT_NEAR(page.images[1].top - first.top, c.advance, kEps);
        EXPECT_EQ(page.images[1].columns, 1);
    }
}

// The laser printer's raster: resolution, cursor, landscape page, one image row per row
// transfer, rows of any length up to the longest, and the jobs split at the form feed.
TEST(Printout, PclRasterRowsMakeOneImageOnATurnedPage) {
    const Result r = Read(
        "\x1b@\r\x1b"
        "E\x1b*p200x0Y\x1b&l1O\x1b*t100R\x1b*r0F\x1b*r1A"
        "\x1b*b2W\x80\x01"
        "\x1b*b1W\xff"
        "\x1b*b0W"
        "\x1b*rB\f\r\r\n\x1b"
        "E\r\n"
        "\x1b*t300R\x1b*r0A\x1b*b2M\x1b*b4W\xfe\xaa\x00\x0f\x1b*rB\f"sv);
    ASSERT_FALSE(r.problem) << r.problem->message;
    ASSERT_EQ(r.jobs.size(), 2u);
    const printout::Page& page = r.jobs[0].pages.at(0);
    EXPECT_EQ(page.printer, PrinterKind::kLaser);
    EXPECT_NEAR(page.width, printout::kA4Height, kEps) << "landscape";
    ASSERT_EQ(page.images.size(), 1u);
    const printout::DotImage& image = page.images[0];
    EXPECT_NEAR(image.left, 0.25 + 200.0 / 300, kEps);
    EXPECT_NEAR(image.top, 0, kEps);
    EXPECT_NEAR(image.dot_width, 0.01, kEps);
    EXPECT_EQ(image.rows, 3);
    EXPECT_EQ(image.columns, 16);
    EXPECT_TRUE(image.Black(0, 0));
    EXPECT_TRUE(image.Black(15, 0));
    EXPECT_FALSE(image.Black(14, 0));
    EXPECT_TRUE(image.Black(7, 1));
    EXPECT_FALSE(image.Black(8, 1));
    EXPECT_FALSE(image.Black(0, 2));

    // The reset gave back the portrait page; PackBits: three repeats of AAh and the literal 0Fh.
    const printout::Page& packed = r.jobs[1].pages.at(0);
    EXPECT_NEAR(packed.width, printout::kA4Width, kEps);
    const printout::DotImage& p = packed.images.at(0);
    EXPECT_NEAR(p.left, 0.25, kEps) << "raster at the left edge";
    EXPECT_EQ(p.columns, 32);
    EXPECT_TRUE(p.Black(0, 0) && !p.Black(1, 0) && p.Black(22, 0) && !p.Black(24, 0) && p.Black(31, 0));
}

// Text as the manual's printing sends it: lines of up to 80 characters with CR LF, a form
// feed at the end; a page holds 64 lines, longer texts go on over further pages of one job.
TEST(Printout, TextLinesFillPagesOfOneJobUntilTheFormFeed) {
    std::string text;
    for (int i = 1; i <= 100; ++i) text += "Zeile " + std::to_string(i) + " Gr\x81\xe1" + "e\r\n";
    text += std::string(80, 'x') + "y\r\n";  // one past the 80 columns goes to the next line
    text += "\f\r";
    text += "zweiter Auftrag\f";
    const Result r = Read(text);
    ASSERT_FALSE(r.problem);
    ASSERT_EQ(r.jobs.size(), 2u);
    ASSERT_EQ(r.jobs[0].pages.size(), 2u);
    const printout::Page& first = r.jobs[0].pages[0];
    EXPECT_EQ(first.printer, PrinterKind::kText);
    ASSERT_EQ(first.text.size(), 64u);
    EXPECT_EQ(first.text[0].text,
              "Zeile 1 Gr\x81\xe1"
              "e");
    EXPECT_NEAR(first.text[0].top, 0.5, kEps);
    EXPECT_NEAR(first.text[1].top - first.text[0].top, 1.0 / 6, kEps);
    EXPECT_NEAR(first.text[0].left, 0.25, kEps);
    const printout::Page& second = r.jobs[0].pages[1];
    EXPECT_EQ(second.text[0].text,
              "Zeile 65 Gr\x81\xe1"
              "e");
    EXPECT_EQ(second.text.end()[-2].text, std::string(80, 'x'));
    EXPECT_EQ(second.text.back().text, "y");
    EXPECT_EQ(r.jobs[1].pages.at(0).text.at(0).text, "zweiter Auftrag");
}

// Positions outside the sheet: a PCL cursor before its edges stays on it, text that would run
// off the bottom of an empty page starts at its top.
TEST(Printout, PrintPositionsStayOnTheSheet) {
    const Result r = Read("\x1b*p-300x-1YA\x1b&a-720h99999999VB\f"sv);
    ASSERT_FALSE(r.problem);
    ASSERT_EQ(r.jobs.size(), 1u);
    for (const printout::Page& page : r.jobs[0].pages)
        for (const printout::TextLine& line : page.text) {
            SCOPED_TRACE(line.text);
            EXPECT_GE(line.left, 0.25 - kEps);
            EXPECT_GE(line.top, 0);
            EXPECT_LE(line.top + printout::kTextLineHeight, page.height);
        }
}

// A stream that breaks off or says what cannot be: the offset of the command, a German
// message, and the pages that were whole before it.
TEST(Printout, DamagedStreamsNameTheOffsetAndKeepTheWholePages) {
    const std::string whole_job = "Seite eins\r\n\f";  // 13 bytes
    struct Case {
        std::string tail;
        std::size_t offset;
        const char* message;
    };
    const Case cases[] = {
        {"\x1b*\x05\xe0\x01\x01\x02", 13, "Bitbild endet vorzeitig: 480 Bytes angekündigt, 2 vorhanden"},
        {"       \x1b*\x05\xff\x03", 20, "Bitbild zu breit"},
        {std::string("\x1b*\x09\x01\x00\x00"sv), 13, "unbekannte Bitbild-Dichte 9"},
        {std::string("\x1b*b90W\x00\x00"sv), 13,
         "PCL-Daten enden vorzeitig: 90 Bytes angekündigt, 2 vorhanden"},
        {"\x1b*r1", 13, "PCL-Befehl endet vorzeitig"},
        {"\x1b*t100\x01", 13, "PCL-Befehl ohne gültigen Abschluss"},
        {"\x1b*b4M", 13, "Rasterkompression 4"},
        {"\x1b*b200W" + std::string(200, '\xff'), 13, "Rasterzeile zu breit"},
        {"\x1b*t75R\x1b*b900Y", 19, "Rasterbild länger als das Blatt"},
        {"\x1b", 13, "Steuerfolge endet vorzeitig"},
        {"\x1b"
         "3",
         13, "Steuerfolge endet vorzeitig"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const Result r = Read(whole_job + "halbe Seite\r\n" + c.tail);
        ASSERT_TRUE(r.problem);
        EXPECT_EQ(r.problem->offset, c.offset + 13);
        EXPECT_NE(r.problem->message.find(c.message), std::string::npos) << r.problem->message;
        ASSERT_EQ(r.jobs.size(), 1u) << "the half page is not whole";
        EXPECT_EQ(r.jobs[0].pages.at(0).text.at(0).text, "Seite eins");
    }
}

}  // namespace
