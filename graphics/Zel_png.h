// Saving the back buffer as a PNG picture.
#pragma once

#include <cstdint>
#include <cstdio>

// Writes the back buffer as an 8-bit RGB PNG, top row first. False when the buffer is empty
// or the file cannot be written. The picture is written into a temporary file beside the
// target and renamed over it once whole: a failed write leaves the previous picture of that
// name as it was.
bool Zel_write_back_buffer_png(const char* path);

// The encoder each build has (libpng, or a writer of stored blocks): the picture into an open
// file; false when a write failed.
bool Zel_write_png_stream(std::FILE* file, int width, int height, const uint16_t* pixels);
