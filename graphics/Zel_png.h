// Saving the back buffer as a PNG picture.
#pragma once

// Writes the back buffer as an 8-bit RGB PNG, top row first. False when the buffer is empty
// or the file cannot be written; a partly written file is removed.
bool Zel_write_back_buffer_png(const char* path);
