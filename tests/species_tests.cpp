// Species: the distance, the rule on genomes chosen so that every paddlet's species is known in
// advance (founders, children, a species that died out), the species kept with a saved pool and
// read from a families file of the first version, the births database's species and the species
// tree of a recorded run, and what runs do with them (members within the distance of their
// representative, different species under different criteria).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "analysis/births_database.h"
#include "analysis/family_shares.h"
#include "analysis/species_tree.h"
#include "organisms/embryology.h"
#include "organisms/species.h"
#include "organisms/swimmers_local.h"
#include "pool/save_load.h"
#include "test_support.h"
#include "ui/run_state.h"

namespace fs = std::filesystem;

namespace {

uint32_t fixed_clock_reading() {
    return 4321;
}

// Every gene the same value.
dna_type uniform_genome(uint8_t value) {
    dna_type dna{};
    for (uint8_t& g : dna.gene) g = value;
    return dna;
}

// The genome with every compared gene moved by `by`.
dna_type shifted(dna_type dna, int by) {
    for (int k = 0; k < NUM_SPECIES_GENES; ++k) dna.gene[species_gene_index(k)] += static_cast<uint8_t>(by);
    return dna;
}

// An empty pool of a started program (nobody alive, species from 1 again).
void start_empty_pool() {
    start_headless(fixed_clock_reading);
    for (int s = 0; s < MAX_SWIMMERS; ++s)
        if (get_swimmer_alive(s)) kill_swimmer(s);
    make_living_swimmers_founders();
    set_time(1000);
}

void found(int slot, const dna_type& dna) {
    a_loaded_swimmer_is_born(slot, dna, vector_2D_type{static_cast<float>(10 * slot), 0.0f});
}

// A child in slot c as a mating makes it, with the genome chosen instead of crossed.
void bear(int c, int first_parent, int second_parent, const dna_type& dna) {
    swimmer_record(c).dna = dna;
    bring_swimmer_to_life(c, 0.0f, 0.0f, 0.0f, 50.0f);
    note_offspring_birth(c, first_parent, second_parent);
}

const dna_type A = uniform_genome(100);
const dna_type C = uniform_genome(200);
const dna_type D = uniform_genome(20);

// Slots 0..6 in the order they come, with their species known in advance:
// 0 A founds species 1; 1 A + 10 on every compared gene (0.039 away) joins it; 2 C founds 2;
// 3, a child of 0 and 2 with genome D, founds 3 under its first parent's species 1; 4, a child
// of 2 and 0 near A, joins 1, the first species within reach, whatever its first parent's;
// 5, a child of 3 near D, joins 3; then 2 dies (species 2 dies out) and 6, a founder with
// genome C, founds 4: a species that died out is never joined again.
void make_known_species() {
    start_empty_pool();
    found(0, A);
    found(1, shifted(A, 10));
    found(2, C);
    set_time(1100);
    bear(3, 0, 2, D);
    bear(4, 2, 0, shifted(A, -5));
    set_time(1200);
    bear(5, 3, 0, shifted(D, 3));
    kill_swimmer(2);
    set_time(1300);
    found(6, C);
}

constexpr uint64_t KNOWN_SPECIES_OF_SLOT[] = {1, 1, 2, 3, 1, 3, 4};

TEST(Species, DistanceComparesOnlyTheGenesThatShapeBodyAndBrain) {
    const dna_type a = uniform_genome(100);
    dna_type idle = a;
    for (int c = 0; c < NUM_PART_COLORS; ++c) idle.gene[10 + 13 * c + 6] = 0;  // read and thrown away
    for (int g = GROWTH_GENES; g < NUM_GENES; ++g) idle.gene[g] = 255;         // never read
    EXPECT_EQ(species_distance(a, idle), 0.0);
    dna_type one = a;
    one.gene[0] = 100 + 51;
    EXPECT_DOUBLE_EQ(species_distance(a, one), 51.0 / 255 / NUM_SPECIES_GENES);
    EXPECT_DOUBLE_EQ(species_distance(uniform_genome(0), uniform_genome(255)), 1.0);
    EXPECT_DOUBLE_EQ(species_distance(A, shifted(A, 10)), 10.0 / 255);
    EXPECT_EQ(species_distance(A, C), species_distance(C, A));
    // Genes 16, 29, ..., 81 are the only ones below 88 left out.
    std::set<int> compared;
    for (int k = 0; k < NUM_SPECIES_GENES; ++k) compared.insert(species_gene_index(k));
    for (int g = 0; g < GROWTH_GENES; ++g)
        EXPECT_EQ(compared.count(g) == 1, g < 10 || (g - 10) % 13 != 6) << g;
}

TEST(Species, GenomesChosenInAdvanceGiveExactlyTheirSpecies) {
    make_known_species();
    for (int s = 0; s < 7; ++s) EXPECT_EQ(get_swimmer_species(s), KNOWN_SPECIES_OF_SLOT[s]) << s;
    ASSERT_EQ(get_species_table_size(), 4);
    const uint64_t parents[] = {0, 0, 1, 0};
    const uint32_t arose[] = {1000, 1000, 1100, 1300};
    const uint32_t members[] = {3, 0, 2, 1};
    for (int k = 0; k < 4; ++k) {
        const species_entry_type e = get_species_entry(k);
        EXPECT_EQ(e.id, uint64_t(k + 1));
        EXPECT_EQ(e.parent, parents[k]) << k;
        EXPECT_EQ(e.arose, arose[k]) << k;
        EXPECT_EQ(e.members, members[k]) << k;
    }
    EXPECT_EQ(get_species_entry(2).representative.gene[0], 20);  // the founding child's genome
    EXPECT_EQ(get_number_of_species_alive(), 3);
    EXPECT_EQ(get_largest_species(), 1u);
    EXPECT_EQ(get_next_species_id(), 5u);
}

// A full table forgets every species that has died out when the next one arises; numbers go on.
TEST(Species, FullTableForgetsTheSpeciesThatDiedOut) {
    start_empty_pool();
    found(1, A);
    for (int k = 0; k < MAX_SPECIES + 52; ++k) {
        dna_type far = uniform_genome(200);
        far.gene[species_gene_index(k % NUM_SPECIES_GENES)] = static_cast<uint8_t>(k / NUM_SPECIES_GENES);
        found(0, far);  // no living species is near: a new one, which dies out at once
        kill_swimmer(0);
    }
    // 2048 entries held species 1 and 2047 that had died out; the next one arising kept species
    // 1 alone, and 52 more came after it.
    EXPECT_EQ(get_species_table_size(), 1 + 1 + 52);
    EXPECT_EQ(get_species_entry(0).id, 1u);
    EXPECT_EQ(get_species_entry(1).id, uint64_t(1 + MAX_SPECIES));
    EXPECT_EQ(get_next_species_id(), uint64_t(2 + MAX_SPECIES + 52));
    EXPECT_EQ(get_number_of_species_alive(), 1);
    EXPECT_EQ(find_species(2), nullptr);
}

// The families file keeps the species: a loaded pool goes on with them, packed into the lowest
// slots; a pool saved and loaded without its families file gives the species its load finds.
TEST(Species, LoadedPoolHasTheSpeciesItWasSavedWith) {
    make_known_species();
    const fs::path folder = fs::temp_directory_path() / ("brinemere_species_" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string pool = (folder / "pool_1.brm").string();
    ASSERT_TRUE(save_pool_file(1400, pool.c_str()).ok());
    std::vector<species_entry_type> saved;
    for (int k = 0; k < get_species_table_size(); ++k) saved.push_back(get_species_entry(k));
    make_living_swimmers_founders();  // forget them
    uint32_t time = 0;
    ASSERT_EQ(load_pool_file(&time, pool.c_str()).families, FamiliesFileMatches);
    const uint64_t packed[] = {1, 1, 3, 1, 3, 4};  // slot 2 was dead
    for (int s = 0; s < 6; ++s) EXPECT_EQ(get_swimmer_species(s), packed[s]) << s;
    ASSERT_EQ(get_species_table_size(), static_cast<int>(saved.size()));
    for (size_t k = 0; k < saved.size(); ++k) {
        const species_entry_type e = get_species_entry(static_cast<int>(k));
        EXPECT_EQ(e.id, saved[k].id);
        EXPECT_EQ(e.parent, saved[k].parent);
        EXPECT_EQ(e.arose, saved[k].arose);
        EXPECT_EQ(e.members, saved[k].members);
        EXPECT_EQ(0, std::memcmp(e.representative.gene, saved[k].representative.gene, NUM_GENES));
    }
    EXPECT_EQ(get_next_species_id(), 5u);
    // The next newborn far from everyone founds species 5 under its first parent's species 3.
    bear(10, 2, 0, uniform_genome(250));
    EXPECT_EQ(get_swimmer_species(10), 5u);
    EXPECT_EQ(find_species(5)->parent, 3u);

    // Without the families file every paddlet joins as a founder, in slot order.
    fs::remove(pool + FAMILIES_FILE_SUFFIX);
    ASSERT_EQ(load_pool_file(&time, pool.c_str()).families, FamiliesFileMissing);
    const uint64_t as_founders[] = {1, 1, 2, 1, 2, 3};  // A-like, D-like, then C
    for (int s = 0; s < 6; ++s) EXPECT_EQ(get_swimmer_species(s), as_founders[s]) << s;
    EXPECT_EQ(find_species(2)->parent, 0u);
    EXPECT_EQ(find_species(2)->arose, 1400u);  // the loaded pool's clock, not the one before it
    fs::remove_all(folder);
}

// A families file of the first version (lineages only) is still read: the lineages are kept and
// every paddlet joins the species as a founder.
TEST(Species, FamiliesFileOfTheFirstVersionKeepsLineagesAndGivesFounderSpecies) {
    make_known_species();
    const fs::path folder = fs::temp_directory_path() / ("brinemere_species_v1_" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string pool = (folder / "pool_1.brm").string();
    ASSERT_TRUE(save_pool_file(1400, pool.c_str()).ok());
    std::ifstream in(pool, std::ios::binary);
    const std::vector<uint8_t> pool_bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    // The first version's layout: tag, pool hash, next serial, count, 36-byte lineages, checksum.
    const int n = 6;
    std::vector<uint8_t> v1(families_file_length(n));
    const auto put = [&](size_t at, uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) v1[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    std::memcpy(v1.data(), "BRMFAM01", 8);
    put(8, pool_bytes_hash(pool_bytes.data(), pool_bytes.size()), 8);
    put(16, 100, 8);
    put(24, n, 4);
    for (int s = 0; s < n; ++s) {
        const size_t at = FAMILIES_FILE_HEADER_BYTES + LINEAGE_RECORD_BYTES * s;
        put(at, 50 + s, 8);       // serial
        put(at + 24, 50 + s, 8);  // a founder of its own family
    }
    put(v1.size() - 8, pool_bytes_hash(v1.data(), v1.size() - 8), 8);
    std::ofstream(pool + FAMILIES_FILE_SUFFIX, std::ios::binary)
        .write(reinterpret_cast<const char*>(v1.data()), static_cast<std::streamsize>(v1.size()));
    uint32_t time = 0;
    ASSERT_EQ(load_pool_file(&time, pool.c_str()).families, FamiliesFileMatches);
    EXPECT_EQ(get_swimmer_lineage(3).serial, 53u);
    EXPECT_EQ(get_next_birth_serial(), 100u);
    const uint64_t as_founders[] = {1, 1, 2, 1, 2, 3};
    for (int s = 0; s < n; ++s) EXPECT_EQ(get_swimmer_species(s), as_founders[s]) << s;
    fs::remove_all(folder);
}

// Recorded from its first paddlets on, the known species come back out of the births database
// and make the species tree expected.
TEST(Species, BirthsDatabaseAndSpeciesTreeHoldTheKnownSpecies) {
    start_empty_pool();
    found(0, A);
    found(1, shifted(A, 10));
    found(2, C);
    const fs::path folder = fs::temp_directory_path() / ("brinemere_species_db_" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string name = (folder / "run.sqlite").string();
    std::string problem;
    ASSERT_TRUE(open_births_database(name, false, {1, 0, "", "normal", 300, ""}, &problem)) << problem;
    set_time(1100);
    bear(3, 0, 2, D);
    bear(4, 2, 0, shifted(A, -5));
    ASSERT_TRUE(commit_births_sample());
    set_time(1200);
    bear(5, 3, 0, shifted(D, 3));
    kill_swimmer(2);
    ASSERT_TRUE(commit_births_sample());
    set_time(1300);
    found(6, C);
    ASSERT_TRUE(commit_births_sample());
    ASSERT_TRUE(close_births_database());

    recorded_run_type run;
    ASSERT_TRUE(read_recorded_run(name, 0, &run, nullptr, &problem)) << problem;
    ASSERT_EQ(run.births.size(), 7u);
    for (size_t i = 0; i < run.births.size(); ++i)
        EXPECT_EQ(run.births[i].species, KNOWN_SPECIES_OF_SLOT[i]) << i;
    ASSERT_EQ(run.species.size(), 4u);
    EXPECT_EQ(run.species[2].parent, 1u);
    EXPECT_EQ(run.species[2].clock, 1100u);

    family_shares_type shares;
    count_family_shares(&run, &shares, SHARES_BY_SPECIES);
    ASSERT_EQ(shares.families.size(), 4u);
    EXPECT_EQ(shares.families[2].parent, 1u);
    const std::string tree_name = (folder / "species.nwk").string();
    std::FILE* file = std::fopen(tree_name.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(write_species_newick(run, shares, file));
    std::fclose(file);
    std::ifstream tree_file(tree_name);
    const std::string tree((std::istreambuf_iterator<char>(tree_file)), std::istreambuf_iterator<char>());
    // Species 1 (3 members at most) with its child 3; 2, whose only member died at 1200; 4.
    EXPECT_EQ(tree,
              "((3[&first=1100,last=alive,peak=2]:100)1[&first=1000,last=alive,peak=3]:0,"
              "2[&first=1000,last=1200,peak=1]:0,4[&first=1300,last=alive,peak=1]:300);\n");
    fs::remove_all(folder);
}

// Over a run from the random start, every living paddlet lies within the distance of its
// species' representative, and each species counts exactly its living members.
TEST(Species, MembersLieWithinTheDistanceOfTheirRepresentative) {
    start_headless(fixed_clock_reading);
    uint32_t time = get_time();
    for (int checks = 0; checks < 4; ++checks) {
        run_frames(1500, &time);
        std::vector<uint32_t> members(get_next_species_id(), 0);
        for (int s = 0; s < MAX_SWIMMERS; ++s) {
            if (!get_swimmer_alive(s)) continue;
            const species_entry_type* species = find_species(get_swimmer_species(s));
            ASSERT_NE(species, nullptr) << s;
            EXPECT_LE(species_distance(get_swimmer_record(s)->dna, species->representative),
                      species_distance_limit());
            ++members[species->id];
        }
        for (int k = 0; k < get_species_table_size(); ++k)
            EXPECT_EQ(get_species_entry(k).members, members[get_species_entry(k).id]);
    }
}

// The living species at the end of a run: their numbers.
std::set<uint64_t> living_species_after(Attraction_criterion criterion, int frames) {
    start_headless(fixed_clock_reading);
    set_attraction_criterion(criterion);
    uint32_t time = get_time();
    run_frames(frames, &time);
    std::set<uint64_t> species;
    for (int s = 0; s < MAX_SWIMMERS; ++s)
        if (get_swimmer_alive(s)) species.insert(get_swimmer_species(s));
    return species;
}

TEST(SpeciesSlow, BigAndSmallFromTheSameStartEndWithDifferentSpecies) {
    const std::set<uint64_t> big = living_species_after(BIG_ATTRACTION, 20000);
    const std::set<uint64_t> small = living_species_after(SMALL_ATTRACTION, 20000);
    EXPECT_FALSE(big.empty());
    EXPECT_FALSE(small.empty());
    EXPECT_NE(big, small);
}

}  // namespace
