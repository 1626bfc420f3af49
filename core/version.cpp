// The version texts, from the header CMake writes at configure time.
#include "core/version.h"

#include "core/source_revision.h"

const char* brinemere_version() {
    return BRINEMERE_VERSION;
}

const char* brinemere_source_revision() {
    return BRINEMERE_SOURCE_REVISION;
}

const char* brinemere_version_line() {
    return "Brinemere " BRINEMERE_VERSION " (source " BRINEMERE_SOURCE_REVISION ")";
}
