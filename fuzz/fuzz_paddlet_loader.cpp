// libFuzzer target: arbitrary bytes as a paddlet file, loaded through the population's own
// load_swimmer. Any 1000 bytes are a genome: the newborn, a clone of it and the pool must then
// run for some frames and save soundly; any other length must be refused with the pool unchanged.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_pool.h"
#include "organisms/swimmers.h"
#include "pool/save_load.h"

namespace {
constexpr int FRAMES_AFTER_LOAD = 10;
std::string file_name;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    set_up_fuzz_pool();
    file_name = "/tmp/brinemere_fuzz_paddlet_" + std::to_string(::getpid()) + ".dna";
    std::atexit([] { ::unlink(file_name.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    start_fuzz_input();
    FILE* file = std::fopen(file_name.c_str(), "wb");
    if (file == nullptr) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    uint32_t Time = start_pool_time();
    const paddlet_load_outcome loaded = load_swimmer(file_name.c_str(), {120.0f, -80.0f});
    const int slot = loaded.slot;
    if (!loaded.ok()) {
        require_start_pool_unchanged(Time);
        return 0;
    }
    mark_fuzz_pool_changed();
    clone_swimmer(slot);
    compute_fuzz_frames(FRAMES_AFTER_LOAD, &Time);
    require_pool_saves_soundly(Time);
    return 0;
}
