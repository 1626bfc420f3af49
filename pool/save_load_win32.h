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

// Why a write through the C runtime failed, by the system's last error: a full disk, a refused
// access or a missing path; no error at all means that the system took fewer bytes than it was
// given, which only a full disk does (Wine's runtime then says "Invalid argument"). Any other
// error keeps the runtime's errno.
// The last error is kept from any earlier failed call: a write clears it first.
int windows_write_error_number(int runtime_error);
void windows_clear_last_error();

// Whether the process with this id still runs.
bool windows_process_runs(long pid);

// Takes the lock file `lock_name` for this process alone (no sharing, deleted when closed),
// waiting while another process holds it; 0 with *handle set, or the error number.
int windows_lock_saves_of(const char* lock_name, void** handle);
// Lets the lock go; the file goes with it.
void windows_unlock_saves(void* handle);
