// libFuzzer target: arbitrary bytes as the families file beside a pool file. The bytes are given
// that pool's hash and a correct checksum, so that they reach the checks behind those. Whatever
// the reader makes of them, the pool must load, run for some frames, save soundly, and keep a
// lineage table that reads back whole.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_pool.h"
#include "pool/save_load.h"

namespace {

constexpr int FRAMES_AFTER_LOAD = 10;
std::string pool_name;
uint64_t pool_hash = 0;
uint8_t families[MAX_FAMILIES_FILE_BYTES + 8];
families_image_type read_back;

void put_u64(uint8_t* at, uint64_t v) {
    for (int i = 0; i < 8; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

bool write_file(const std::string& name, const uint8_t* bytes, size_t length) {
    FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes, 1, length, file) == length;
    return std::fclose(file) == 0 && written;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    set_up_fuzz_pool();
    start_fuzz_input();
    pool_name = "/tmp/brinemere_fuzz_families_" + std::to_string(::getpid()) + ".brm";
    std::atexit([] {
        ::unlink(pool_name.c_str());
        ::unlink((pool_name + FAMILIES_FILE_SUFFIX).c_str());
    });
    size_t length = 0;
    const uint8_t* image = fuzz_pool_image(start_pool_time(), &length);
    pool_hash = pool_bytes_hash(image, length);
    if (!write_file(pool_name, image, length)) fail("the start pool cannot be written");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    start_fuzz_input();
    const size_t length = size < sizeof families ? size : sizeof families;
    std::memcpy(families, data, length);
    if (length >= families_file_length(0)) {
        put_u64(families + 8, pool_hash);
        put_u64(families + length - 8, pool_bytes_hash(families, length - 8));
    }
    if (!write_file(pool_name + FAMILIES_FILE_SUFFIX, families, length)) return 0;
    uint32_t Time = 0;
    if (!load_pool_file(&Time, pool_name.c_str()).ok()) fail("the start pool no longer loads");
    mark_fuzz_pool_changed();
    compute_fuzz_frames(FRAMES_AFTER_LOAD, &Time);
    require_pool_saves_soundly(Time);
    const size_t table_length = write_families_image(pool_hash, families, sizeof families);
    if (!read_families_image(families, table_length, &read_back))
        fail("the pool's lineage table no longer reads back");
    return 0;
}
