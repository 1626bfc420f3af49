// The icon's geometry in unit coordinates (x to the right, y downwards, the square 0..1), drawn
// with the palette's own colours: the water and its lighter rim, five parts of the part colours
// joined as a paddlet's body is, and two food bits.
#define ZEL_MODULE "Zel_icon"
#include "graphics/Zel_icon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Zel_assert.h"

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

struct rgb {
    uint8_t r, g, b;
};

// Palette entries: 27 the water, 30 its rim, 8..13 the part colours, 35 the food, 21 near white.
constexpr rgb WATER = {50, 80, 100};
constexpr rgb RIM = {70, 140, 160};
constexpr rgb RED = {200, 60, 60};
constexpr rgb YELLOW = {200, 200, 60};
constexpr rgb GREEN = {60, 200, 60};
constexpr rgb BLUE = {100, 140, 255};
constexpr rgb VIOLET = {140, 100, 240};
constexpr rgb FOOD = {100, 255, 50};
constexpr rgb JOINT = {223, 223, 223};

// Every length is a fraction of the icon's side: the pixel sampler multiplies sample positions
// into this unit square and the SVG scales each length by 256 (0.03 becomes 7.68).
constexpr double MARGIN = 0.03;
constexpr double CORNER = 0.2;
constexpr double RIM_WIDTH = 0.045;
constexpr double PART_WIDTH = 0.085;
constexpr double JOINT_RADIUS = 0.05;
constexpr double FOOD_RADIUS = 0.04;

struct part {
    double x1, y1, x2, y2;
    rgb colour;
};

// The parts meet at (0.40, 0.47) and (0.60, 0.53), the centres of the two joint discs. Where parts
// overlap, a later entry paints over an earlier one, in the sampler and in the SVG alike.
constexpr part PARTS[] = {
    {0.20, 0.62, 0.40, 0.47, RED},   {0.40, 0.47, 0.60, 0.53, YELLOW}, {0.60, 0.53, 0.80, 0.36, BLUE},
    {0.40, 0.47, 0.33, 0.25, GREEN}, {0.60, 0.53, 0.68, 0.77, VIOLET},
};

struct disc {
    double x, y, radius;
    rgb colour;
};

// The discs are painted after every part, so the joints and the food bits lie on top.
constexpr disc DISCS[] = {
    {0.40, 0.47, JOINT_RADIUS, JOINT},
    {0.60, 0.53, JOINT_RADIUS, JOINT},
    {0.78, 0.76, FOOD_RADIUS, FOOD},
    {0.22, 0.28, FOOD_RADIUS, FOOD},
};

// Distance from (x, y) to the rounded square's edge, negative inside.
double rounded_square_distance(double x, double y, double inset) {
    // This is a signed distance to a square with rounded corners, shrunk by margin and inset,
    // whose corner radius shrinks with the inset (never below 0). With inset 0, half = 0.47 and
    // each edge has a straight run of 0.27 from its centre. At (0.97, 0.5), qx = 0.2 and qy =
    // -0.27, so the distance is 0.2 + 0 - 0.2 = 0, on the edge. At the centre it is -0.27 - 0.2 =
    // -0.47.
    const double half = 0.5 - MARGIN - inset;
    const double corner = std::max(0.0, CORNER - inset);
    const double qx = std::fabs(x - 0.5) - (half - corner);
    const double qy = std::fabs(y - 0.5) - (half - corner);
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return outside + std::min(std::max(qx, qy), 0.0) - corner;
}

