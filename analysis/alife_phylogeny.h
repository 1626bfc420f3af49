// A recorded run's births as the artificial-life community's phylogeny table (CSV): one row per
// birth with `id` (the serial), `ancestor_list` (`[NONE]`, or the first parent as `[12]` when the
// run recorded it), `origin_time` (the birth's clock), `destruction_time` (the death's clock, or
// `inf` for a paddlet alive at the end of the record), then `generation`, `family` and
// `second_parent` (0: none).
#pragma once

#include <cstdio>

#include "analysis/births_database.h"

// Writes the table with its header line; false when a write failed.
bool write_alife_phylogeny(const recorded_run_type& run, std::FILE* file);
