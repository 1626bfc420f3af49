// Families: the lineage each kind of birth gives, the causes deaths report, and the families
// file beside a pool file (round trip, a file of another pool or a damaged one gives founders,
// and the pool file's bytes never depend on the lineage table).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/Zel_randomizer.h"
#include "file_test_support.h"
#include "graphics/Zel_graphics_library.h"
#include "organisms/families.h"
#include "pool/microscope.h"
#include "pool/save_load.h"
#include "pool/stats.h"
#include "swimmer_fixtures.h"
#include "ui/interface.h"
#include "world/food.h"
#include "world/pond.h"

namespace {

namespace fs = std::filesystem;

std::vector<int> births;
std::vector<std::pair<int, DeathCause>> deaths;

void record_birth(int s) {
    births.push_back(s);
}

void record_death(int s, DeathCause cause) {
    deaths.emplace_back(s, cause);
}

void expect_lineage(int s, const lineage_type& expected) {
    const lineage_type l = get_swimmer_lineage(s);
    EXPECT_EQ(l.serial, expected.serial) << "slot " << s;
    EXPECT_EQ(l.first_parent, expected.first_parent) << "slot " << s;
    EXPECT_EQ(l.second_parent, expected.second_parent) << "slot " << s;
    EXPECT_EQ(l.family, expected.family) << "slot " << s;
    EXPECT_EQ(l.generation, expected.generation) << "slot " << s;
}

class FamiliesTest : public ::testing::Test {
   protected:
    void SetUp() override {
        start_empty_pool();
        set_food_bit_count(0);
        set_attraction_criterion(NORMAL_ATTRACTION);
        births.clear();
        deaths.clear();
        set_population_observers(record_birth, record_death);
    }
    void TearDown() override { set_population_observers(nullptr, nullptr); }

