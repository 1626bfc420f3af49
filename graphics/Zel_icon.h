// The program's icon: a paddlet of the part colours swimming in the pond's water, on a rounded
// square. One geometry gives every form of it: RGBA pixels at any size (the window's icon and the
// installed PNGs), an SVG picture, and a Windows .ico file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int ZEL_ICON_MIN_SIZE = 8;
constexpr int ZEL_ICON_MAX_SIZE = 1024;

// The icon as size x size RGBA pixels, rows top to bottom, 8 bits per channel, not
// premultiplied; each pixel's colour and coverage from 4 x 4 samples.
std::vector<uint8_t> Zel_icon_rgba(int size);
// The RGBA pixels as a PNG file's bytes.
std::vector<uint8_t> Zel_icon_png(int size);
// The same geometry as an SVG document.
std::string Zel_icon_svg();
// A Windows icon file holding the icon at each given size (32-bit device-independent bitmaps,
// which every Windows version reads).
std::vector<uint8_t> Zel_icon_ico(const std::vector<int>& sizes);
