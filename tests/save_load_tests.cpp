// Pool and paddlet files: byte layout, round trips, refusal of damaged files with the pool
// unchanged, atomic saves that keep the old file, and setting a damaged autosave aside.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/Zel_randomizer.h"
#include "driver/control.h"
#include "file_test_support.h"
#include "graphics/Zel_graphics_library.h"
#include "organisms/swimmers.h"
#include "pool/microscope.h"
#include "pool/save_load.h"
#include "pool/stats.h"
#include "test_support.h"
#include "ui/interface.h"
#include "ui/run_state.h"
#include "world/food.h"
#include "world/pond.h"

namespace {

namespace fs = std::filesystem;

// The test binary links with --wrap=rename: while renames_fail is set, every rename the file
// layer asks for fails as on a file system that refuses it; when renames_before_kill reaches 0,
// the process ends on the spot at its next rename, as under kill -9.
// When renames_before_failure reaches 0, that one rename fails.
bool renames_fail = false;
// Countdown to a simulated kill: -1 leaves renames alone, 0 ends the process at the next rename,
// and a positive value counts down by one per rename. For example, 2 lets two renames through and
// ends the process on the third; save_killed_before_rename sets it only inside a forked child.
int renames_before_kill = -1;
// Countdown to a single failed rename, counted the same way: with 2, the first two renames go
// through, the third fails, and the counter then stays at -1, so every later rename works again.
// Tests set it back to -1 themselves once their save returns.
int renames_before_failure = -1;
// The real C library rename. Under the linker's --wrap option, calls to rename land in
// __wrap_rename, and this name reaches the one underneath.
extern "C" int __real_rename(const char* from, const char* to);
extern "C" int __wrap_rename(const char* from, const char* to) {
    // _exit skips atexit handlers and stdio flushing, so the file layer is stopped mid-save with
    // whatever it had written so far, as under kill -9.
    if (renames_before_kill == 0) _exit(0);
    if (renames_before_kill > 0) --renames_before_kill;
    // Read the failure flag before the decrement so that a counter of 0 fails exactly this call.
    // The counter then drops to -1 and never fails again.
    const bool this_one_fails = renames_before_failure == 0;
    if (renames_before_failure >= 0) --renames_before_failure;
    if (!renames_fail && !this_one_fails) return __real_rename(from, to);
    // EROFS is the error a read-only file system gives; the failed-last-rename test expects its
    // strerror text inside the notice.
    errno = EROFS;
    return -1;
}

// Saves in a child process that is killed just before its rename number `renames` (from 0).
void save_killed_before_rename(int renames, uint32_t Time, const std::string& name) {
    // The save runs in a forked child so that the _exit inside __wrap_rename ends only the child.
    // The parent's pool and counters stay untouched for the checks that follow.
    const pid_t child = fork();
    if (child == 0) {
        // Set only in the child's copy of memory; the parent's renames_before_kill stays -1.
        renames_before_kill = renames;
        (void)save_pool_file(Time, name.c_str());  // killed before it returns
        // Reached only if the save makes fewer renames than `renames` allows, for example when the
        // last entry of a kill list exceeds the renames a save makes.
        _exit(0);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    // Waiting for the child makes sure it has stopped before the parent reads the files it left;
    // the exit status is not checked.
    ASSERT_EQ(waitpid(child, &status, 0), child);
}

// The id of a process that has ended.
pid_t ended_process() {
    const pid_t child = fork();
    // The child exits at once. The waitpid below reaps it, so the returned id names a process that
    // is over when the caller uses it in a temporary file name.
    if (child == 0) _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

uint32_t u32_at(const bytes_type& b, size_t at) {
    // Reads four bytes as a little-endian 32-bit value. The top byte is cast to uint32_t before
    // the 24-bit shift so a byte of 0x80 or more is not shifted into the sign bit of an int; the
    // lower bytes fit in an int either way.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

uint64_t u64_at(const bytes_type& b, size_t at) {
    return u32_at(b, at) | (static_cast<uint64_t>(u32_at(b, at + 4)) << 32);
}

void put_u32(bytes_type& b, size_t at, uint32_t v) {
    // Writes the value low byte first, the same little-endian order u32_at reads; the four bytes
    // from `at` must already exist in b.
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

void put_f32(bytes_type& b, size_t at, float v) {
    // The float's IEEE bit pattern, stored as a little-endian u32, for damage cases that plant
    // floats such as 1.5 or -0.5.
    put_u32(b, at, std::bit_cast<uint32_t>(v));
}

void put_f64(bytes_type& b, size_t at, double v) {
    // A double is stored as two little-endian halves, low word first, matching u64_at. For
    // example, the walls' coordinates are planted this way.
    const uint64_t bits = std::bit_cast<uint64_t>(v);
    put_u32(b, at, static_cast<uint32_t>(bits));
    put_u32(b, at + 4, static_cast<uint32_t>(bits >> 32));
}

// The running pool as a file would hold it.
bytes_type pool_image(uint32_t Time) {
    // One buffer of the largest pool file size is reused by every call; write_pool_image reports
    // how many bytes it filled, and only those are copied out.
    static bytes_type buffer(MAX_POOL_FILE_BYTES);
    const size_t length = write_pool_image(Time, buffer.data(), buffer.size());
    return bytes_type(buffer.begin(), buffer.begin() + static_cast<long>(length));
}

// Keeps only the given slots alive.
void keep_only(std::initializer_list<int> slots) {
    // Walks every slot and kills each living one not listed. The listed slots keep their numbers,
    // so a later save must pack them itself.
    for (int s = 0; s < MAX_SWIMMERS; ++s) {
        if (!get_swimmer_alive(s)) continue;
        bool keep = false;
        for (int k : slots) keep = keep || k == s;
        if (!keep) kill_swimmer(s);
    }
}

class SaveLoadTest : public ::testing::Test {
   protected:
    void SetUp() override {
        // Each test gets its own empty temporary folder and a freshly started world; the assertion
        // stops the test before any file path is built from an empty folder.
        folder = make_temporary_folder("brinemere_files");
        ASSERT_FALSE(folder.empty());
        start_file_test_world();
        // The microscope style is set to a known value before each test, so the file layout test
        // can see its own change to another style.
        set_microscope_autotracking_style(MicroscopeAutotrackingStyleActivity);
    }
    // Removing the folder also removes pool files, families files and any temporaries a test left
    // behind.
    void TearDown() override { fs::remove_all(folder); }

    std::string path(const char* name) const { return (folder / name).string(); }

    fs::path folder;
};

TEST_F(SaveLoadTest, FieldsSitAtTheirOffsetsInLittleEndianOrder) {
    // One paddlet in slot 0 and one food bit make every offset below fixed. The image is 16 header
    // bytes, 4016 for the paddlet, 4 for the food count and 20 for the bit, then 176 for the pond,
    // 32044 for the statistics and 60 for the microscope: 36336 bytes in all.
    keep_only({0});
    swimmer_type sw;
    get_swimmer_data(0, &sw);
    sw.age = 0x01020304;
    sw.energy = 12.5f;
    sw.dna.gene[0] = 0xAB;
    sw.whip.length = 3.25f;
    sw.part[2].length = 7.5f;
    sw.part[2].muscle.amp = -4.0f;
    sw.part[2].old_end.y = 99.0f;
    sw.brain.chosen_food_bit = 1234;
    sw.brain.visible_neighbor[19] = -7;
    sw.brain.focus_direction.y = 0.5f;
    sw.diet = DIET_CARNIVOROUS;
    set_swimmer_data(0, &sw);
    set_food_bit_count(1);
    // The bit is given a velocity of 9, 9, yet the table below expects 0 in both velocity fields
    // of the file.
    food_bit_type bit{5, {1.5f, -2.5f}, {9.0f, 9.0f}};
    set_food_data(0, &bit);
    pond_type pond;
    get_pond_data_for_saving_file(&pond);
    pond.energy_level = 777.0f;
    pond.cursor_dab.clock = 0xBEEF;
    pond.obstacle_2.grab_part = ObstacleGrabPartTop;
    set_pond_data(&pond);
    statistics_type stats{};
    get_stats_data_for_saving_file(&stats);
    stats.counter = 42;
    stats.food_count[1] = 321;
    stats.total_energy[999] = 2.0f;
    set_stats_data(&stats);
    set_microscope_autotracking_style(MicroscopeAutotrackingStyleMostEfficient);
    set_attraction_criterion(CROOKED_ATTRACTION);

    // Time 0xCAFE is an arbitrary marker so the header check can tell it from any other field.
    const bytes_type b = pool_image(0xCAFE);
    // 32300 is the part of every pool file that does not grow with the pool: 16 + 4 + 176 + 32044
    // + 60 bytes. Each paddlet adds 4016 bytes and each food bit 20.
    ASSERT_EQ(b.size(), 32300u + 4016u + 20u);
    constexpr size_t P = 16;          // the paddlet
    constexpr size_t F = P + 4016;    // food count
    constexpr size_t D = F + 4 + 20;  // pond
    constexpr size_t S = D + 176;     // statistics
    constexpr size_t M = S + 32044;   // microscope
    // Float fields are compared by bit pattern, so the check is exact and independent of float
    // comparison.
    const auto f = [](float v) { return std::bit_cast<uint32_t>(v); };
    struct field {
        const char* name;
        size_t offset;
        uint32_t value;
    };
    // Several entries read a one-byte field together with the three bytes after it. Their expected
    // value fixes those trailing padding bytes at zero; for example, "alive and padding" must read
    // exactly 1.
    const field fields[] = {
        {"version", 0, 4},
        {"Time", 4, 0xCAFE},
        {"criterion", 8, CROOKED_ATTRACTION},
        {"n", 12, 1},
        {"age", P + 0, 0x01020304},
        {"alive and padding", P + 20, 1},
        {"energy", P + 48, f(12.5f)},
        {"gene 0 and 1..3", P + 104,
         0xAB | (sw.dna.gene[1] << 8) | (sw.dna.gene[2] << 16) |
             (static_cast<uint32_t>(sw.dna.gene[3]) << 24)},
        {"whip length", P + 1108, f(3.25f)},
        {"part 2 length", P + 1148 + 320 + 92, f(7.5f)},
        {"part 2 amp", P + 1148 + 320 + 108, f(-4.0f)},
        {"part 2 old_end.y", P + 1148 + 320 + 156, f(99.0f)},
        {"chosen_food_bit", P + 3868 + 40, 1234},
        {"visible_neighbor 19", P + 3868 + 56 + 76, static_cast<uint32_t>(-7)},
        {"focus_direction.y", P + 3868 + 140, f(0.5f)},
        {"diet and padding", P + 4012, DIET_CARNIVOROUS},
        {"m", F, 1},
        {"food colour", F + 4, 5},
        {"food x", F + 8, f(1.5f)},
        {"food velocity x", F + 16, 0},
        {"food velocity y", F + 20, 0},
        {"pond energy", D + 4, f(777.0f)},
        {"dab clock and padding", D + 20, 0xBEEF},
        {"edge right", D + 40, f(4000.0f)},
        {"wall 2 mouse state, grab part, padding", D + 112 + 56, 0xFFu | (ObstacleGrabPartTop << 8)},
        {"graph flag", S + 0, 0},
        {"mate preference", S + 4, NORMAL_ATTRACTION},
        {"counter", S + 36, 42},
        {"food_count 1", S + 40 + 4, 321},
        {"total_energy 999", S + 28040 + 3996, f(2.0f)},
        {"margin", S + 32040, 0},
        {"microscope style and padding", M + 56, MicroscopeAutotrackingStyleMostEfficient},
    };
    // Every field is read as a little-endian u32 at its offset, so a field moved, resized or
    // byte-swapped shows up under its name.
    for (const field& e : fields) EXPECT_EQ(u32_at(b, e.offset), e.value) << e.name;
    // The byte at the start of the brain record is the brain state alone, checked as one byte.
    EXPECT_EQ(b[P + 3868], LOOKING_FOR_MATE);
    // The wall coordinates are doubles, so this one is compared as 64 bits at offset 8 inside the
    // first wall record.
    EXPECT_EQ(u64_at(b, D + 48 + 8), std::bit_cast<uint64_t>(pond.obstacle_1.left));
    microscope_type scope;
    get_microscope_data_for_saving_file(&scope);
    // The microscope size is not set by the test; its value is read from the running microscope
    // and compared bit for bit.
    EXPECT_EQ(u32_at(b, M + 4), f(scope.size));
}

TEST_F(SaveLoadTest, SaveLoadSaveGivesIdenticalFiles) {
    uint32_t Time = 0;
    // 150 frames of simulation give a pool with ages, energies and brains that differ from the
    // fresh start.
    run_frames(150, &Time);
    const int n = get_number_of_swimmers();
    // Slots 0 to n-1 must all be alive. A load packs the living paddlets into the lowest slots, so
    // with a gap the loaded pool would hold different slot numbers and the second file could
    // differ for that reason alone.
    for (int s = 0; s < n; ++s) ASSERT_TRUE(get_swimmer_alive(s)) << "the fixture pool has a gap at " << s;
    ASSERT_TRUE(save_pool_file(Time, path("pool_1.brm").c_str()).ok());
    uint32_t loaded_time = 0;
    const pool_load_outcome loaded = load_pool_file(&loaded_time, path("pool_1.brm").c_str());
    ASSERT_TRUE(loaded.ok());
    EXPECT_TRUE(loaded.compatible());
    EXPECT_EQ(loaded_time, Time);
    ASSERT_TRUE(save_pool_file(loaded_time, path("pool_2.brm").c_str()).ok());
    // Byte equality of the two saves shows that a load restores everything a save writes.
    EXPECT_EQ(read_bytes(path("pool_1.brm")), read_bytes(path("pool_2.brm")));
    // The loaded pool goes on running.
    run_frames(50, &loaded_time);
    // Running after the load shows the restored state can be simulated further.
    EXPECT_GT(get_number_of_swimmers(), 0);
}

TEST_F(SaveLoadTest, LivingPaddletsArePackedIntoTheLowestSlots) {
    // Slots 4, 9 and 17 are left alive with gaps between them, so the load must move them into
    // slots 0, 1 and 2 in that order.
    keep_only({4, 9, 17});
    swimmer_type before[3];
    get_swimmer_data(4, &before[0]);
    get_swimmer_data(9, &before[1]);
    get_swimmer_data(17, &before[2]);
    ASSERT_TRUE(save_pool_file(5, path("pool_1.brm").c_str()).ok());
    uint32_t Time = 0;
    ASSERT_TRUE(load_pool_file(&Time, path("pool_1.brm").c_str()).ok());
    EXPECT_EQ(get_number_of_swimmers(), 3);
    for (int s = 0; s < 3; ++s) {
        swimmer_type after;
        get_swimmer_data(s, &after);
        EXPECT_TRUE(after.alive);
        // Each paddlet's stored index is rewritten to its new slot, not kept from before.
        EXPECT_EQ(after.index, s);
        EXPECT_EQ(std::memcmp(after.dna.gene, before[s].dna.gene, NUM_GENES), 0);
        EXPECT_EQ(after.position.x, before[s].position.x);
        EXPECT_EQ(after.age, before[s].age);
    }
    // Slot 4 held a paddlet before the save, but after the load only slots 0 to 2 are alive.
    EXPECT_FALSE(get_swimmer_alive(4));
}

TEST_F(SaveLoadTest, FreshPoolOf200PaddletsAnd800BitsIs851500Bytes) {
    ASSERT_EQ(get_number_of_swimmers(), 200);
    ASSERT_EQ(number_of_food_bits(), 800);
    ASSERT_TRUE(save_pool_file(0, path("pool_1.brm").c_str()).ok());
    // 32300 fixed bytes + 200 × 4016 + 800 × 20 = 32300 + 803200 + 16000 = 851500.
    EXPECT_EQ(fs::file_size(path("pool_1.brm")), 851500u);
}

// A small pool of three paddlets with at least three parts each and five food bits.
bytes_type small_pool_image() {
    std::vector<int> kept;
    // Takes the first three living paddlets with at least three parts, in slot order, so part 2
    // exists in each of them for the damage cases.
    for (int s = 0; s < MAX_SWIMMERS && kept.size() < 3; ++s) {
        swimmer_type sw;
        get_swimmer_data(s, &sw);
        if (sw.alive && sw.num_parts >= 3) kept.push_back(s);
    }
    for (int s = 0; s < MAX_SWIMMERS; ++s) {
        if (get_swimmer_alive(s) && std::find(kept.begin(), kept.end(), s) == kept.end()) kill_swimmer(s);
    }
    // Five food bits: the food section becomes 4 + 5 × 20 = 104 bytes.
    set_food_bit_count(5);
    // With three paddlets and five bits, the image is 32300 + 3 × 4016 + 100 = 44448 bytes.
    return pool_image(31);
}

TEST_F(SaveLoadTest, DamagedFilesAreRefusedWholeAndThePoolStaysAsItWas) {
    const bytes_type good = small_pool_image();
    ASSERT_EQ(get_number_of_swimmers(), 3);
    ASSERT_EQ(check_pool_image(good.data(), good.size()), FileResultOK);
    constexpr size_t P = 16;
    // Section offsets for this small image: food at 16 + 3 × 4016 = 12064, pond at 12064 + 104 =
    // 12168, statistics at 12344 and the microscope at 44388.
    const size_t food = P + 3 * 4016;
    const size_t pond = food + 4 + 5 * 20;
    const size_t stats = pond + 176;
    const size_t microscope = stats + 32044;
    const auto paddlet = [](int k, size_t field) { return P + 4016 * k + field; };
    // Part records are 160 bytes each from offset 1148 inside a paddlet record; part(0, 2, 80) is
    // 16 + 1148 + 320 + 80 = 1564.
    const auto part = [&](int k, int p, size_t field) { return paddlet(k, 1148 + 160 * p + field); };
    const auto brain = [&](int k, size_t field) { return paddlet(k, 3868 + field); };
    // Wall records are 64 bytes each from offset 48 inside the pond record.
    const auto wall = [&](int w, size_t field) { return pond + 48 + 64 * w + field; };
    struct damage {
        const char* name;
        std::function<void(bytes_type&)> apply;
        FileResult expected;
    };
    const damage cases[] = {
        {"empty", [](bytes_type& b) { b.clear(); }, FileResultDamaged},
        {"truncated in the header", [](bytes_type& b) { b.resize(10); }, FileResultDamaged},
        {"truncated in the paddlets", [&](bytes_type& b) { b.resize(paddlet(1, 100)); }, FileResultDamaged},
        {"truncated before the food count", [&](bytes_type& b) { b.resize(food); }, FileResultDamaged},
        {"truncated in the food", [&](bytes_type& b) { b.resize(food + 4 + 30); }, FileResultDamaged},
        {"truncated in the pond", [&](bytes_type& b) { b.resize(pond + 100); }, FileResultDamaged},
        {"truncated in the statistics", [&](bytes_type& b) { b.resize(stats + 1000); }, FileResultDamaged},
        {"truncated in the microscope", [](bytes_type& b) { b.pop_back(); }, FileResultDamaged},
        {"one byte too long", [](bytes_type& b) { b.push_back(0); }, FileResultDamaged},
        {"n = 2001", [](bytes_type& b) { put_u32(b, 12, 2001); }, FileResultDamaged},
        {"m = 2001", [&](bytes_type& b) { put_u32(b, food, 2001); }, FileResultDamaged},
        {"criterion 12", [](bytes_type& b) { put_u32(b, 8, 12); }, FileResultDamaged},
        {"part count 0", [&](bytes_type& b) { put_u32(b, paddlet(0, 4), 0); }, FileResultDamaged},
        {"part count 17", [&](bytes_type& b) { put_u32(b, paddlet(1, 4), 17); }, FileResultDamaged},
        {"root not below its part", [&](bytes_type& b) { put_u32(b, part(2, 2, 0), 2); }, FileResultDamaged},
        {"genital past the parts", [&](bytes_type& b) { put_u32(b, paddlet(0, 16), 16); }, FileResultDamaged},
        {"part colour 6", [&](bytes_type& b) { put_u32(b, part(1, 1, 4), 6); }, FileResultDamaged},
        {"NaN energy", [&](bytes_type& b) { put_u32(b, paddlet(2, 48), 0x7FC00000); }, FileResultDamaged},
        {"body mass not the sum of its parts", [&](bytes_type& b) { put_u32(b, paddlet(1, 60), 0x00800000); },
         FileResultDamaged},
        {"infinite timer", [&](bytes_type& b) { put_u32(b, paddlet(0, 36), 0x7F800000); }, FileResultDamaged},
        {"not alive", [&](bytes_type& b) { b[paddlet(1, 20)] = 0; }, FileResultDamaged},
        {"brain state 6", [&](bytes_type& b) { b[brain(0, 0)] = 6; }, FileResultDamaged},
        {"pursuing no mate",
         [&](bytes_type& b) {
             // A brain set to pursue a mate with a mate slot of -1 is inconsistent and must make
             // the whole file refused.
             b[brain(0, 0)] = PURSUING_MATE;
             put_u32(b, brain(0, 28), static_cast<uint32_t>(-1));
         },
         FileResultDamaged},
        {"neighbour slot 2000",
         [&](bytes_type& b) {
             // One visible neighbour whose slot number, 2000, is past the last slot.
             put_u32(b, brain(1, 52), 1);
             put_u32(b, brain(1, 56), 2000);
         },
         FileResultDamaged},
        {"diet 2", [&](bytes_type& b) { b[paddlet(2, 4012)] = 2; }, FileResultDamaged},
        {"whip flag 2", [&](bytes_type& b) { b[paddlet(1, 1104)] = 2; }, FileResultDamaged},
        {"moment factor 1.5", [&](bytes_type& b) { put_f32(b, part(0, 2, 80), 1.5f); }, FileResultDamaged},
        {"negative moment factor", [&](bytes_type& b) { put_f32(b, part(1, 3, 80), -0.5f); },
         FileResultDamaged},
        {"focus of length 2", [&](bytes_type& b) { put_f32(b, brain(2, 136), 2.0f); }, FileResultDamaged},
        {"wall past the left edge", [&](bytes_type& b) { put_f64(b, wall(0, 8), -4000.5); },
         FileResultDamaged},
        {"wall past the top edge", [&](bytes_type& b) { put_f64(b, wall(1, 32), 4000.5); },
         FileResultDamaged},
        {"wall left of its own right side", [&](bytes_type& b) { put_f64(b, wall(1, 16), -3999.0); },
         FileResultDamaged},
        {"food colour 6", [&](bytes_type& b) { put_u32(b, food + 4 + 20 * 4, 6); }, FileResultDamaged},
        {"ripple flag 2", [&](bytes_type& b) { b[pond + 8] = 2; }, FileResultDamaged},
        {"statistics counter 1000", [&](bytes_type& b) { put_u32(b, stats + 36, 1000); }, FileResultDamaged},
        {"tracking style 10", [&](bytes_type& b) { b[microscope + 56] = 10; }, FileResultDamaged},
        {"microscope size 199", [&](bytes_type& b) { put_f32(b, microscope + 4, 199.0f); },
         FileResultDamaged},
        {"microscope size 8801", [&](bytes_type& b) { put_f32(b, microscope + 4, 8801.0f); },
         FileResultDamaged},
        {"version 3", [](bytes_type& b) { put_u32(b, 0, 3); }, FileResultWrongVersion},
    };

    // The running pool is a different one from the file's.
    Zel_set_random_state(7);
    // Reseeding with 7 and starting a new pond, new paddlets and new food makes the running pool
    // unlike the file's. Any partial load would then show up as a change in pool_image(99).
    initialize_pond();
    initialize_all_swimmers(SWIMMER_INITIALIZATION_FROGGY);
    initialize_food();
    const bytes_type running = pool_image(99);
    for (const damage& d : cases) {
        // Each case damages a fresh copy of the good image, so the cases do not add up.
        bytes_type bytes = good;
        d.apply(bytes);
        write_bytes(path("pool_1.brm"), bytes);
        uint32_t Time = 99;
        // Time starts at 99 and must come back as 99: a refused file may not set the clock either.
        const pool_load_outcome loaded = load_pool_file(&Time, path("pool_1.brm").c_str());
        EXPECT_FALSE(loaded.ok()) << d.name;
        EXPECT_EQ(loaded.result, d.expected) << d.name;
        EXPECT_EQ(loaded.compatible(), d.expected != FileResultWrongVersion) << d.name;
        // The damaged files are written without a families file, so every outcome reports the
        // families as missing.
        EXPECT_EQ(loaded.families, FamiliesFileMissing) << d.name;
        EXPECT_EQ(Time, 99u) << d.name;
        // The whole running pool, from paddlets to microscope, must be byte-identical to its image
        // before the refused load.
        EXPECT_TRUE(pool_image(99) == running) << d.name;
    }
    EXPECT_EQ(file_status_for_result(FileResultDamaged), FileStatusDamaged);
    EXPECT_EQ(file_status_for_result(FileResultWrongVersion), FileStatusWrongVersion);
}

TEST_F(SaveLoadTest, MissingAndUnreadableFilesAreToldApart) {
    uint32_t Time = 3;
    // A path with no file at all is FileResultMissing, which still counts as compatible.
    const pool_load_outcome missing = load_pool_file(&Time, path("pool_4.brm").c_str());
    EXPECT_EQ(missing.result, FileResultMissing);
    EXPECT_TRUE(missing.compatible());
    EXPECT_EQ(file_status_for_result(missing.result), FileStatusCantFindFile);
    // A directory under the pool's name exists but cannot be read as a file, so it must come back
    // as unreadable, not missing.
    fs::create_directory(folder / "pool_3.brm");
    const pool_load_outcome unreadable = load_pool_file(&Time, path("pool_3.brm").c_str());
    EXPECT_EQ(unreadable.result, FileResultUnreadable);
    EXPECT_EQ(file_status_for_result(unreadable.result), FileStatusUnreadable);
    // Neither failed load moved the clock from 3.
    EXPECT_EQ(Time, 3u);
}

// Each way of making a save fail must keep the previous file and leave no temporary file.
TEST_F(SaveLoadTest, FailedSaveKeepsThePreviousFile) {
    const std::string target = path("pool_1.brm");
    // The first save succeeds and leaves a pool file and its families file, whose bytes must
    // survive the failing saves below.
    ASSERT_TRUE(save_pool_file(1, target.c_str()).ok());
    const bytes_type previous = read_bytes(target);
    // Killing slot 0 makes the running pool differ from the file, so a save that replaced the file
    // would be visible.
    kill_swimmer(0);  // the pool now differs from the file
    const bytes_type running = pool_image(2);

    // A full disk: the process may not write past 4096 bytes.
    rlimit saved_limit;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved_limit), 0);
    // A write past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default; with it
    // ignored, the write fails with an error instead, as on a full disk.
    auto* saved_handler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved_limit;
    // 4096 bytes is far below the pool file's size, so the save's write must fail partway.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const pool_save_outcome saved = save_pool_file(2, target.c_str());
    // The limit and the handler are restored right after the save, before any check can return
    // early.
    setrlimit(RLIMIT_FSIZE, &saved_limit);
    signal(SIGXFSZ, saved_handler);
    EXPECT_EQ(saved.result, FileResultUnwritable);

    EXPECT_EQ(read_bytes(target), previous);
    // The pool file and the families file of the first save, nothing more.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
    EXPECT_TRUE(fs::exists(target + FAMILIES_FILE_SUFFIX));
    // A failed save does not change the pool in memory either.
    EXPECT_EQ(pool_image(2), running);
    // A folder that does not exist makes the save fail as well.
    EXPECT_FALSE(save_pool_file(2, path("no_such_folder/pool_1.brm").c_str()).ok());
}

TEST_F(SaveLoadTest, SaveIntoAReadOnlyFolderKeepsThePreviousFile) {
    // A process with effective user id 0 can create files in a folder without write permission, so
    // the check would prove nothing there.
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders; the full-disk case covers root";
    const std::string target = path("pool_1.brm");
    ASSERT_TRUE(save_pool_file(1, target.c_str()).ok());
    const bytes_type previous = read_bytes(target);
    kill_swimmer(0);
    const bytes_type running = pool_image(2);
    // Read and execute without write: files in the folder can be read and opened, but no new entry
    // can be created or renamed.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    const pool_save_outcome saved = save_pool_file(2, target.c_str());
    // Write permission comes back before the checks, so TearDown can remove the folder whatever
    // they find.
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(saved.result, FileResultUnwritable);
    EXPECT_EQ(read_bytes(target), previous);
    // The pool file and the families file of the first save, nothing more.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
    EXPECT_TRUE(fs::exists(target + FAMILIES_FILE_SUFFIX));
    EXPECT_EQ(pool_image(2), running);
}

TEST_F(SaveLoadTest, PaddletFileRoundTripGivesAGrownNewborn) {
    swimmer_type parent;
    get_swimmer_data(3, &parent);
    // The paddlet in slot 3 is written to a paddlet file, whose size is then checked.
    ASSERT_EQ(save_swimmer(3, path("paddlet_1.dna").c_str()), FileResultOK);
    EXPECT_EQ(save_swimmer(3, path("no_such_folder/paddlet_1.dna").c_str()), FileResultUnwritable);
    // A paddlet file is always 1000 bytes, whatever the paddlet.
    EXPECT_EQ(fs::file_size(path("paddlet_1.dna")), 1000u);
    const int before = get_number_of_swimmers();
    const float pond_before = pond_energy_level();
    // The paddlet is placed at (100, -50) as a new paddlet in the first free slot, which for a
    // packed pool of `before` paddlets is slot `before`.
    const paddlet_load_outcome loaded = load_swimmer(path("paddlet_1.dna").c_str(), {100.0f, -50.0f});
    ASSERT_TRUE(loaded.ok());
    const int slot = loaded.slot;
    EXPECT_EQ(slot, before);
    swimmer_type child;
    get_swimmer_data(slot, &child);
    EXPECT_EQ(std::memcmp(child.dna.gene, parent.dna.gene, NUM_GENES), 0);
    // The newborn comes in with age 1000 and the parent's body plan, not as an infant, and the
    // test expects the pond's energy to drop by exactly 50.
    EXPECT_EQ(child.age, 1000u);
    EXPECT_EQ(child.num_parts, parent.num_parts);
    EXPECT_EQ(get_number_of_swimmers(), before + 1);
    EXPECT_FLOAT_EQ(pond_energy_level(), pond_before - 50.0f);
}

TEST_F(SaveLoadTest, PaddletFilesOfAnotherLengthAreRefused) {
    const int before = get_number_of_swimmers();
    const float pond_before = pond_energy_level();
    swimmer_type free_slot_before;
    get_swimmer_data(before, &free_slot_before);
    // Only an exact length of 1000 is a paddlet file: 0 bytes count as damaged, while 999 and 1001
    // are not a paddlet file at all.
    for (size_t length : {0, 999, 1001}) {
        write_bytes(path("paddlet_2.dna"), bytes_type(length, 0x55));
        const paddlet_load_outcome loaded = load_swimmer(path("paddlet_2.dna").c_str(), {0.0f, 0.0f});
        EXPECT_EQ(loaded.result, length == 0 ? FileResultDamaged : FileResultNotThatKind) << length;
        EXPECT_FALSE(loaded.ok()) << length;
    }
    // A path with no file gives FileResultMissing.
    EXPECT_EQ(load_swimmer(path("paddlet_3.dna").c_str(), {0.0f, 0.0f}).result, FileResultMissing);
    swimmer_type free_slot_after;
    get_swimmer_data(before, &free_slot_after);
    // None of the refused loads wrote into the first free slot, the one a successful load would
    // fill.
    EXPECT_EQ(std::memcmp(free_slot_after.dna.gene, free_slot_before.dna.gene, NUM_GENES), 0);
    EXPECT_EQ(get_number_of_swimmers(), before);
    EXPECT_EQ(pond_energy_level(), pond_before);
}

TEST_F(SaveLoadTest, DamagedFileIsSetAsideUnderAFreeName) {
    const std::string name = path("recent_pool_version_4.brm");
    write_bytes(name, {1, 2, 3});
    char aside[512];
    // The first set-aside takes the suffix .damaged-1 and reports the new name through the buffer.
    ASSERT_TRUE(set_aside_damaged_file(name.c_str(), aside, sizeof aside));
    EXPECT_EQ(std::string(aside), name + ".damaged-1");
    write_bytes(name, {4, 5});
    // The second call finds .damaged-1 taken and moves on to .damaged-2; this overload takes no
    // buffer for the name.
    ASSERT_TRUE(set_aside_damaged_file(name.c_str()));
    EXPECT_FALSE(fs::exists(name));
    EXPECT_EQ(read_bytes(name + ".damaged-1"), (bytes_type{1, 2, 3}));
    EXPECT_EQ(read_bytes(name + ".damaged-2"), (bytes_type{4, 5}));
    // A file that is not there cannot be set aside, and the call says so by returning false.
    EXPECT_FALSE(set_aside_damaged_file(path("not_there.brm").c_str()));
}

TEST_F(SaveLoadTest, AFailedRenameLeavesTheDamagedFileWhereItWas) {
    const std::string name = path("recent_pool_version_4.brm");
    write_bytes(name, {1, 2, 3});
    char aside[512] = "unchanged";
    // Every rename fails, so the set-aside cannot move the file.
    renames_fail = true;
    const bool set_aside = set_aside_damaged_file(name.c_str(), aside, sizeof aside);
    renames_fail = false;
    EXPECT_FALSE(set_aside);
    // On failure the name buffer keeps what it held before.
    EXPECT_EQ(std::string(aside), "unchanged");
    EXPECT_EQ(read_bytes(name), (bytes_type{1, 2, 3}));
    EXPECT_FALSE(fs::exists(name + ".damaged-1"));
}

// A save whose last rename (the families file to its own name) fails says so and is not a whole
// save; the new families stay under the second name, where the load finds them with the pool.
TEST_F(SaveLoadTest, AFailedLastRenameIsSaidAndLeavesTheFamiliesWhereALoadFindsThem) {
    const std::string name = path("pool_1.brm");
    // An earlier whole save gives the pool file and families file that this save replaces.
    ASSERT_TRUE(save_pool_file(1, name.c_str()).ok());
    set_next_birth_serial(5000);
    // Slot 0's serial 4321 is a marker carried by this save's families.
    set_swimmer_lineage(0, {4321, 0, 0, 4321, 0});
    pool_save_outcome saved{};
    renames_before_failure = 2;  // the pending families, the pool, then the families' own name
    const std::string said = file_notices_during([&] { saved = save_pool_file(2, name.c_str()); });
    renames_before_failure = -1;
    // The pool file itself was replaced, so the save counts as done, while families_kept says the
    // families did not reach their own name.
    EXPECT_TRUE(saved.ok());
    EXPECT_FALSE(saved.families_kept);
    EXPECT_EQ(said, name + ".families: cannot be written (" + std::strerror(EROFS) +
                        "); the families are kept as " + name + ".families.pending\n");
    // The serial is overwritten before the load, so reading 4321 back proves the families came
    // from the pending file, not from memory.
    set_swimmer_lineage(0, {1, 0, 0, 1, 0});
    uint32_t Time = 0;
    const pool_load_outcome loaded = load_pool_file(&Time, name.c_str());
    // Time 2 shows the pool file of the second save is the one on disk.
    EXPECT_EQ(Time, 2u);
    EXPECT_EQ(loaded.families, FamiliesFileMatches);
    EXPECT_EQ(get_swimmer_lineage(0).serial, 4321u);
}

// Each save starts by removing the temporary files of this pool's earlier saves whose process
// has ended; a running process's temporaries and every other file stay.
TEST_F(SaveLoadTest, SavesRemoveTheTemporariesOfEndedProcessesOnly) {
    // Temporaries are named after the pool file, then .saving-, the pid and a counter. Those of a
    // process that has ended must be removed.
    const std::string ended = std::to_string(ended_process());
    const std::string running = std::to_string(getpid());
    const std::vector<std::string> removed = {"pool_1.brm.saving-" + ended + "-0",
                                              "pool_1.brm.families.saving-" + ended + "-3",
                                              "pool_1.brm.families.pending.saving-" + ended + "-0"};
    // Kept are names whose pid is this running test process or pid 1, a different pool, a missing
    // counter, a counter with trailing characters, a doubled dash, a signed pid and an extra
    // leading character.
    const std::vector<std::string> kept = {
        "pool_1.brm.saving-" + running + "-7", "pool_1.brm.saving-1-0",
        "pool_2.brm.saving-" + ended + "-0",   "pool_1.brm.saving-" + ended,
        "pool_1.brm.saving-" + ended + "-0x",  "pool_1.brm.saving--" + ended + "-0",
        "pool_1.brm.saving-+" + ended + "-0",  "xpool_1.brm.saving-" + ended + "-0"};
    for (const std::string& name : removed) write_bytes(path(name.c_str()), {1});
    for (const std::string& name : kept) write_bytes(path(name.c_str()), {2});
    ASSERT_TRUE(save_pool_file(1, path("pool_1.brm").c_str()).ok());
    for (const std::string& name : removed) EXPECT_FALSE(fs::exists(path(name.c_str()))) << name;
    // Kept files still hold their one byte 2, so they were neither rewritten nor replaced.
    for (const std::string& name : kept) EXPECT_EQ(read_bytes(path(name.c_str())), bytes_type{2}) << name;
}

// The pool file and its families file are replaced one after the other. Saves killed before
// each of their renames, also one after another, always leave a pool file whose families load
// with it: the Time of the pool on disk tells which save it is, and slot 0's serial must be that
// save's.
TEST_F(SaveLoadTest, ASaveKilledAtAnyStepLeavesAPoolAndFamiliesThatMatch) {
    const std::string target = path("pool_1.brm");
    set_next_birth_serial(5000);
    // Slot 0's serial is set to 1000 + i before save i, so the serial read back after a load names
    // the save whose families were loaded.
    const auto mark_save = [](int i) {
        set_swimmer_lineage(0, {uint64_t(1000 + i), 0, 0, uint64_t(1000 + i), 0});
    };
    mark_save(0);
    ASSERT_TRUE(save_pool_file(100, target.c_str()).ok());
    uint32_t on_disk = 100;
    int kept_old = 0, took_new = 0;
    // Each entry is the rename before which save i is killed. 0, 1 and 2 run through the steps of
    // one save, 3 is past the last step, and -1 makes the final save whole.
    const int kills[] = {0, 1, 2, 0, 1, 2, 2, 3, 2, 2, 1, -1};
    for (int i = 1; i <= static_cast<int>(std::size(kills)); ++i) {
        const int kill = kills[i - 1];
        SCOPED_TRACE("save " + std::to_string(i) + " killed before rename " + std::to_string(kill));
        mark_save(i);
        // Save i writes Time 100 + i; for example, save 3 writes Time 103.
        const uint32_t Time = 100 + static_cast<uint32_t>(i);
        if (kill < 0)
            ASSERT_TRUE(save_pool_file(Time, target.c_str()).ok());
        else
            save_killed_before_rename(kill, Time, target);
        uint32_t loaded = 0;
        const pool_load_outcome outcome = load_pool_file(&loaded, target.c_str());
        ASSERT_TRUE(outcome.ok());
        // After a kill the disk holds either the previous pool or the new one, never anything
        // else.
        ASSERT_TRUE(loaded == on_disk || loaded == Time) << loaded;
        (loaded == Time ? took_new : kept_old) += 1;
        // The loaded pool becomes the baseline for the next save, whichever one it was.
        on_disk = loaded;
        EXPECT_EQ(outcome.families, FamiliesFileMatches);
        // The families must belong to the same save as the pool. For example, a load giving Time
        // 103 must give serial 1003.
        EXPECT_EQ(get_swimmer_lineage(0).serial, 1000 + (loaded - 100));
    }
    // Both outcomes must occur at least three times each, so both the old pair and the new pair
    // are checked for matching families.
    EXPECT_GE(kept_old, 3);
    EXPECT_GE(took_new, 3);
    // The last, whole save leaves the pair and nothing else.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    // After the whole last save, every temporary and pending file left by the kills is gone.
    EXPECT_EQ(left, (std::vector<std::string>{"pool_1.brm", "pool_1.brm.families"}));
}

// A named pipe (or anything else that is not a regular file) is refused at once instead of
// waiting for a writer; in place of a families file it is ignored as a damaged one.
TEST_F(SaveLoadTest, NamedPipesAreRefusedWithoutWaitingForAWriter) {
    // Opening a FIFO for reading normally blocks until a writer opens it, so a loader that opened
    // it plainly would hang this test.
    ASSERT_EQ(mkfifo(path("pipe.brm").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(path("pipe.dna").c_str(), 0600), 0);
    const bytes_type running = pool_image(9);
    uint32_t Time = 9;
    EXPECT_EQ(load_pool_file(&Time, path("pipe.brm").c_str()).result, FileResultUnreadable);
    EXPECT_EQ(pool_image(9), running);
    dna_type dna{};
    // The paddlet loader refuses a FIFO as unreadable too.
    EXPECT_EQ(load_swimmer_file(&dna, path("pipe.dna").c_str()), FileResultUnreadable);

    ASSERT_TRUE(save_pool_file(9, path("pool_1.brm").c_str()).ok());
    // The families file is swapped for a FIFO of the same name after a good save.
    fs::remove(path("pool_1.brm.families"));
    ASSERT_EQ(mkfifo(path("pool_1.brm.families").c_str(), 0600), 0);
    pool_load_outcome loaded{};
    const std::string said =
        file_notices_during([&] { loaded = load_pool_file(&Time, path("pool_1.brm").c_str()); });
    // The pool still loads, and the families are reported as damaged and announced in a notice.
    EXPECT_TRUE(loaded.ok());
    EXPECT_EQ(loaded.families, FamiliesFileDamaged);
    EXPECT_NE(said.find("damaged families file"), std::string::npos) << said;
}

// The efficiency references are not in the file; a load takes them from the loaded paddlets,
// not from whatever the slots held before, so the first measurement counts from the load.
TEST_F(SaveLoadTest, ALoadTakesTheEfficiencyReferencesFromTheLoadedPaddlets) {
    uint32_t Time = 0;
    run_frames(150, &Time);
    ASSERT_TRUE(save_pool_file(Time, path("pool_1.brm").c_str()).ok());
    // 250 more frames move every slot's reference away from the state in the file.
    run_frames(250, &Time);
    ASSERT_TRUE(load_pool_file(&Time, path("pool_1.brm").c_str()).ok());
    const int n = get_number_of_swimmers();
    ASSERT_GT(n, 0);
    for (int s = 0; s < n; ++s) {
        swimmer_type sw;
        get_swimmer_data(s, &sw);
        vector_2D_type position;
        float energy = 0.0f;
        // Each loaded paddlet's reference must equal its loaded position and energy exactly.
        get_energy_efficiency_reference(s, &position, &energy);
        EXPECT_EQ(position.x, sw.position.x) << s;
        EXPECT_EQ(position.y, sw.position.y) << s;
        EXPECT_EQ(energy, sw.energy) << s;
    }
}

// The pool image with every efficiency figure zeroed: each paddlet's and the statistics series.
bytes_type without_efficiency(bytes_type image) {
    // n is the paddlet count from the header; m, the food count, sits right after the n paddlet
    // records.
    const size_t n = u32_at(image, 12);
    // Offset 52 inside each paddlet record is zeroed.
    for (size_t s = 0; s < n; ++s) put_u32(image, POOL_FILE_HEADER_BYTES + SWIMMER_RECORD_BYTES * s + 52, 0);
    const size_t m = u32_at(image, POOL_FILE_HEADER_BYTES + SWIMMER_RECORD_BYTES * n);
    const size_t statistics =
        POOL_FILE_HEADER_BYTES + SWIMMER_RECORD_BYTES * n + 4 + FOOD_BIT_RECORD_BYTES * m + POND_RECORD_BYTES;
    // Zeroes STATS_HISTORY_LENGTH four-byte entries at offset 8040 inside the statistics record.
    for (size_t k = 0; k < STATS_HISTORY_LENGTH; ++k) put_u32(image, statistics + 8040 + 4 * k, 0);
    return image;
}

// A loaded run with the references taken at the load and the same run with the references the
// slots held before: only the efficiency figures differ; positions, energies, births, deaths,
// food and pond are the same to the byte. Both load over the same earlier run, since brains keep
// the saved slot numbers and so see what the earlier run left in the free slots.
TEST_F(SaveLoadTest, TheReferencesTakenAtALoadChangeOnlyTheEfficiencyFigures) {
    uint32_t Time = 0;
    // 400 frames, then a save both runs below will load.
    run_frames(400, &Time);
    ASSERT_TRUE(save_pool_file(Time, path("pool_1.brm").c_str()).ok());
    static vector_2D_type earlier_position[MAX_SWIMMERS];
    static float earlier_energy[MAX_SWIMMERS];
    const auto loaded_run = [&](bool references_from_the_load, uint64_t* births) {
        // Each run restarts the world and runs 500 frames before loading, so both load over the
        // same leftovers in the free slots.
        start_file_test_world();
        uint32_t t = 0;
        run_frames(500, &t);
        for (int s = 0; s < MAX_SWIMMERS; ++s)
            get_energy_efficiency_reference(s, &earlier_position[s], &earlier_energy[s]);
        EXPECT_TRUE(load_pool_file(&t, path("pool_1.brm").c_str()).ok());
        // The second run puts back the references the slots held just before the load.
        if (!references_from_the_load)
            for (int s = 0; s < MAX_SWIMMERS; ++s)
                set_energy_efficiency_reference(s, earlier_position[s], earlier_energy[s]);
        const uint64_t first_serial = get_next_birth_serial();
        run_frames(2000, &t);
        *births = get_next_birth_serial() - first_serial;
        return pool_image(t);
    };
    uint64_t births_mended = 0, births_earlier = 0;
    const bytes_type mended = loaded_run(true, &births_mended);
    const bytes_type earlier = loaded_run(false, &births_earlier);
    EXPECT_GT(births_mended, 0u);
    // Equal birth counts and equal images apart from efficiency show that the references feed only
    // the efficiency figures.
    EXPECT_EQ(births_mended, births_earlier);
    // The two images must still differ, so the references are shown to change something.
    EXPECT_NE(mended, earlier);
    EXPECT_EQ(without_efficiency(mended), without_efficiency(earlier));
}

uint32_t fixed_clock_reading() {
    // A fixed value handed to start_headless in place of a real clock reading, so runs do not
    // depend on when they happen.
    return 123456;
}

class AutosaveTest : public SaveLoadTest {
   protected:
    void start(const std::string& autosave) {
        // The name is kept in the fixture, so the pointer handed to start_headless belongs to a
        // string that lives as long as the test.
        name = autosave;
        start_headless(fixed_clock_reading, name.c_str());
    }
    void TearDown() override {
        // The autosave name is cleared before the folder is removed.
        set_autosave_file_name(nullptr);
        SaveLoadTest::TearDown();
    }
    std::string name;
};

TEST_F(AutosaveTest, ExitSavesThePoolAndTheNextStartGoesOnFromIt) {
    // A save killed in an earlier run left its temporary file: start-up removes it.
    const std::string left_by_a_kill =
        path("recent_pool_version_4.brm.saving-") + std::to_string(ended_process()) + "-0";
    // A temporary in the autosave's naming pattern, from a process that has ended.
    write_bytes(left_by_a_kill, {1, 2, 3});
    start(path("recent_pool_version_4.brm"));
    EXPECT_FALSE(fs::exists(left_by_a_kill));
    for (int i = 0; i < 120; ++i) compute();
    const bytes_type at_exit = pool_image(get_time());
    terminate();
    // Starting again with the same name loads the autosave written at terminate.
    start(name);
    // 120 computes before exit; the restart carries the clock on from 120, running, with no pool
    // panel open.
    EXPECT_EQ(get_time(), 120u);
    EXPECT_TRUE(get_simulation_running());
    EXPECT_FALSE(panel_on(PoolPanel));
    // The restart leaves the autosave untouched, still byte-equal to the pool at exit.
    EXPECT_EQ(read_bytes(name), at_exit);
}

// Zeros of `length` bytes with a version in the first four and a paddlet count at bytes 12..15.
bytes_type versioned_bytes(size_t length, uint32_t version, uint32_t count = 0) {
    bytes_type bytes(length, 0);
    // The version and count are written only where the buffer is long enough for them.
    if (length >= 4) put_u32(bytes, 0, version);
    if (length >= 16) put_u32(bytes, 12, count);
    return bytes;
}

// An unusable autosave is kept aside under another name and a fresh pool runs (another version
// waits for the user); the save at exit never overwrites the old file. Which path a file takes
// goes by its length, version and paddlet count: another version is 1 to 99 but 4, a whole
// header up to a full pool (but a paddlet file's length), and a count of 0 to 2000; anything
// else with another version is no pool file at all, and fewer than four bytes or a version-4
// file that does not check out are damaged.
TEST_F(AutosaveTest, UnusableAutosaveGivesAFreshPoolAndIsNotOverwritten) {
    struct start_case {
        const char* name;
        bytes_type bytes;
        FileStatus status;
        bool running;
        const char* set_aside_as;
    };
    // A zeroed fixed-size image with version byte 3: another version with a valid count of 0.
    bytes_type version_3(POOL_FILE_FIXED_BYTES, 0);
    version_3[0] = 3;
    // A current-version file of 5000 bytes of 0x7F cannot pass the pool checks.
    bytes_type damaged(5000, 0x7F);
    put_u32(damaged, 0, CURRENT_VERSION_NUMBER);
    const char* const DAMAGED = ".damaged-1";
    const char* const OTHER_VERSION = ".other-version-1";
    const start_case cases[] = {
        {"damaged", damaged, FileStatusDamaged, true, DAMAGED},
        {"version 3", version_3, FileStatusWrongVersion, false, OTHER_VERSION},
        {"empty", {}, FileStatusDamaged, true, DAMAGED},
        {"3 bytes", {4, 0, 0}, FileStatusDamaged, true, DAMAGED},
        {"version 4 in 15 bytes", versioned_bytes(15, CURRENT_VERSION_NUMBER), FileStatusDamaged, true,
         DAMAGED},
        {"version 3 in 9 bytes", versioned_bytes(9, 3), FileStatusNotThatKind, true, DAMAGED},
        {"version 3 in 15 bytes", versioned_bytes(15, 3), FileStatusNotThatKind, true, DAMAGED},
        {"version 3 in 16 bytes", versioned_bytes(16, 3), FileStatusWrongVersion, false, OTHER_VERSION},
        {"version 3 of a paddlet file's length", versioned_bytes(SWIMMER_FILE_BYTES, 3),
         FileStatusNotThatKind, true, DAMAGED},
        {"version 3 as long as a full pool", versioned_bytes(MAX_POOL_FILE_BYTES, 3), FileStatusWrongVersion,
         false, OTHER_VERSION},
        {"version 3 a byte longer than a full pool", versioned_bytes(MAX_POOL_FILE_BYTES + 1, 3),
         FileStatusNotThatKind, true, DAMAGED},
        {"version 0", versioned_bytes(POOL_FILE_FIXED_BYTES, 0), FileStatusNotThatKind, true, DAMAGED},
        {"version 99", versioned_bytes(POOL_FILE_FIXED_BYTES, 99), FileStatusWrongVersion, false,
         OTHER_VERSION},
        {"version 100", versioned_bytes(POOL_FILE_FIXED_BYTES, 100), FileStatusNotThatKind, true, DAMAGED},
        {"a count of 2000", versioned_bytes(POOL_FILE_FIXED_BYTES, 3, 2000), FileStatusWrongVersion, false,
         OTHER_VERSION},
        {"a count of 2001", versioned_bytes(POOL_FILE_FIXED_BYTES, 3, 2001), FileStatusNotThatKind, true,
         DAMAGED},
        {"a count of -1", versioned_bytes(POOL_FILE_FIXED_BYTES, 3, UINT32_MAX), FileStatusNotThatKind, true,
         DAMAGED},
    };
    for (const start_case& c : cases) {
        // Each case starts from an empty folder, so set-aside names always end in -1.
        fs::remove_all(folder);
        fs::create_directory(folder);
        const std::string autosave = path("recent_pool_version_4.brm");
        write_bytes(autosave, c.bytes);
        // The families file is moved aside with the pool file, whatever it holds.
        const bytes_type its_families = {1, 2, 3};  // go with it, whatever they hold
        write_bytes(autosave + FAMILIES_FILE_SUFFIX, its_families);
        start(autosave);
        EXPECT_EQ(get_time(), 0u) << c.name;
        EXPECT_EQ(get_number_of_swimmers(), 200) << c.name;
        EXPECT_TRUE(panel_on(PoolPanel)) << c.name;
        EXPECT_EQ(interface_pool_file_status(), c.status) << c.name;
        EXPECT_EQ(get_simulation_running(), c.running) << c.name;
        // The autosave has been moved aside at start-up, not loaded.
        EXPECT_FALSE(fs::exists(autosave)) << c.name;
        terminate();
        // After terminate, the set-aside copy still holds the original bytes, so the exit save did
        // not overwrite it.
        EXPECT_EQ(read_bytes(autosave + c.set_aside_as), c.bytes) << c.name;
        EXPECT_EQ(read_bytes(autosave + c.set_aside_as + FAMILIES_FILE_SUFFIX), its_families) << c.name;
        uint32_t Time = 0;
        // The exit save wrote a loadable pool under the autosave's name.
        EXPECT_TRUE(load_pool_file(&Time, autosave.c_str()).ok()) << c.name;
    }
}

// A damaged autosave that cannot be renamed stays where it is: a fresh pool runs, and the save at
// exit spares the file instead of overwriting the user's old pool.
TEST_F(AutosaveTest, AnUnusableAutosaveThatCannotBeSetAsideIsNotOverwritten) {
    const std::string autosave = path("recent_pool_version_4.brm");
    bytes_type damaged(5000, 0x7F);
    put_u32(damaged, 0, CURRENT_VERSION_NUMBER);
    write_bytes(autosave, damaged);
    // Every rename fails during start-up only, so the damaged autosave cannot be moved.
    renames_fail = true;
    start(autosave);
    renames_fail = false;
    EXPECT_EQ(get_number_of_swimmers(), 200);
    // The empty name says nothing was set aside.
    EXPECT_EQ(std::string(startup_set_aside_file_name()), "");
    EXPECT_EQ(interface_pool_file_status(), FileStatusDamaged);
    for (int i = 0; i < 10; ++i) compute();
    terminate();
    // After terminate the damaged bytes are still there, so the exit save spared the file.
    EXPECT_EQ(read_bytes(autosave), damaged);
    // Only the damaged autosave remains: no families file, no temporaries.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

}  // namespace
