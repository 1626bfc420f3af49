// What the file panels report and which file operation the user chose on them.
#pragma once

#include <cstdint>

#include "pool/file_result.h"

enum FileStatus : int8_t {
    FileStatusNull = -1,
    FileStatusCantFindFile = 0,
    FileStatusNothingChosen = 1,
    FileStatusWrongVersion = 2,
    FileStatusOK = 3,
    FileStatusDamaged = 4,      // the file is there but damaged; refused whole
    FileStatusNotSaved = 5,     // a save could not be completed; the previous file is kept
    FileStatusNoPaddlet = 6,    // a paddlet save with no paddlet selected: nothing written
    FileStatusNotThatKind = 7,  // the file is not a pool (or paddlet) file at all
    FileStatusUnreadable = 8,   // the file is there but cannot be read (permissions, a folder); left as it is
};

enum FileAction : int8_t {
    FileActionNull = -1,
    FileActionSave = 0,
    FileActionLoad = 1,
};

// The files of the numbered slots n = 1..4 that the Pool and paddlet-file panels save and load.
const char* pool_slot_file_name(int n);
const char* paddlet_slot_file_name(int n);

// The panel status that tells the user about a failed load.
FileStatus file_status_for_result(FileResult result);
