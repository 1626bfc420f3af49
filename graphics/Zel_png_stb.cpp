// PNG output of the back buffer for builds without libpng (Windows): stb's image writer chooses
// a filter for each row as libpng does, and zlib deflates the rows (stb's own deflate makes
// files nearly twice as large), so the files come out about as small as the libpng writer's.
// Each 5-bit channel is widened to 8 bits as in the libpng writer, so both give the same pixels.
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "graphics/Zel_png.h"

namespace {

// The deflate level of zlib's default, which libpng uses too.
constexpr int DEFLATE_LEVEL = 6;

// stb's hook for the image data's zlib stream: a buffer stb releases with free().
unsigned char* zlib_compress(unsigned char* data, int data_length, int* out_length, int) {
    uLongf length = compressBound(static_cast<uLong>(data_length));
    auto* out = static_cast<unsigned char*>(std::malloc(length));
    if (out == nullptr) return nullptr;
    if (compress2(out, &length, data, static_cast<uLong>(data_length), DEFLATE_LEVEL) != Z_OK) {
        std::free(out);
        return nullptr;
    }
    *out_length = static_cast<int>(length);
    return out;
}

}  // namespace

#define STBIW_ZLIB_COMPRESS zlib_compress
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

uint8_t widen(unsigned five_bits) {
    return static_cast<uint8_t>(five_bits << 3 | five_bits >> 2);
}

std::vector<uint8_t> rgb_rows(int width, int height, const uint16_t* pixels) {
    std::vector<uint8_t> rgb;
    rgb.reserve(static_cast<size_t>(height) * 3 * static_cast<size_t>(width));
    for (size_t i = 0; i < static_cast<size_t>(height) * static_cast<size_t>(width); ++i) {
        rgb.push_back(widen(pixels[i] >> 10 & 31));
        rgb.push_back(widen(pixels[i] >> 5 & 31));
        rgb.push_back(widen(pixels[i] & 31));
    }
    return rgb;
}

struct stream_writer {
    std::FILE* file;
    bool failed;
};

void write_to_stream(void* context, void* data, int size) {
    auto* writer = static_cast<stream_writer*>(context);
    if (size > 0 &&
        std::fwrite(data, 1, static_cast<size_t>(size), writer->file) != static_cast<size_t>(size))
        writer->failed = true;
}

}  // namespace

bool Zel_write_png_stream(std::FILE* file, int width, int height, const uint16_t* pixels) {
    const std::vector<uint8_t> rgb = rgb_rows(width, height, pixels);
    stream_writer writer{file, false};
    const int written =
        stbi_write_png_to_func(write_to_stream, &writer, width, height, 3, rgb.data(), 3 * width);
    return written != 0 && !writer.failed;
}
