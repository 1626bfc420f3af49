// Pool and paddlet files. A pool file is a little-endian snapshot of the running pool (clock,
// attraction criterion, living paddlets, food bits, pond, statistics, microscope); a paddlet
// file is one genome of 1000 raw bytes. Files are checked whole before anything in the running
// pool changes, and saves replace the target atomically.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/Zel_types.h"
#include "genetics/genetics.h"
#include "organisms/families.h"
#include "organisms/species.h"
#include "organisms/swimmers.h"
#include "pool/file_result.h"
#include "world/food.h"

constexpr int32_t CURRENT_VERSION_NUMBER = 4;
// Version numbers a pool file of another version may carry (a file with any other number in its
// first four bytes is no pool file at all).
constexpr int32_t MAX_OTHER_VERSION_NUMBER = 99;

// Byte sizes of the records as they lie in a pool file.
constexpr size_t POOL_FILE_HEADER_BYTES = 16;  // version, Time, criterion, n
constexpr size_t SWIMMER_RECORD_BYTES = 4016;
constexpr size_t FOOD_BIT_RECORD_BYTES = 20;
constexpr size_t POND_RECORD_BYTES = 176;
constexpr size_t STATISTICS_RECORD_BYTES = 32044;
constexpr size_t MICROSCOPE_RECORD_BYTES = 60;
// Length of a pool file without paddlets and food bits: header, food count, pond, statistics, microscope.
constexpr size_t POOL_FILE_FIXED_BYTES =
    POOL_FILE_HEADER_BYTES + 4 + POND_RECORD_BYTES + STATISTICS_RECORD_BYTES + MICROSCOPE_RECORD_BYTES;
constexpr size_t SWIMMER_FILE_BYTES = NUM_GENES;

// Length of a pool file holding n paddlets and m food bits.
constexpr size_t pool_file_length(size_t n, size_t m) {
    return POOL_FILE_FIXED_BYTES + SWIMMER_RECORD_BYTES * n + FOOD_BIT_RECORD_BYTES * m;
}
constexpr size_t MAX_POOL_FILE_BYTES = pool_file_length(MAX_SWIMMERS, MAX_FOOD_BITS);

// What a pool save did. A save that kept the pool file but could not write the families file
// beside it is still a save (ok()); families_kept is then false and the notice reporter was told.
struct pool_save_outcome {
    FileResult result;
    bool families_kept;
    int error = 0;  // the system's error number when the pool file could not be written
    bool ok() const { return result == FileResultOK; }
};

// Why a save failed, as the system says it ("No space left on device", "File name too long").
std::string pool_save_failure_reason(const pool_save_outcome& outcome);

// What a pool load did: why it failed, or what it found beside the pool file.
struct pool_load_outcome {
    FileResult result;
    FamiliesFileResult families;  // FamiliesFileMissing when the pool file was not loaded
    bool ok() const { return result == FileResultOK; }
    // False only for a pool file of another version.
    bool compatible() const { return result != FileResultWrongVersion; }
};

// What a paddlet file load did. slot is -1 when every slot was alive (then nothing was read
// and result is FileResultOK).
struct paddlet_load_outcome {
    int slot;
    FileResult result;
    bool ok() const { return slot != -1 && result == FileResultOK; }
};

// Saves the running pool to `name` (temporary file in the same folder, flushed, renamed over the
// target) with its families file. When the pool could not be saved (FileResultUnwritable) the
// previous files and the running pool are untouched.
[[nodiscard]] pool_save_outcome save_pool_file(uint32_t Time, const char* name);
// Removes the temporary files ("<file>.saving-<process>-<k>") that saves of `name` and of its
// families file left behind in processes that no longer run. Every save does this first.
void remove_stale_save_temporaries(const char* name);
// Whether the process with this id still runs (its temporary files are then its own).
bool process_still_runs(long pid);
// Told each notice the file layer has for the user (a families file ignored, or not written), as
// one line without a program name; the programs print it. The file layer itself prints nothing.
void set_file_notice_reporter(void (*report)(const char* notice));
// Loads a pool file. On success the pool, paddlets, food, pond, statistics, microscope, criterion
// and *Time are the file's, with the lineages of a matching families file. On failure nothing
// changes.
[[nodiscard]] pool_load_outcome load_pool_file(uint32_t* Time, const char* name);

// Writes the 1000 genes to `name` atomically: FileResultOK or FileResultUnwritable.
[[nodiscard]] FileResult save_swimmer_file(const dna_type* dna, const char* name);
// Reads a paddlet file of exactly 1000 bytes into *dna; on failure *dna is untouched.
[[nodiscard]] FileResult load_swimmer_file(dna_type* dna, const char* name);

// A paddlet file's genome is born, grown up, into the lowest free slot at `position`.
// A refused file or a full pool leaves the pool as it was.
[[nodiscard]] paddlet_load_outcome load_swimmer(const char name[], vector_2D_type position);
// Writes the genome of the paddlet in slot `index` to `name`.
[[nodiscard]] FileResult save_swimmer(int index, const char name[]);

