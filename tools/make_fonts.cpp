// Build-time tool: reads two PSF console fonts and writes a C++ source defining
// platform::Font8x16() (the text screen's code page 437 font) and platform::Font8x8()
// (the graphics text font), so no font data lives in the repository.
//
//   make_fonts FONT8x16.psf.gz FONT8x8.psf.gz OUTPUT.cpp
//
// The 8 x 16 font is mapped code by code through its Unicode table. The 8 x 8 font has
// no table and is laid out by code page 865, which differs from 437 in three codes; those
// three glyphs are drawn here.
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "util/cp437.h"

namespace {

struct PsfFont {
    int glyphs = 0, height = 0, width = 0, bytes_per_glyph = 0;
    std::vector<uint8_t> bitmaps;
    std::map<char32_t, int> glyph_of;  // single code points of the Unicode table
};

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "make_fonts: %s\n", message.c_str());
    std::exit(1);
}

std::vector<uint8_t> ReadGzip(const std::string& path) {
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) Fail("cannot open font " + path + " (install the console-data package)");
    std::vector<uint8_t> data;
    std::array<uint8_t, 16384> chunk;
    int n;
    while ((n = gzread(f, chunk.data(), chunk.size())) > 0)
        data.insert(data.end(), chunk.begin(), chunk.begin() + n);
    const bool failed = n < 0;
    gzclose(f);
    if (failed) Fail("cannot decompress font " + path);
    return data;
}

uint32_t Le32(const std::vector<uint8_t>& d, std::size_t at) {
    return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}

PsfFont ParsePsf(const std::string& path) {
    const std::vector<uint8_t> d = ReadGzip(path);
    PsfFont font;
    std::size_t pos = 0;
    bool has_table = false, utf8_table = false;
    if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
        font.glyphs = (d[2] & 0x01) ? 512 : 256;
        has_table = (d[2] & 0x06) != 0;
        font.height = font.bytes_per_glyph = d[3];
        font.width = 8;
        pos = 4;
    } else if (d.size() >= 32 && Le32(d, 0) == 0x864ab572u) {
        has_table = (Le32(d, 12) & 1) != 0;
        utf8_table = true;
        font.glyphs = static_cast<int>(Le32(d, 16));
        font.bytes_per_glyph = static_cast<int>(Le32(d, 20));
        font.height = static_cast<int>(Le32(d, 24));
        font.width = static_cast<int>(Le32(d, 28));
        pos = Le32(d, 8);
        if (font.glyphs <= 0 || font.glyphs > 65536 || font.bytes_per_glyph <= 0 ||
            font.bytes_per_glyph > 4096)
            Fail(path + ": implausible PSF2 header");
        // The glyphs are copied by their rows, so the stored size must be what the rows take.
        if (font.width <= 0 || font.height <= 0 ||
            static_cast<int64_t>(font.height) * ((font.width + 7) / 8) != font.bytes_per_glyph)
            Fail(path + ": PSF2 glyph size does not match its width and height");
    } else {
        Fail(path + ": not a PSF font");
    }
    const std::size_t bitmap_bytes = static_cast<std::size_t>(font.glyphs) * font.bytes_per_glyph;
    if (pos + bitmap_bytes > d.size()) Fail(path + ": truncated glyph data");
    font.bitmaps.assign(d.begin() + pos, d.begin() + pos + bitmap_bytes);
    pos += bitmap_bytes;
    if (!has_table) return font;

    // Each glyph's entry lists the code points it shows, then sequences (which we skip)
    // after a start marker, and ends with a terminator.
    for (int glyph = 0; glyph < font.glyphs && pos < d.size(); ++glyph) {
        bool in_sequence = false;
        if (utf8_table) {
            std::string entry;
            while (pos < d.size() && d[pos] != 0xFF) {
                if (d[pos] == 0xFE) {
                    in_sequence = true;
                    ++pos;
                    continue;
                }
                if (!in_sequence) entry.push_back(static_cast<char>(d[pos]));
                ++pos;
            }
            ++pos;
            for (std::size_t i = 0; i < entry.size();)
                font.glyph_of.emplace(util::DecodeUtf8(entry, i), glyph);
        } else {
            while (pos + 1 < d.size()) {
                const uint16_t u = static_cast<uint16_t>(d[pos] | d[pos + 1] << 8);
                pos += 2;
                if (u == 0xFFFF) break;
                if (u == 0xFFFE)
                    in_sequence = true;
                else if (!in_sequence)
                    font.glyph_of.emplace(u, glyph);
            }
        }
    }
    return font;
}

