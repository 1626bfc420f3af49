// Outcomes of the file operations, for the panels, the driver and the programs.
#pragma once

#include <cstdint>

enum FileResult : int8_t {
    FileResultOK = 0,
    FileResultMissing = 1,       // no file of that name
    FileResultUnreadable = 2,    // the file exists but could not be read (permissions, a folder, I/O error)
    FileResultWrongVersion = 3,  // a pool file of another format version
    FileResultDamaged = 4,       // wrong length or a field out of range; refused whole
    FileResultUnwritable = 5,    // a save could not be completed; the previous file is kept
    FileResultNotThatKind = 6,  // no file of the kind asked for (another kind, or nothing the program writes)
};

// What a pool load found beside the pool file: its families file (the lineages).
enum FamiliesFileResult : int8_t {
    FamiliesFileMatches = 0,
    FamiliesFileMissing = 1,
    FamiliesFileOtherPool = 2,  // sound, but written with other pool bytes
    FamiliesFileDamaged = 3,
};
