// PNG files read back in the tests (libpng's simplified reader).
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

struct decoded_picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // three bytes a pixel, rows top to bottom

    const uint8_t* pixel(int x, int y) const { return &rgb[3 * (static_cast<size_t>(y) * width + x)]; }
};

// A PNG file decoded to 8-bit RGB, or 0 x 0 when it does not decode.
inline decoded_picture decode_png(const std::string& path) {
    decoded_picture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        picture.width = static_cast<int>(image.width);
        picture.height = static_cast<int>(image.height);
        picture.rgb = std::move(pixels);
    }
    png_image_free(&image);
    return picture;
}
