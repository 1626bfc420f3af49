/*
 * Maps the numbered slots 1 to 4 to the files the Pool and paddlet-file panels save and load, and
 * turns a load's FileResult into the status those panels show.
 */
#include "ui/file_status.h"

#include "core/Zel_assert.h"
#include "ui/interface_buttons.h"

#define ZEL_MODULE "file_status"

namespace {

// Indexed by slot number minus one, so slot 1 is element 0.
constexpr const char* POOL_FILE_NAMES[NUM_FILE_SLOTS] = {"pool_1.brm", "pool_2.brm", "pool_3.brm",
                                                         "pool_4.brm"};
constexpr const char* PADDLET_FILE_NAMES[NUM_FILE_SLOTS] = {"paddlet_1.dna", "paddlet_2.dna", "paddlet_3.dna",
                                                            "paddlet_4.dna"};

}  // namespace

const char* pool_slot_file_name(int n) {
    // A slot outside 1..NUM_FILE_SLOTS trips the assertion before the array is read.
    ZEL_ASSERT(n >= 1 && n <= NUM_FILE_SLOTS);
    return POOL_FILE_NAMES[n - 1];
}

const char* paddlet_slot_file_name(int n) {
    ZEL_ASSERT(n >= 1 && n <= NUM_FILE_SLOTS);
    return PADDLET_FILE_NAMES[n - 1];
}

// Each named result gets its own status, so the panel can tell a missing file from a wrong version
// or a file of another kind.
FileStatus file_status_for_result(FileResult result) {
    switch (result) {
        case FileResultOK:
            return FileStatusOK;
        case FileResultMissing:
            return FileStatusCantFindFile;
        case FileResultWrongVersion:
            return FileStatusWrongVersion;
        case FileResultNotThatKind:
            return FileStatusNotThatKind;
        case FileResultUnreadable:
            return FileStatusUnreadable;
        default:
            // A file that is there but cannot be used: never reported as missing.
            return FileStatusDamaged;
    }
}
