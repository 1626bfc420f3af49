// Shared by the fuzz targets and the seed maker: a small running pool that inputs are loaded
// into, the frames computed after a load, and the checks that turn a quiet fault into a crash.
#pragma once

#include <cstddef>
#include <cstdint>

// Reports a broken expectation and stops with a trap, which the fuzzer records as a finding.
[[noreturn]] void fail(const char* what);
// Sets up every module once and keeps a small start pool (30 paddlets, 100 food bits) as an image.
void set_up_fuzz_pool();
// Before each input: the start pool (if the last input changed it) and a fixed random state.
void start_fuzz_input();
// After an input that was loaded: the next input starts from the start pool again.
void mark_fuzz_pool_changed();
// Traps unless the running pool and the clock are still exactly the start pool's.
void require_start_pool_unchanged(uint32_t Time);
// The start pool's clock.
uint32_t start_pool_time();
// Frames as the driver computes them, then every tracking style once (group searches, champions).
void compute_fuzz_frames(int frames, uint32_t* Time);
// Traps unless the running pool saves to an image that its own loader accepts.
void require_pool_saves_soundly(uint32_t Time);
// The running pool as a pool image, in a buffer owned by this file.
const uint8_t* fuzz_pool_image(uint32_t Time, size_t* length);
