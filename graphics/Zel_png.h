// Saving the back buffer as a PNG picture.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// A text chunk every picture written from now on carries (iTXt: a Latin-1 keyword of 1..79
// characters, UTF-8 text, uncompressed), saying what made it.
struct Zel_png_text_type {
    std::string keyword;
    std::string text;
};

// The text chunks of the pictures written from now on (none unless set).
void Zel_set_png_texts(const std::vector<Zel_png_text_type>& texts);
const std::vector<Zel_png_text_type>& Zel_png_texts();

// Writes the back buffer as an 8-bit RGB PNG, top row first. False when the buffer is empty
// or the file cannot be written. The picture is written into a temporary file beside the
// target and renamed over it once whole: a failed write leaves the previous picture of that
// name as it was.
bool Zel_write_back_buffer_png(const char* path);

// The encoder each build has (libpng, or a writer of stored blocks): the picture into an open
// file; false when a write failed.
bool Zel_write_png_stream(std::FILE* file, int width, int height, const uint16_t* pixels);
