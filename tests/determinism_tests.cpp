// Determinism: a fixed start-up clock and a fixed number of frames always end in the same pool.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include <sys/wait.h>
#include <unistd.h>

#include "core/Zel_randomizer.h"
#include "driver/control.h"
#include "organisms/swimmers.h"
#include "pool/save_load.h"
#include "ui/run_state.h"
#include "world/food.h"
#include "world/pond.h"

namespace {

uint32_t clock_reading() {
    return 1234567;
}

// FNV-1a over the bytes of a value.
template <typename T>
void mix(uint64_t* hash, const T& value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (unsigned char b : bytes) *hash = (*hash ^ b) * 1099511628211ull;
}

// A hash of what decides the pool's future: every living paddlet's state, the food, the pond.
uint64_t pool_hash() {
    uint64_t hash = 14695981039346656037ull;
    for (int s = 0; s < MAX_SWIMMERS; ++s) {
        swimmer_type sw;
        get_swimmer_data(s, &sw);
        if (!sw.alive) continue;
        mix(&hash, s);
        mix(&hash, sw.age);
        mix(&hash, sw.energy);
        mix(&hash, sw.position);
        mix(&hash, sw.velocity);
        mix(&hash, sw.orientation);
        mix(&hash, sw.spin);
        mix(&hash, sw.timer);
        mix(&hash, sw.brain.state);
        mix(&hash, sw.dna);
    }
    for (int f = 0; f < number_of_food_bits(); ++f) mix(&hash, food_bit_position(f));
    mix(&hash, pond_energy_level());
    mix(&hash, Zel_random_state());
    return hash;
}

uint64_t run(int frames) {
    Zel_set_random_state(1);
    set_control_clock_sources({clock_reading, nullptr});
    set_autosave_file_name(nullptr);
    start_without_window();
    for (int i = 0; i < frames; ++i) compute();
    return pool_hash();
}

// FNV-1a of the pool file image the save would write after `frames` frames.
uint64_t saved_pool_hash(int frames) {
    run(frames);
    static uint8_t image[MAX_POOL_FILE_BYTES];
    const size_t length = write_pool_image(get_time(), image, sizeof image);
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < length; ++i) hash = (hash ^ image[i]) * 1099511628211ull;
    return length == 0 ? 0 : hash;
}

// Runs `hash_of(frames)` in a child process, as a program start would, and hands back the
// hash (0 if the child failed): a start-up reads module state that only a new process has fresh.
uint64_t in_new_process(uint64_t (*hash_of)(int), int frames) {
    int channel[2];
    if (pipe(channel) != 0) return 0;
    const pid_t child = fork();
    if (child == 0) {
        const uint64_t hash = hash_of(frames);
        const ssize_t written = write(channel[1], &hash, sizeof hash);
        _exit(written == sizeof hash ? 0 : 1);
    }
    uint64_t hash = 0;
    const ssize_t got = read(channel[0], &hash, sizeof hash);
    close(channel[0]);
    close(channel[1]);
    int status = 0;
    waitpid(child, &status, 0);
    return got == sizeof hash && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? hash : 0;
}

TEST(Determinism, SameClockSameFramesSamePool) {
    const uint64_t first = in_new_process(run, 3000);
    ASSERT_NE(first, 0ull);
    EXPECT_EQ(in_new_process(run, 3000), first);
    const uint64_t one_frame_less = in_new_process(run, 2999);
    ASSERT_NE(one_frame_less, 0ull);
    EXPECT_NE(one_frame_less, first);
}

// Pinned values: a change means a change of how runs unfold. Update them only with changes
// meant to alter the simulation, and say so in the commit.
TEST(Determinism, PinnedSavedPoolAfter3000Frames) {
    const uint64_t hash = in_new_process(saved_pool_hash, 3000);  // the whole saved pool, byte for byte
    EXPECT_EQ(hash, 0xc193303d86a24b5full) << std::hex << hash;
}

TEST(Determinism, PinnedPoolAfter3000Frames) {
    const uint64_t hash = in_new_process(run, 3000);  // the pool state and the generator
    EXPECT_EQ(hash, 0x6a16698ae67bffe2ull) << std::hex << hash;
}

}  // namespace