// Codes that show nothing on the PC: NUL, blank and the no-break space.
bool IsBlankCode(int code) {
    return code == 0 || code == 32 || code == 255;
}

std::vector<uint8_t> MapFont8x16(const PsfFont& font, const std::string& path) {
    if (font.width != 8 || font.height != 16) Fail(path + ": expected an 8 x 16 font");
    if (font.glyph_of.empty()) Fail(path + ": the font has no Unicode table");
    std::vector<uint8_t> out(256 * 16, 0);
    std::string missing;
    for (int code = 0; code < 256; ++code) {
        if (IsBlankCode(code)) continue;
        const auto it = font.glyph_of.find(util::Cp437ToUnicode(static_cast<uint8_t>(code)));
        if (it == font.glyph_of.end()) {
            missing += ' ';
            missing += std::to_string(code);
            continue;
        }
        std::copy_n(font.bitmaps.begin() + it->second * font.bytes_per_glyph, 16, out.begin() + code * 16);
    }
    if (!missing.empty()) Fail(path + ": no glyph for code page 437 codes" + missing);
    return out;
}

uint8_t Mirror(uint8_t row) {
    uint8_t m = 0;
    for (int b = 0; b < 8; ++b)
        if (row & (1 << b)) m |= static_cast<uint8_t>(0x80 >> b);
    return m;
}

std::vector<uint8_t> MapFont8x8(const PsfFont& font, const std::string& path) {
    if (font.width != 8 || font.height != 8 || font.glyphs < 256)
        Fail(path + ": expected an 8 x 8 font of 256 glyphs");
    std::vector<uint8_t> out(font.bitmaps.begin(), font.bitmaps.begin() + 256 * 8);
    // Code page 865 shows o and O with stroke and the currency sign where 437 has the cent
    // sign, the yen sign and the right guillemet; drawn in the font's two-pixel stroke.
    constexpr std::array<uint8_t, 8> kCent = {0x10, 0x7C, 0xD6, 0xD0, 0xD6, 0x7C, 0x10, 0x00};
    constexpr std::array<uint8_t, 8> kYen = {0x66, 0x66, 0x3C, 0x7E, 0x18, 0x7E, 0x18, 0x00};
    std::copy(kCent.begin(), kCent.end(), out.begin() + 155 * 8);
    std::copy(kYen.begin(), kYen.end(), out.begin() + 157 * 8);
    for (int row = 0; row < 8; ++row) out[175 * 8 + row] = Mirror(out[174 * 8 + row]);  // » is « mirrored
    for (int code = 0; code < 256; ++code)
        if (IsBlankCode(code)) std::fill_n(out.begin() + code * 8, 8, 0);
    return out;
}

void WriteArray(std::ofstream& out, const char* name, const std::vector<uint8_t>& bytes, int per_glyph) {
    out << "const uint8_t* " << name << "() {\n    static constexpr uint8_t kGlyphs[" << bytes.size()
        << "] = {\n";
    for (std::size_t code = 0; code * per_glyph < bytes.size(); ++code) {
        out << "       ";
        for (int i = 0; i < per_glyph; ++i) {
            char hex[8];
            std::snprintf(hex, sizeof hex, " 0x%02X,", bytes[code * per_glyph + i]);
            out << hex;
        }
        out << "  // " << code << "\n";
    }
    out << "    };\n    return kGlyphs;\n}\n\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) Fail("usage: make_fonts FONT8x16.psf.gz FONT8x8.psf.gz OUTPUT.cpp");
    const std::vector<uint8_t> f16 = MapFont8x16(ParsePsf(argv[1]), argv[1]);
    const std::vector<uint8_t> f8 = MapFont8x8(ParsePsf(argv[2]), argv[2]);
    const std::string tmp = std::string(argv[3]) + ".tmp";
    {
        std::ofstream out(tmp);
        out << "// Generated at build time by make_fonts from " << argv[1] << " and " << argv[2] << ".\n"
            << "#include \"platform/pc.h\"\n\nnamespace platform {\n\n";
        WriteArray(out, "Font8x16", f16, 16);
        WriteArray(out, "Font8x8", f8, 8);
        out << "}  // namespace platform\n";
        if (!out) Fail("cannot write " + tmp);
    }
    if (std::rename(tmp.c_str(), argv[3]) != 0) Fail(std::string("cannot write ") + argv[3]);
    return 0;
}
