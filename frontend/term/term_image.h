#pragma once
// The graphics screen as a picture in the terminal, through the sixel protocol or the kitty
// graphics protocol, scaled by a whole number. After the first picture only the rectangle
// that changed is sent again.
//
// Sixel is written by this small encoder rather than a general library: the screen has 16
// fixed colours, so the palette is the screen's own and every band is the pixels' colour
// numbers run-length coded, with no colour reduction and no dithering to turn off.
#include <cstdint>
#include <string>
#include <vector>

namespace frontend {

enum class ImageProtocol { kSixel, kKitty };

// A rectangle of pixels, [x0, x1) x [y0, y1).
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool operator==(const PixelRect&) const = default;
};

// Where and how large the picture stands in a terminal of columns x rows cells of
// cell_width x cell_height pixels: the largest whole scale at which width x height fits
// above the last row (a sixel picture on the last row would scroll the screen), at least 1,
// centred on cell boundaries.
struct ImagePlacement {
    int scale = 1;
    int column = 0, row = 0;  // 0-based cell of the picture's top-left corner
};
ImagePlacement PlaceImage(int width, int height, int columns, int rows, int cell_width, int cell_height);

// The rectangle in which two frames of colour numbers differ; empty when they are the same.
PixelRect ChangedRect(const uint8_t* before, const uint8_t* after, int width, int height);

// The changed parts of the frame, tile by tile (tile x tile pixels): each run of changed
// tiles side by side in a row of tiles as one rectangle, so that a step that changes the
// wheel and the tables beside it sends those two and not the whole width between.
std::vector<PixelRect> ChangedTiles(const uint8_t* before, const uint8_t* after, int width, int height,
                                    int tile);

// A part of the frame as sixel data (a complete DCS string) in the colours of rgb (16
// entries 0xRRGGBB), each pixel scale x scale.
std::string SixelImage(const uint8_t* pixels, int width, const PixelRect& part, const uint32_t* rgb,
                       int scale);

// The kitty graphics protocol: the whole frame as image 1 shown at the cursor, and a part of
// it written into that image in place.
std::string KittyImage(const uint8_t* pixels, int width, int height, const uint32_t* rgb, int scale);
std::string KittyUpdate(const uint8_t* pixels, int width, const PixelRect& part, const uint32_t* rgb,
                        int scale);
// Removes every picture of ours.
std::string KittyDeleteAll();

// The part to send again after the change in changed so that it starts on a cell boundary
// of a picture placed at scale with cells of cell_width x cell_height pixels (a sixel picture
// can only start at a cell); the cell offset of its corner from the picture's is set.
PixelRect CellAlignedRect(const PixelRect& changed, int scale, int cell_width, int cell_height, int& column,
                          int& row);

}  // namespace frontend
