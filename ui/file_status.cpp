#include "ui/file_status.h"

FileStatus file_status_for_result(FileResult result) {
    switch (result) {
        case FileResultOK:
            return FileStatusOK;
        case FileResultMissing:
            return FileStatusCantFindFile;
        case FileResultWrongVersion:
            return FileStatusWrongVersion;
        default:
            // A file that is there but cannot be used: never reported as missing.
            return FileStatusDamaged;
    }
}
