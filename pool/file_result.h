// Outcome of the last file operation, for the panels and the driver.
#pragma once

#include <cstdint>

enum FileResult : int8_t {
    FileResultOK = 0,
    FileResultMissing = 1,       // no file of that name
    FileResultUnreadable = 2,    // the file exists but could not be read (permissions, a folder, I/O error)
    FileResultWrongVersion = 3,  // a pool file of another format version
    FileResultDamaged = 4,       // wrong length or a field out of range; refused whole
    FileResultUnwritable = 5,    // a save could not be completed; the previous file is kept
};