double segment_distance(double x, double y, const part& p) {
    const double dx = p.x2 - p.x1, dy = p.y2 - p.y1;
    // The projection is clamped to 0..1, so a point beyond either end measures to that endpoint.
    // This gives round ends that match the SVG's round line caps.
    const double along = std::clamp(((x - p.x1) * dx + (y - p.y1) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(x - (p.x1 + along * dx), y - (p.y1 + along * dy));
}

// The colour at one sample point, and whether it lies on the icon at all.
bool colour_at(double x, double y, rgb* colour) {
    // A sample outside the outer square is not on the icon. A pixel with no covered sample stays
    // fully transparent.
    if (rounded_square_distance(x, y, 0.0) > 0.0) return false;
    *colour = rounded_square_distance(x, y, RIM_WIDTH) > 0.0 ? RIM : WATER;
    for (const part& p : PARTS)
        if (segment_distance(x, y, p) <= PART_WIDTH / 2) *colour = p.colour;
    for (const disc& d : DISCS)
        if (std::hypot(x - d.x, y - d.y) <= d.radius) *colour = d.colour;
    return true;
}

// Low byte first, as .ico files store their numbers.
void put_u16(std::vector<uint8_t>& out, unsigned value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>(value >> 8 & 0xFF));
}

// The low half goes first, which makes the whole value little-endian.
void put_u32(std::vector<uint8_t>& out, uint32_t value) {
    put_u16(out, value & 0xFFFF);
    put_u16(out, value >> 16);
}

std::string hex(rgb c) {
    char text[8];
    // "#rrggbb" takes 7 characters plus the terminating NUL, which fits the 8-byte buffer.
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

std::string number(double value) {
    char text[32];
    // Unit lengths become viewBox units of the 256-unit SVG; PART_WIDTH 0.085 prints as 21.76.
    std::snprintf(text, sizeof text, "%.4g", value * 256);
    return text;
}

// A 32-bit bitmap as an .ico entry stores it: the header with twice the height (colour and
// mask), rows bottom to top in BGRA, then the one-bit mask (all 0: the alpha decides).
std::vector<uint8_t> ico_bitmap(int size) {
    const std::vector<uint8_t> rgba = Zel_icon_rgba(size);
    std::vector<uint8_t> out;
    // 40 is the size of the bitmap info header that starts the entry.
    put_u32(out, 40);
    put_u32(out, static_cast<uint32_t>(size));
    // The height field covers the colour rows and the mask rows together, so it is doubled.
    put_u32(out, static_cast<uint32_t>(2 * size));
    put_u16(out, 1);
    put_u16(out, 32);
    // Six zero fields: compression, image size, both resolutions and both colour counts.
    for (int i = 0; i < 6; ++i) put_u32(out, 0);
    // Bitmap rows run bottom to top, so the top-down RGBA rows are read in reverse order.
    for (int y = size - 1; y >= 0; --y) {
        for (int x = 0; x < size; ++x) {
            const uint8_t* p = &rgba[(static_cast<size_t>(y) * size + x) * 4];
            // The channels are reordered from RGBA to BGRA.
            out.insert(out.end(), {p[2], p[1], p[0], p[3]});
        }
    }
    // Each mask row holds one bit per pixel, padded to whole 32-bit words. Size 16 gives 4 bytes
    // per row and size 48 gives 8.
    const size_t mask_row = static_cast<size_t>((size + 31) / 32) * 4;
    out.insert(out.end(), mask_row * size, 0);
    return out;
}

void append_bytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::vector<uint8_t> Zel_icon_png(int size) {
    const std::vector<uint8_t> rgba = Zel_icon_rgba(size);
    std::vector<uint8_t> png;
    // The compression level is a library-wide setting of stb, so it is set again before every
    // write.
    stbi_write_png_compression_level = 9;
    const int written = stbi_write_png_to_func(append_bytes, &png, size, size, 4, rgba.data(), 4 * size);
    ZEL_ASSERT(written != 0);
    return png;
}

std::vector<uint8_t> Zel_icon_rgba(int size) {
    // The size must lie within ZEL_ICON_MIN_SIZE..ZEL_ICON_MAX_SIZE.
    ZEL_ASSERT(size >= ZEL_ICON_MIN_SIZE && size <= ZEL_ICON_MAX_SIZE);
    constexpr int SAMPLES = 4;
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int covered = 0, r = 0, g = 0, b = 0;
            for (int sy = 0; sy < SAMPLES; ++sy) {
                for (int sx = 0; sx < SAMPLES; ++sx) {
                    rgb c{};
                    // Sample centres sit at quarter-pixel steps offset by 1/8. For size 16 and
                    // pixel column 0, the first sample lies at 0.125 / 16 ≈ 0.0078 in unit
                    // coordinates.
                    if (!colour_at((x + (sx + 0.5) / SAMPLES) / size, (y + (sy + 0.5) / SAMPLES) / size, &c))
                        continue;
                    ++covered;
                    r += c.r, g += c.g, b += c.b;
                }
            }
            uint8_t* out = &rgba[(static_cast<size_t>(y) * size + x) * 4];
            // The vector starts zeroed, so a skipped pixel stays transparent black.
            if (covered == 0) continue;
            // Colours are averaged over the covered samples only, so an edge pixel keeps its full
            // colour. Its coverage goes into alpha instead, which is why the result is not
            // premultiplied.
            out[0] = static_cast<uint8_t>(r / covered);
            out[1] = static_cast<uint8_t>(g / covered);
            out[2] = static_cast<uint8_t>(b / covered);
            // Coverage becomes alpha: 8 of 16 samples gives 8 × 255 / 16 = 127.
            out[3] = static_cast<uint8_t>(covered * 255 / (SAMPLES * SAMPLES));
        }
    }
    return rgba;
}

