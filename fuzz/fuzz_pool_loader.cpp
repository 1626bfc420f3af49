// libFuzzer target: arbitrary bytes as a pool file. A refused file must leave the pool exactly
// as it was; an accepted one must run for some frames and save to a file that loads again.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_pool.h"
#include "pool/save_load.h"

namespace {
constexpr int FRAMES_AFTER_LOAD = 10;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    set_up_fuzz_pool();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    start_fuzz_input();
    uint32_t Time = start_pool_time();
    if (read_pool_image(data, size, &Time) != FileResultOK) {
        require_start_pool_unchanged(Time);
        return 0;
    }
    mark_fuzz_pool_changed();
    compute_fuzz_frames(FRAMES_AFTER_LOAD, &Time);
    require_pool_saves_soundly(Time);
    return 0;
}
