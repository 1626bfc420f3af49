// PNG encoding through libpng; each 5-bit channel is widened to 8 bits.
#include "graphics/Zel_png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "graphics/Zel_graphics_library.h"

namespace {

uint8_t widen(unsigned five_bits) {
    return static_cast<uint8_t>(five_bits << 3 | five_bits >> 2);
}

// libpng would print its own line before giving up; the caller's line names the file instead.
[[noreturn]] void quiet_png_error(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void quiet_png_warning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp, which runs no destructor: everything that must be released
// (the row, the text chunks) lives outside.
bool write_png(std::FILE* file, int width, int height, const uint16_t* pixels, std::vector<uint8_t>& row,
               std::vector<png_text>& chunks) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quiet_png_error, quiet_png_warning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The texts as iTXt, before the pixels, where readers look first.
    const std::vector<Zel_png_text_type>& texts = Zel_png_texts();
    for (size_t t = 0; t < texts.size(); ++t) {
        chunks[t] = png_text{};
        chunks[t].compression = PNG_ITXT_COMPRESSION_NONE;
        chunks[t].key = const_cast<char*>(texts[t].keyword.c_str());
        chunks[t].text = const_cast<char*>(texts[t].text.c_str());
        chunks[t].itxt_length = texts[t].text.size();
        chunks[t].lang = const_cast<char*>("");
        chunks[t].lang_key = const_cast<char*>("");
    }
    if (!chunks.empty()) png_set_text(png, info, chunks.data(), static_cast<int>(chunks.size()));
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        const uint16_t* source = pixels + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            row[3 * x] = widen(source[x] >> 10 & 31);
            row[3 * x + 1] = widen(source[x] >> 5 & 31);
            row[3 * x + 2] = widen(source[x] & 31);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool Zel_write_png_stream(std::FILE* file, int width, int height, const uint16_t* pixels) {
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    std::vector<png_text> chunks(Zel_png_texts().size());
    return write_png(file, width, height, pixels, row, chunks);
}