std::string Zel_icon_svg() {
    const double side = 1.0 - 2 * MARGIN;
    std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n";
    svg += "  <title>Brinemere</title>\n";
    // The outer rectangle is filled with the rim colour. The inner rectangle, inset by RIM_WIDTH
    // with its corner reduced to match, then covers all of it but the rim band with water, as
    // colour_at decides.
    svg += "  <rect x=\"" + number(MARGIN) + "\" y=\"" + number(MARGIN) + "\" width=\"" + number(side) +
           "\" height=\"" + number(side) + "\" rx=\"" + number(CORNER) + "\" fill=\"" + hex(RIM) + "\"/>\n";
    const double inner = side - 2 * RIM_WIDTH;
    svg += "  <rect x=\"" + number(MARGIN + RIM_WIDTH) + "\" y=\"" + number(MARGIN + RIM_WIDTH) +
           "\" width=\"" + number(inner) + "\" height=\"" + number(inner) + "\" rx=\"" +
           number(CORNER - RIM_WIDTH) + "\" fill=\"" + hex(WATER) + "\"/>\n";
    for (const part& p : PARTS) {
        // A stroke of width PART_WIDTH reaches PART_WIDTH / 2 on each side, the same test the
        // sampler applies.
        svg += "  <line x1=\"" + number(p.x1) + "\" y1=\"" + number(p.y1) + "\" x2=\"" + number(p.x2) +
               "\" y2=\"" + number(p.y2) + "\" stroke=\"" + hex(p.colour) + "\" stroke-width=\"" +
               number(PART_WIDTH) + "\" stroke-linecap=\"round\"/>\n";
    }
    for (const disc& d : DISCS) {
        svg += "  <circle cx=\"" + number(d.x) + "\" cy=\"" + number(d.y) + "\" r=\"" + number(d.radius) +
               "\" fill=\"" + hex(d.colour) + "\"/>\n";
    }
    svg += "</svg>\n";
    return svg;
}

std::vector<uint8_t> Zel_icon_ico(const std::vector<int>& sizes) {
    std::vector<std::vector<uint8_t>> images;
    // All images are encoded first, because each directory entry needs its image's byte size and
    // offset.
    for (int size : sizes) images.push_back(ico_bitmap(size));
    std::vector<uint8_t> out;
    // Reserved 0, type 1 (icon), then the number of images.
    put_u16(out, 0);
    put_u16(out, 1);
    put_u16(out, static_cast<unsigned>(sizes.size()));
    // The images follow the 6-byte header and the 16-byte directory entries: with two sizes, the
    // first image starts at 38.
    uint32_t offset = static_cast<uint32_t>(6 + 16 * sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        // The one-byte side field writes 0 for any size of 256 or more.
        const uint8_t side = sizes[i] >= 256 ? 0 : static_cast<uint8_t>(sizes[i]);  // 0 stands for 256
        // Width, height, a colour count of 0 and a reserved byte.
        out.insert(out.end(), {side, side, 0, 0});
        put_u16(out, 1);
        put_u16(out, 32);
        put_u32(out, static_cast<uint32_t>(images[i].size()));
        put_u32(out, offset);
        offset += static_cast<uint32_t>(images[i].size());
    }
    for (const auto& image : images) out.insert(out.end(), image.begin(), image.end());
    return out;
}
