/*
 * Turns frames of 4-bit colour numbers into escape strings that draw them as sixel or kitty
 * pictures, and works out where a picture stands and which pixels changed. PlaceImage yields the
 * scale the encoders take. ChangedRect and ChangedTiles compare two frames of equal size and give
 * rectangles in unscaled pixels; CellAlignedRect moves one back to a cell boundary for sixel,
 * while a kitty part can go at any pixel. No state is kept here, but KittyUpdate writes into the
 * image KittyImage sent, so that must come first, at the same scale.
 */
#include "frontend/term/term_image.h"

#include <algorithm>

namespace frontend {

namespace {

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// The kitty protocol takes at most 4096 bytes of base64 per escape sequence.
constexpr std::size_t kKittyChunk = 4096;

void AppendNumber(std::string& out, long n) {
    out += std::to_string(n);
}

// The run of n equal sixels c, with the repeat introducer where it is shorter.
void AppendRun(std::string& out, char c, int n) {
    // Three equal sixels take three bytes either way; from four on "!4c" is shorter than "cccc".
    if (n >= 4) {
        out += '!';
        AppendNumber(out, n);
        out += c;
    } else {
        out.append(static_cast<std::size_t>(n), c);
    }
}

// The part's pixels, each scale x scale, as RGB bytes.
std::string ScaledRgb(const uint8_t* pixels, int width, const PixelRect& part, const uint32_t* rgb,
                      int scale) {
    const int w = part.x1 - part.x0, h = part.y1 - part.y0;
    std::string out;
    out.reserve(static_cast<std::size_t>(w) * h * scale * scale * 3);
    std::string line;
    for (int y = part.y0; y < part.y1; ++y) {
        line.clear();
        for (int x = part.x0; x < part.x1; ++x) {
            const uint32_t c = rgb[pixels[y * width + x] & 0x0F];
            for (int k = 0; k < scale; ++k) {
                line += static_cast<char>(c >> 16);
                line += static_cast<char>((c >> 8) & 0xFF);
                line += static_cast<char>(c & 0xFF);
            }
        }
        // The widened line is built once and repeated, which gives the scaling downwards.
        for (int k = 0; k < scale; ++k) out += line;
    }
    return out;
}

std::string Base64(const std::string& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap round for inputs shorter than two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        // The casts to uint8_t matter where char is signed: a byte of 80h or more would otherwise
        // smear ones over the higher bits.
        const uint32_t v =
            uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
        out += kBase64[v >> 18], out += kBase64[(v >> 12) & 63], out += kBase64[(v >> 6) & 63],
            out += kBase64[v & 63];
    }
    // One byte left gives two digits and "==", two give three digits and "=": the single byte 4Dh
    // becomes "TQ==".
    if (i < bytes.size()) {
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size()) v |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        out += kBase64[v >> 18], out += kBase64[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kBase64[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// A kitty command with its payload split into chunks.
std::string KittyCommand(const std::string& keys, const std::string& payload) {
    // Encoded whole before it is cut; as 4096 is a multiple of 4, no group of four digits is split
    // between chunks.
    const std::string data = Base64(payload);
    std::string out;
    // An empty payload still gives one command, through at == 0. 10000 characters go as 4096, 4096
    // and 1808, with m=1, m=1 and m=0.
    for (std::size_t at = 0; at < data.size() || at == 0; at += kKittyChunk) {
        const bool more = at + kKittyChunk < data.size();
        out += "\x1b_G";
        // Only the first chunk carries the keys; the later ones continue it with m alone.
        if (at == 0) out += keys + ",";
        out += more ? "m=1;" : "m=0;";
        out.append(data, at, std::min(kKittyChunk, data.size() - std::min(at, data.size())));
        out += "\x1b\\";
        if (!more) break;
    }
    return out;
}

}  // namespace

ImagePlacement PlaceImage(int width, int height, int columns, int rows, int cell_width, int cell_height) {
    ImagePlacement p;
    // Sizes may be unknown (zero); the default placement then stands and nothing is divided by
    // zero.
    if (cell_width <= 0 || cell_height <= 0 || width <= 0 || height <= 0) return p;
    const int room_x = columns * cell_width, room_y = (rows - 1) * cell_height;
    // 320 x 200 on 100 x 41 cells of 8 x 16: the room is 800 x 640, the ratios are 2 and 3, so the
    // scale is 2. The picture takes 80 x 25 cells and stands at column 10, row 7.
    p.scale = std::max(1, std::min(room_x / width, room_y / height));
    // Rounded up, as a partly covered cell is taken too.
    const int cells_x = (width * p.scale + cell_width - 1) / cell_width;
    const int cells_y = (height * p.scale + cell_height - 1) / cell_height;
    p.column = std::max(0, (columns - cells_x) / 2);
    p.row = std::max(0, (rows - 1 - cells_y) / 2);
    return p;
}

PixelRect ChangedRect(const uint8_t* before, const uint8_t* after, int width, int height) {
    // Starts inside out, so that the first differing row sets every edge and an untouched
    // rectangle counts as empty.
    PixelRect r{width, height, 0, 0};
    for (int y = 0; y < height; ++y) {
        const uint8_t* a = before + static_cast<std::size_t>(y) * width;
        const uint8_t* b = after + static_cast<std::size_t>(y) * width;
        if (std::equal(a, a + width, b)) continue;
        // Neither scan needs a bound: the row is known to hold a difference, and both stop there
        // at the latest.
        int x = 0;
        while (a[x] == b[x]) ++x;
        int last = width - 1;
        while (a[last] == b[last]) --last;
        r.x0 = std::min(r.x0, x), r.x1 = std::max(r.x1, last + 1);
        r.y0 = std::min(r.y0, y), r.y1 = y + 1;
    }
    // Equal frames give the all-zero rectangle, not the inside-out one, so it compares equal to a
    // default PixelRect.
    if (r.empty()) return {};
    return r;
}

std::vector<PixelRect> ChangedTiles(const uint8_t* before, const uint8_t* after, int width, int height,
                                    int tile) {
    std::vector<PixelRect> out;
    // A step of zero or less would never get the loops to their end.
    if (tile <= 0) return out;
    for (int ty = 0; ty < height; ty += tile) {
        // The lowest row of tiles is cut short where the height is no multiple of tile.
        const int y1 = std::min(height, ty + tile);
        int run = -1;  // where the current run of changed tiles began
        for (int tx = 0; tx <= width; tx += tile) {
            bool changed = false;
            const int x1 = std::min(width, tx + tile);
            for (int y = ty; y < y1 && tx < width && !changed; ++y) {
                const std::size_t at = static_cast<std::size_t>(y) * width;
                changed = !std::equal(before + at + tx, before + at + x1, after + at + tx);
            }
            if (changed && run < 0) run = tx;
            if (!changed && run >= 0) {
                out.push_back({run, ty, std::min(width, tx), y1});
                run = -1;
            }
        }
    }
    return out;
}

PixelRect CellAlignedRect(const PixelRect& changed, int scale, int cell_width, int cell_height, int& column,
                          int& row) {
    // The largest cell boundary at or before the change that falls on a whole pixel.
    auto start = [scale](int at, int cell, int& cells) {
        // Steps back from the cell the change starts in. At scale 2 with cells of 9, pixel 15 lies
        // at 30, in cell 3; 27 is odd, so cell 2 is taken, at 18, which is pixel 9. Cell 0 always
        // divides evenly.
        for (int k = at * scale / cell; k >= 0; --k)
            if (k * cell % scale == 0) {
                cells = k;
                return k * cell / scale;
            }
        cells = 0;
        return 0;
    };
    // The right and bottom edges stay, so the part only grows and still covers the whole change.
    PixelRect r = changed;
    r.x0 = start(changed.x0, cell_width, column);
    r.y0 = start(changed.y0, cell_height, row);
    return r;
}

std::string SixelImage(const uint8_t* pixels, int width, const PixelRect& part, const uint32_t* rgb,
                       int scale) {
    const int w = (part.x1 - part.x0) * scale, h = (part.y1 - part.y0) * scale;
    // The 1 in the second parameter leaves unset dots as they are, which lets the colours of a
    // band be laid over each other.
    std::string out = "\x1bP0;1;0q\"1;1;";
    AppendNumber(out, w);
    out += ';';
    AppendNumber(out, h);
    for (int c = 0; c < 16; ++c) {
        out += '#';
        AppendNumber(out, c);
        out += ";2;";
        // Sixel colours are percentages, rounded here: AAh (170) gives 17127 / 255 = 67.
        AppendNumber(out, ((rgb[c] >> 16) * 100 + 127) / 255);
        out += ';';
        AppendNumber(out, (((rgb[c] >> 8) & 0xFF) * 100 + 127) / 255);
        out += ';';
        AppendNumber(out, ((rgb[c] & 0xFF) * 100 + 127) / 255);
    }
    std::vector<uint8_t> bits(static_cast<std::size_t>(w));
    std::vector<uint8_t> band(static_cast<std::size_t>(w) * 6);
    for (int top = 0; top < h; top += 6) {
        const int rows = std::min(6, h - top);
        // One bit for each colour seen in the band, so that absent colours cost no output.
        uint16_t present = 0;
        for (int r = 0; r < rows; ++r) {
            const uint8_t* src = pixels + static_cast<std::size_t>(part.y0 + (top + r) / scale) * width;
            for (int x = 0; x < w; ++x) {
                const uint8_t c = src[part.x0 + x / scale] & 0x0F;
                band[static_cast<std::size_t>(r * w + x)] = c;
                present = static_cast<uint16_t>(present | (1u << c));
            }
        }
        bool first = true;
        for (int c = 0; c < 16; ++c) {
            if (!(present & (1u << c))) continue;
            for (int x = 0; x < w; ++x) {
                uint8_t b = 0;
                // Only rows of this band are read: in a short last band the rest of the buffer
                // still holds the band before.
                for (int r = 0; r < rows; ++r)
                    if (band[static_cast<std::size_t>(r * w + x)] == c)
                        b = static_cast<uint8_t>(b | (1u << r));
                bits[static_cast<std::size_t>(x)] = b;
            }
            int end = w;  // a colour's trailing empty sixels need not be sent
            while (end > 0 && bits[static_cast<std::size_t>(end - 1)] == 0) --end;
            // '$' goes back to the left edge of the same band for the next colour; '-' below goes
            // on to the next band.
            if (!first) out += '$';
            first = false;
            out += '#';
            AppendNumber(out, c);
            for (int x = 0; x < end;) {
                int n = 1;
                while (x + n < end &&
                       bits[static_cast<std::size_t>(x + n)] == bits[static_cast<std::size_t>(x)])
                    ++n;
                // Bit 0 is the top dot. No dots give '?' (63), all six give '~' (126).
                AppendRun(out, static_cast<char>(63 + bits[static_cast<std::size_t>(x)]), n);
                x += n;
            }
        }
        if (top + 6 < h) out += '-';
    }
    out += "\x1b\\";
    return out;
}

std::string KittyImage(const uint8_t* pixels, int width, int height, const uint32_t* rgb, int scale) {
    // The size is given scaled because the pixels are sent already enlarged. C=1 leaves the cursor
    // where it is, and q=2 keeps the terminal from answering into the key input.
    std::string keys =
        "a=T,i=1,q=2,C=1,f=24,s=" + std::to_string(width * scale) + ",v=" + std::to_string(height * scale);
    return KittyCommand(keys, ScaledRgb(pixels, width, {0, 0, width, height}, rgb, scale));
}

std::string KittyUpdate(const uint8_t* pixels, int width, const PixelRect& part, const uint32_t* rgb,
                        int scale) {
    // Edits frame 1 of image 1 in place; the offset is scaled like the pixels, so the part needs
    // no cell alignment.
    std::string keys = "a=f,i=1,r=1,q=2,f=24,x=" + std::to_string(part.x0 * scale) +
                       ",y=" + std::to_string(part.y0 * scale) +
                       ",s=" + std::to_string((part.x1 - part.x0) * scale) +
                       ",v=" + std::to_string((part.y1 - part.y0) * scale);
    return KittyCommand(keys, ScaledRgb(pixels, width, part, rgb, scale));
}

std::string KittyDeleteAll() {
    // The capital A also has the stored image data freed, so a new KittyImage is needed before the
    // next KittyUpdate.
    return "\x1b_Ga=d,d=A,q=2\x1b\\";
}

}  // namespace frontend