// Renames `name` to an unused sibling "<name>.damaged-<k>" (k = 1, 2, ...) so that a later
// save cannot overwrite it. Returns false (and leaves the file) if it could not be renamed.
// `set_aside_name`, if not null, receives the new name (capacity bytes, truncated).
bool set_aside_damaged_file(const char* name, char* set_aside_name = nullptr, size_t capacity = 0);
// The same for a pool file of another version: "<name>.other-version-<k>".
bool set_aside_other_version_file(const char* name, char* set_aside_name = nullptr, size_t capacity = 0);

// In-memory forms of the two formats, used by the file functions, the tests and the fuzz targets.
// Writes the running pool into bytes (capacity at least MAX_POOL_FILE_BYTES); returns its length.
size_t write_pool_image(uint32_t Time, uint8_t* bytes, size_t capacity);
// Checks a whole pool image without changing anything.
FileResult check_pool_image(const uint8_t* bytes, size_t length);
// Checks a whole pool image and, only if it is sound, replaces the running pool with it.
FileResult read_pool_image(const uint8_t* bytes, size_t length, uint32_t* Time);
// Checks a paddlet image (exactly 1000 bytes) and copies it into *dna.
FileResult read_swimmer_image(const uint8_t* bytes, size_t length, dna_type* dna);

// The families file "<pool file>.families" beside a pool file: the lineage of its living
// paddlets in slot order, the next serial and a hash of the pool file's bytes, so that it is
// used only with the very pool file it was written with. Ends with a checksum of its own bytes.
constexpr const char* FAMILIES_FILE_SUFFIX = ".families";
// The next birth serial a families file may hold: serials number the founders and births of a
// pool from 1, and no run comes near 2^32 of them.
constexpr uint64_t MAX_NEXT_BIRTH_SERIAL = (uint64_t{1} << 32) + 1;
// The longest file name (without its folder) a save may make; the save's own temporary and
// pending names are longer than the name it was given.
constexpr size_t MAX_FILE_NAME_BYTES = 255;
// A save's temporary file is "<name>.saving-<process id>-<attempt>", attempts from 0.
constexpr const char* SAVING_MARK = ".saving-";
constexpr int WRITE_ATTEMPTS = 100;
// What separates folders in a file name: Windows users write `\` as well as `/`.
#ifdef _WIN32
constexpr const char* PATH_SEPARATORS = "/\\";
#else
constexpr const char* PATH_SEPARATORS = "/";
#endif
// A save puts the new families file under this name before it replaces the pool file, and a load
// that finds no match under the first name tries it too.
constexpr const char* FAMILIES_PENDING_SUFFIX = ".families.pending";
constexpr size_t FAMILIES_FILE_HEADER_BYTES = 8 + 8 + 8 + 4;  // tag, pool hash, next serial, count
constexpr size_t LINEAGE_RECORD_BYTES = 4 * 8 + 4;
// The first version: the lineages alone (still read; its paddlets then join species as founders).
constexpr size_t families_file_length(size_t n) {
    return FAMILIES_FILE_HEADER_BYTES + LINEAGE_RECORD_BYTES * n + 8;
}
// The second version, which every save writes: each lineage followed by the paddlet's species,
// then the next species id, the number of species kept, and the species table in order of
// arising (id, parent, clock of arising, 1 alive or 0 extinct, representative genome).
constexpr size_t SPECIES_OF_PADDLET_BYTES = 8;
constexpr size_t SPECIES_TABLE_HEADER_BYTES = 8 + 4;
constexpr size_t SPECIES_RECORD_BYTES = 8 + 8 + 4 + 1 + NUM_GENES;
constexpr size_t families_file_length_with_species(size_t n, size_t species) {
    return FAMILIES_FILE_HEADER_BYTES + (LINEAGE_RECORD_BYTES + SPECIES_OF_PADDLET_BYTES) * n +
           SPECIES_TABLE_HEADER_BYTES + SPECIES_RECORD_BYTES * species + 8;
}
constexpr size_t MAX_FAMILIES_FILE_BYTES = families_file_length_with_species(MAX_SWIMMERS, MAX_SPECIES);

struct families_image_type {
    uint64_t pool_hash;
    uint64_t next_serial;
    int count;
    lineage_type lineage[MAX_SWIMMERS];
    bool has_species;  // false for a file of the first version
    uint64_t species[MAX_SWIMMERS];
    uint64_t next_species;
    int species_count;
    species_entry_type species_table[MAX_SPECIES];
};

// 64-bit FNV-1a hash of a pool file's bytes.
uint64_t pool_bytes_hash(const uint8_t* bytes, size_t length);
// Writes the running pool's lineage table into bytes (capacity at least MAX_FAMILIES_FILE_BYTES).
size_t write_families_image(uint64_t pool_hash, uint8_t* bytes, size_t capacity);
// Checks a families image whole (length, tag, checksum, serials); fills *image when sound.
bool read_families_image(const uint8_t* bytes, size_t length, families_image_type* image);
// Reads the families file beside `pool_name` (or, failing a match, the pending one) and tells
// whether it belongs to these pool bytes.
FamiliesFileResult read_families_file(const char* pool_name, const uint8_t* pool_bytes, size_t pool_length,
                                      families_image_type* image);
