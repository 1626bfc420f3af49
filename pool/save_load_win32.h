// The Windows side of the pool and paddlet files' saves.
#pragma once

#include <cstddef>
#include <cstdint>

// Writes bytes to a new temporary file beside `name`, flushes it to disk and moves it over
// `name` (replacing it, written through to disk). On any failure the temporary file is
// removed and `name` is left as it was.
// Returns 0, or the error number (errno's kind) that best says why it failed.
int write_file_atomically(const char* name, const uint8_t* bytes, size_t length);

// Moves `from` over `to`, replacing it, written through to disk.
bool windows_move_over(const char* from, const char* to);

// Whether the process with this id still runs.
bool windows_process_runs(long pid);

// Takes the lock file `lock_name` for this process alone (no sharing, deleted when closed),
// waiting while another process holds it; 0 with *handle set, or the error number.
int windows_lock_saves_of(const char* lock_name, void** handle);
// Lets the lock go; the file goes with it.
void windows_unlock_saves(void* handle);
