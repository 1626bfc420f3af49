// PNG output of the back buffer for builds without libpng (Windows): stb's image writer chooses
// a filter for each row as libpng does, and zlib deflates the rows (stb's own deflate makes
// files nearly twice as large), so the files come out about as small as the libpng writer's.
// Each 5-bit channel is widened to 8 bits as in the libpng writer, so both give the same pixels.
#include <zlib.h>

#include <cstddef>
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

void append_to_buffer(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(context);
    if (size > 0)
        bytes->insert(bytes->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

void put_u32_big_endian(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// An iTXt chunk: keyword, NUL, no compression (flag and method 0), empty language and translated
// keyword (each NUL-ended), then the UTF-8 text; length, type, data and CRC as every chunk.
std::vector<uint8_t> itxt_chunk(const Zel_png_text_type& t) {
    std::vector<uint8_t> data = {'i', 'T', 'X', 't'};
    data.insert(data.end(), t.keyword.begin(), t.keyword.end());
    data.insert(data.end(), {0, 0, 0, 0, 0});
    data.insert(data.end(), t.text.begin(), t.text.end());
    std::vector<uint8_t> chunk;
    put_u32_big_endian(chunk, static_cast<uint32_t>(data.size() - 4));
    chunk.insert(chunk.end(), data.begin(), data.end());
    put_u32_big_endian(chunk, static_cast<uint32_t>(crc32(0L, data.data(), static_cast<uInt>(data.size()))));
    return chunk;
}

// The signature and IHDR chunk stb writes first: 8 + 25 bytes.
constexpr size_t TEXTS_AT = 8 + 4 + 4 + 13 + 4;

}  // namespace

bool Zel_write_png_stream(std::FILE* file, int width, int height, const uint16_t* pixels) {
    const std::vector<uint8_t> rgb = rgb_rows(width, height, pixels);
    std::vector<uint8_t> bytes;
    const int written =
        stbi_write_png_to_func(append_to_buffer, &bytes, width, height, 3, rgb.data(), 3 * width);
    if (written == 0 || bytes.size() < TEXTS_AT) return false;
    // The texts after the header, where readers look first (stb writes none of its own).
    std::vector<uint8_t> texts;
    for (const Zel_png_text_type& t : Zel_png_texts()) {
        const std::vector<uint8_t> chunk = itxt_chunk(t);
        texts.insert(texts.end(), chunk.begin(), chunk.end());
    }
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(TEXTS_AT), texts.begin(), texts.end());
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}
