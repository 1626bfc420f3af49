// PNG output of the back buffer without libpng, for builds that have none (Windows): the image
// data goes into the zlib stream as stored, uncompressed deflate blocks. The files are about as
// large as the raw pixels, and any PNG reader reads them. Each 5-bit channel is widened to 8
// bits as in the libpng writer, so both give the same pixels.
#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "graphics/Zel_graphics_library.h"
#include "graphics/Zel_png.h"

namespace {

constexpr size_t STORED_BLOCK_LIMIT = 65535;

uint8_t widen(unsigned five_bits) {
    return static_cast<uint8_t>(five_bits << 3 | five_bits >> 2);
}

std::array<uint32_t, 256> make_crc_table() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

uint32_t crc32_of(const uint8_t* bytes, size_t length) {
    static const std::array<uint32_t, 256> table = make_crc_table();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i) c = table[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

uint32_t adler32_of(const std::vector<uint8_t>& bytes) {
    uint32_t a = 1, b = 0;
    for (uint8_t byte : bytes) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

void put_u32_big_endian(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void put_chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    put_u32_big_endian(out, static_cast<uint32_t>(data.size()));
    const size_t typed_from = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put_u32_big_endian(out, crc32_of(out.data() + typed_from, out.size() - typed_from));
}

// Every row behind filter byte 0 (none), as 8-bit RGB.
std::vector<uint8_t> filtered_rows(int width, int height, const uint16_t* pixels) {
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(height) * (1 + 3 * static_cast<size_t>(width)));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        const uint16_t* source = pixels + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            raw.push_back(widen(source[x] >> 10 & 31));
            raw.push_back(widen(source[x] >> 5 & 31));
            raw.push_back(widen(source[x] & 31));
        }
    }
    return raw;
}

// A zlib stream of stored deflate blocks (no compression).
std::vector<uint8_t> zlib_stored(const std::vector<uint8_t>& raw) {
    std::vector<uint8_t> z = {0x78, 0x01};
    size_t at = 0;
    do {
        const size_t length = std::min(STORED_BLOCK_LIMIT, raw.size() - at);
        const bool last = at + length == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<uint8_t>(length & 0xFF));
        z.push_back(static_cast<uint8_t>(length >> 8));
        z.push_back(static_cast<uint8_t>(~length & 0xFF));
        z.push_back(static_cast<uint8_t>((~length >> 8) & 0xFF));
        z.insert(z.end(), raw.begin() + static_cast<long>(at), raw.begin() + static_cast<long>(at + length));
        at += length;
    } while (at < raw.size());
    put_u32_big_endian(z, adler32_of(raw));
    return z;
}

// keyword, NUL, no compression (flag and method 0), empty language and translated keyword (each
// NUL-ended), then the UTF-8 text.
std::vector<uint8_t> itxt_data(const Zel_png_text_type& t) {
    std::vector<uint8_t> data(t.keyword.begin(), t.keyword.end());
    data.insert(data.end(), {0, 0, 0, 0, 0});
    data.insert(data.end(), t.text.begin(), t.text.end());
    return data;
}

std::vector<uint8_t> png_file_bytes(int width, int height, const uint16_t* pixels) {
    static constexpr uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> out(SIGNATURE, SIGNATURE + 8);
    std::vector<uint8_t> header;
    put_u32_big_endian(header, static_cast<uint32_t>(width));
    put_u32_big_endian(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, filters, no interlace
    put_chunk(out, "IHDR", header);
    for (const Zel_png_text_type& t : Zel_png_texts()) put_chunk(out, "iTXt", itxt_data(t));
    put_chunk(out, "IDAT", zlib_stored(filtered_rows(width, height, pixels)));
    put_chunk(out, "IEND", {});
    return out;
}

}  // namespace

bool Zel_write_png_stream(std::FILE* file, int width, int height, const uint16_t* pixels) {
    const std::vector<uint8_t> bytes = png_file_bytes(width, height, pixels);
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}
