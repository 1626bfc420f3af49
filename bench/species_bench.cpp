// Species: a birth that founds a new species among many living ones (the newborn is compared
// with every one of them), and the same birth in a pool of one species, with the newborn dying
// again at once so that every repetition meets the same table. Compare with BM_birth and with
// the busy 2000-paddlet frame (compute_bench), which holds the species' whole cost per frame.
#include <benchmark/benchmark.h>

#include "busy_pool.h"
#include "genetics/genetics.h"
#include "organisms/species.h"

namespace {

constexpr int NEWBORN_GENOMES = 64;

void BM_birth_founding_a_species(benchmark::State& state) {
    const int living = static_cast<int>(state.range(0));
    busy_pool::start_headless_pool();
    for (int s = 0; s < MAX_SWIMMERS; ++s)
        if (get_swimmer_alive(s)) kill_swimmer(s);
    make_living_swimmers_founders();
    dna_type dna;
    for (int s = 0; s < living; ++s) {
        randomize_genes(&dna);
        a_loaded_swimmer_is_born(s, dna, vector_2D_type{0.0f, 0.0f});
    }
    static dna_type newborn[NEWBORN_GENOMES];
    for (dna_type& genome : newborn) randomize_genes(&genome);
    static swimmer_type sw;
    const int slot = living;
    int k = 0;
    for (auto _ : state) {
        get_swimmer_data(slot, &sw);
        sw.dna = newborn[k++ % NEWBORN_GENOMES];
        set_swimmer_data(slot, &sw);
        a_swimmer_is_born(slot, 100.0f, 100.0f, 45.0f, 50.0f);
        kill_swimmer(slot);
    }
    state.counters["species_alive"] = get_number_of_species_alive();
}
BENCHMARK(BM_birth_founding_a_species)->Arg(1)->Arg(100)->Arg(1000)->Arg(1990)->Unit(benchmark::kMicrosecond);

}  // namespace