    // A grown paddlet in slot s with the given lineage.
    static void paddlet(int s, float x, const lineage_type& lineage, float energy = 80.0f) {
        swimmer_type sw = make_straight_body(s, 2, 4.0f, 1.0f, x, 0.0f, 0.0f);
        sw.energy = energy;
        sw.brain.state = LOOKING_FOR_MATE;
        sw.brain.ideal_num_sexy_parts_in_mate = 1;
        put(sw);
        set_swimmer_lineage(s, lineage);
    }
};

TEST_F(FamiliesTest, InitialPopulationAreFoundersNumberedInSlotOrder) {
    initialize_all_swimmers(SWIMMER_INITIALIZATION_RANDOM);
    ASSERT_EQ(births.size(), 200u);
    for (int s = 0; s < 200; ++s) {
        EXPECT_EQ(births[s], s);
        expect_lineage(s, {uint64_t(s + 1), 0, 0, uint64_t(s + 1), 0});
    }
    EXPECT_EQ(get_next_birth_serial(), 201u);
    // A fresh start counts from 1 again.
    initialize_pond();
    initialize_all_swimmers(SWIMMER_INITIALIZATION_FROGGY);
    expect_lineage(0, {1, 0, 0, 1, 0});
}

TEST_F(FamiliesTest, OffspringTakesTheFamilyOfThePursuerAndTheDeeperGeneration) {
    // Generations 4 and 6 in either role: the child is of generation 7 and of the pursuer's family.
    struct case_type {
        uint32_t pursuer_generation, mate_generation;
    };
    for (const case_type c : {case_type{4, 6}, case_type{6, 4}}) {
        clear_all_slots();
        births.clear();
        paddlet(3, 0.0f, {7, 2, 5, 2, c.pursuer_generation});
        paddlet(4, 0.0f, {9, 0, 0, 9, c.mate_generation}, 40.0f);
        set_next_birth_serial(20);
        change_slot(3, [](swimmer_type& sw) {
            sw.age = 1001;  // not a decision tick: it mates at once
            sw.brain.state = PURSUING_MATE;
            sw.brain.chosen_mate = 4;
        });
        compute_brain_behavior(3);
        ASSERT_TRUE(slot(0).alive);
        ASSERT_EQ(births, std::vector<int>{0});
        expect_lineage(0, {20, 7, 9, 2, 7});
        EXPECT_EQ(get_next_birth_serial(), 21u);
    }
}

TEST_F(FamiliesTest, CloneHasItsOriginalAsOnlyParentAndKeepsTheFamily) {
    paddlet(2, 0.0f, {12, 3, 8, 3, 5});
    set_next_birth_serial(30);
    clone_swimmer(2);
    ASSERT_EQ(births, std::vector<int>{0});
    expect_lineage(0, {30, 12, 0, 3, 6});
    expect_lineage(2, {12, 3, 8, 3, 5});
}

TEST_F(FamiliesTest, LoadedPaddletFileIsAFounder) {
    const fs::path name =
        fs::temp_directory_path() / ("brinemere_family_" + std::to_string(getpid()) + ".dna");
    paddlet(1, 0.0f, {4, 1, 2, 1, 3});
    ASSERT_EQ(save_swimmer(1, name.c_str()), FileResultOK);
    set_next_birth_serial(11);
    const paddlet_load_outcome loaded = load_swimmer(name.c_str(), {0.0f, 0.0f});
    ASSERT_TRUE(loaded.ok());
    fs::remove(name);
    EXPECT_EQ(loaded.slot, 0);
    EXPECT_EQ(births, std::vector<int>{0});
    expect_lineage(0, {11, 0, 0, 11, 0});
}

TEST_F(FamiliesTest, DeathsReportTheirCauseOnlyForLivingPaddlets) {
    paddlet(0, 0.0f, {1, 0, 0, 1, 0});
    paddlet(1, 100.0f, {2, 0, 0, 2, 0});
    paddlet(2, 200.0f, {3, 0, 0, 3, 0});
    change_slot(0, [](swimmer_type& sw) { sw.energy = -1.0f; });
    change_slot(1, [](swimmer_type& sw) { sw.age = 40000; });  // 40001 after the next step
    compute_all_swimmers();
    kill_swimmer(2);
    kill_swimmer(2);  // already dead: no second death
    const std::vector<std::pair<int, DeathCause>> expected = {
        {0, DEATH_STARVATION}, {1, DEATH_OLD_AGE}, {2, DEATH_KILLED}};
    EXPECT_EQ(deaths, expected);
}

TEST_F(FamiliesTest, EatenPreyDiesEaten) {
    paddlet(0, 0.0f, {1, 0, 0, 1, 0}, 30.0f);
    paddlet(2, 60.0f, {2, 0, 0, 2, 0}, 70.0f);
    change_slot(0, [](swimmer_type& sw) {
        sw.age = 1001;
        sw.diet = DIET_CARNIVOROUS;
        sw.brain.state = PURSUING_FOOD;
        sw.brain.chosen_prey = 2;
    });
    const swimmer_type hunter = slot(0);
    change_slot(2, [&hunter](swimmer_type& sw) { sw.part[0].end = hunter.part[hunter.mouth].end; });
    compute_brain_behavior(0);
    ASSERT_FALSE(slot(2).alive);
    EXPECT_EQ(deaths, (std::vector<std::pair<int, DeathCause>>{{2, DEATH_EATEN}}));
}

class FamiliesFileTest : public ::testing::Test {
   protected:
    void SetUp() override {
        folder = make_temporary_folder("brinemere_families");
        ASSERT_FALSE(folder.empty());
        start_file_test_world();
        // Slot 5 dies and slot 7 gets a made-up ancestry, so that the table is not the founders'.
        kill_swimmer(5);
        set_swimmer_lineage(7, {150, 3, 40, 3, 9});
        set_next_birth_serial(400);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Saves the pool, then loads it back (the running lineage is scrambled in between).
    void save_and_reload(const fs::path& pool) {
        ASSERT_TRUE(save_pool_file(77, pool.c_str()).ok());
        reload(pool);
    }
    static void reload(const fs::path& pool) {
        make_living_swimmers_founders();
        set_swimmer_lineage(0, {999, 0, 0, 999, 0});
        uint32_t time = 0;
        ASSERT_TRUE(load_pool_file(&time, pool.c_str()).ok());
    }
    // Every loaded paddlet a founder of its own family, numbered from 1 in slot order.
    static void expect_founders() {
        const int n = get_number_of_swimmers();
        for (int s = 0; s < n; ++s) expect_lineage(s, {uint64_t(s + 1), 0, 0, uint64_t(s + 1), 0});
        EXPECT_EQ(get_next_birth_serial(), uint64_t(n + 1));
    }
    fs::path folder;
};

TEST_F(FamiliesFileTest, RoundTripKeepsTheTableOfTheLivingInTheirNewSlots) {
    const fs::path pool = folder / "pool_2.brm";
    save_and_reload(pool);
    ASSERT_TRUE(fs::exists(folder / "pool_2.brm.families"));
    EXPECT_EQ(fs::file_size(folder / "pool_2.brm.families"),
              families_file_length_with_species(199, static_cast<size_t>(get_species_table_size())));
    // Slots above the dead slot 5 move down by one.
    expect_lineage(0, {1, 0, 0, 1, 0});
    expect_lineage(4, {5, 0, 0, 5, 0});
    expect_lineage(5, {7, 0, 0, 7, 0});
    expect_lineage(6, {150, 3, 40, 3, 9});
    expect_lineage(198, {200, 0, 0, 200, 0});
    EXPECT_EQ(get_next_birth_serial(), 400u);
}

TEST_F(FamiliesFileTest, PoolFileBytesDoNotDependOnTheTable) {
    const fs::path with_table = folder / "with.brm";
    const fs::path founders = folder / "founders.brm";
    ASSERT_TRUE(save_pool_file(77, with_table.c_str()).ok());
    make_living_swimmers_founders();
    ASSERT_TRUE(save_pool_file(77, founders.c_str()).ok());
    EXPECT_EQ(read_bytes(with_table), read_bytes(founders));
    EXPECT_NE(read_bytes(folder / "with.brm.families"), read_bytes(folder / "founders.brm.families"));
}

TEST_F(FamiliesFileTest, FileOfAnotherPoolOrMissingGivesFounders) {
    const fs::path pool = folder / "pool_1.brm";
    const fs::path other = folder / "pool_3.brm";
    ASSERT_TRUE(save_pool_file(77, pool.c_str()).ok());
    ASSERT_TRUE(save_pool_file(78, other.c_str()).ok());  // another clock: other bytes
    fs::copy_file(folder / "pool_3.brm.families", folder / "pool_1.brm.families",
                  fs::copy_options::overwrite_existing);
    testing::internal::CaptureStderr();
    reload(pool);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // an old families file is no fault
    expect_founders();
    fs::remove(folder / "pool_1.brm.families");
    reload(pool);
    expect_founders();
}

TEST_F(FamiliesFileTest, DamagedFileIsIgnoredWithOneLine) {
    const fs::path pool = folder / "pool_4.brm";
    const fs::path side = folder / "pool_4.brm.families";
    ASSERT_TRUE(save_pool_file(77, pool.c_str()).ok());
    const bytes_type sound = read_bytes(side);
    bytes_type flipped = sound;
    flipped[FAMILIES_FILE_HEADER_BYTES + 5] ^= 0x40;
    bytes_type bad_tag = sound;
    bad_tag[0] = 'X';
    const std::vector<bytes_type> damaged = {flipped, bad_tag, bytes_type(sound.begin(), sound.end() - 1),
                                             bytes_type(sound.begin(), sound.begin() + 10), bytes_type{}};
    for (const bytes_type& bytes : damaged) {
        write_bytes(side, bytes);
        const std::string said = file_notices_during([&] { reload(pool); });
        EXPECT_NE(said.find("damaged families file"), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
        expect_founders();
    }
}

// A next serial the program could never have reached (beyond 2^32 births, or not above every
// serial the file lists) marks the file as damaged, with a sound hash or not.
TEST_F(FamiliesFileTest, SerialsNoRunCouldReachAreRefused) {
    const fs::path pool = folder / "pool_4.brm";
    const fs::path side = folder / "pool_4.brm.families";
    ASSERT_TRUE(save_pool_file(77, pool.c_str()).ok());
    const bytes_type sound = read_bytes(side);
    for (uint64_t next : {MAX_NEXT_BIRTH_SERIAL + 1, uint64_t{1} << 40, ~uint64_t{0} - 3, uint64_t{150}}) {
        SCOPED_TRACE(next);
        bytes_type bytes = sound;
        for (int i = 0; i < 8; ++i) bytes[16 + i] = static_cast<uint8_t>(next >> (8 * i));
        const uint64_t hash = pool_bytes_hash(bytes.data(), bytes.size() - 8);
        for (int i = 0; i < 8; ++i) bytes[bytes.size() - 8 + i] = static_cast<uint8_t>(hash >> (8 * i));
        write_bytes(side, bytes);
        const std::string said = file_notices_during([&] { reload(pool); });
        EXPECT_NE(said.find("damaged families file"), std::string::npos) << said;
        expect_founders();
    }
}

// Whatever the serials have come to, a save never writes a families file its own load refuses:
// past the last serial a file can hold, the pool is saved without its families, and says so.
TEST_F(FamiliesFileTest, EverySaveLoadsBackWithoutADamagedFamiliesFile) {
    for (uint64_t next : {uint64_t{400}, MAX_NEXT_BIRTH_SERIAL, MAX_NEXT_BIRTH_SERIAL + 1, ~uint64_t{0}}) {
        SCOPED_TRACE(next);
        const fs::path pool = folder / ("pool_" + std::to_string(next) + ".brm");
        set_next_birth_serial(next);
        pool_save_outcome saved{};
        const std::string said_at_save =
            file_notices_during([&] { saved = save_pool_file(77, pool.c_str()); });
        ASSERT_TRUE(saved.ok());
        EXPECT_EQ(saved.families_kept, next <= MAX_NEXT_BIRTH_SERIAL);
        EXPECT_EQ(said_at_save.empty(), next <= MAX_NEXT_BIRTH_SERIAL) << said_at_save;
        const std::string said_at_load = file_notices_during([&] { reload(pool); });
        EXPECT_EQ(said_at_load, "");
        EXPECT_EQ(get_next_birth_serial() == next, next <= MAX_NEXT_BIRTH_SERIAL);
    }
}

TEST_F(FamiliesFileTest, ANewPaddletAfterALoadContinuesTheSerials) {
    const fs::path pool = folder / "pool_2.brm";
    save_and_reload(pool);
    clone_swimmer(6);
    expect_lineage(199, {400, 150, 0, 3, 10});
}

}  // namespace
