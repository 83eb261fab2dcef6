/*
 * Converts between pictures of 0xRRGGBB pixels and PNG data through libpng's simplified API.
 * Encoding happens in memory: one scan over the pixels tries to build a palette, and the result
 * decides between one index byte and three colour bytes per pixel. Writing a file encodes first
 * and opens the file afterwards, so a picture that cannot be encoded leaves an existing file
 * alone. Failures come back as an empty result or false, with a German message in error.
 */
#include "frontend/png.h"

#include <png.h>

#include <cstring>
#include <fstream>
#include <unordered_map>

namespace frontend {

namespace {

// Releases libpng's state of a simplified-API image on every path.
struct PngImage {
    png_image image;
    // libpng wants the structure zeroed and its version set before the first call, which otherwise
    // refuses the image.
    PngImage() {
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
    }
    ~PngImage() { png_image_free(&image); }
    // A copy would release the same libpng state a second time in its destructor.
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;
};

// The encoder trusts width and height for how far it reads, so the pixel count has to match them
// exactly: 640 x 400 needs 256000 pixels. The signs are tested first because a negative size would
// turn huge in the cast.
bool ValidSize(const Image& image) {
    return image.width > 0 && image.height > 0 &&
           image.pixels.size() ==
               static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
}

}  // namespace

std::optional<std::vector<uint8_t>> EncodePng(const Image& image, std::string& error) {
    if (!ValidSize(image)) {
        error = "Bild ohne Pixel oder mit falscher Zahl von Pixeln";
        return std::nullopt;
    }
    // Screens have 16 colours: one index byte per pixel and a palette keep the file small
    // and the encoding fast; anything richer goes out as RGB.
    std::vector<uint32_t> palette;
    std::unordered_map<uint32_t, uint8_t> index_of;
    std::vector<uint8_t> indices(image.pixels.size());
    bool indexed = true;
    // No masked 24-bit colour can equal this value, so the first pixel always goes through the
    // lookup.
    uint32_t last = ~0u;
    uint8_t last_index = 0;
    for (std::size_t i = 0; i < image.pixels.size() && indexed; ++i) {
        const uint32_t rgb = image.pixels[i] & 0xFFFFFF;
        // Screens have long runs of one colour; a repeated pixel reuses the last index without
        // touching the map.
        if (rgb != last) {
            auto it = index_of.find(rgb);
            if (it == index_of.end()) {
                // An index byte reaches 255, so the 257th colour ends the attempt and the
                // half-filled indices go unused.
                if (palette.size() == 256) {
                    indexed = false;
                    break;
                }
                // The index is the palette's size before the push: the first colour gets 0, the
                // second 1.
                it = index_of.emplace(rgb, static_cast<uint8_t>(palette.size())).first;
                palette.push_back(rgb);
            }
            last = rgb, last_index = it->second;
        }
        indices[i] = last_index;
    }

    PngImage png;
    png.image.width = static_cast<png_uint_32>(image.width);
    png.image.height = static_cast<png_uint_32>(image.height);
    std::vector<uint8_t> buffer;
    std::vector<uint8_t> colour_map;
    const void* source = nullptr;
    if (indexed) {
        png.image.format = PNG_FORMAT_RGB_COLORMAP;
        png.image.colormap_entries = static_cast<png_uint_32>(palette.size());
        // The colour map is packed as red, green, blue: 0xAA5500 becomes the bytes AA 55 00.
        for (uint32_t rgb : palette) {
            colour_map.push_back(static_cast<uint8_t>(rgb >> 16));
            colour_map.push_back(static_cast<uint8_t>(rgb >> 8));
            colour_map.push_back(static_cast<uint8_t>(rgb));
        }
        source = indices.data();
    } else {
        png.image.format = PNG_FORMAT_RGB;
        buffer.reserve(image.pixels.size() * 3);
        for (uint32_t rgb : image.pixels) {
            buffer.push_back(static_cast<uint8_t>(rgb >> 16));
            buffer.push_back(static_cast<uint8_t>(rgb >> 8));
            buffer.push_back(static_cast<uint8_t>(rgb));
        }
        source = buffer.data();
    }

    // One pass into a buffer of the largest size the encoder can produce.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png.image);
    std::vector<uint8_t> out(size);
    // The size goes in as the buffer's capacity and comes back as the number of bytes written. Row
    // stride 0 tells libpng that the rows lie packed without gaps.
    if (!png_image_write_to_memory(&png.image, out.data(), &size, 0, source, 0,
                                   indexed ? colour_map.data() : nullptr)) {
        error = std::string("PNG-Kodierung gescheitert: ") + png.image.message;
        return std::nullopt;
    }
    out.resize(size);
    return out;
}

bool WritePng(const std::string& path, const Image& image, std::string& error) {
    const auto bytes = EncodePng(image, error);
    if (!bytes) return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    // Closing flushes the rest, so an error such as a full disk shows in the stream's state only
    // after this.
    file.close();
    if (!file) {
        error = path + " lässt sich nicht schreiben";
        return false;
    }
    return true;
}

std::optional<Image> ReadPng(const std::string& path, std::string& error) {
    PngImage png;
    if (!png_image_begin_read_from_file(&png.image, path.c_str())) {
        error = std::string("PNG ") + path + " nicht lesbar: " + png.image.message;
        return std::nullopt;
    }
    // The format must be set before the buffer is measured, because the size macro depends on it:
    // three bytes per pixel here.
    png.image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png.image));
    if (!png_image_finish_read(&png.image, nullptr, rgb.data(), 0, nullptr)) {
        error = std::string("PNG ") + path + " nicht dekodierbar: " + png.image.message;
        return std::nullopt;
    }
    Image image;
    image.width = static_cast<int>(png.image.width);
    image.height = static_cast<int>(png.image.height);
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    for (std::size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = (uint32_t{rgb[3 * i]} << 16) | (uint32_t{rgb[3 * i + 1]} << 8) | rgb[3 * i + 2];
    return image;
}

}  // namespace frontend
