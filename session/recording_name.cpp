/*
 * Refuses a recording name that ends in either families suffix, or that names a file the window
 * keeps: the autosave or any pool or paddlet slot in its folder. Those files are listed with their
 * kinds, and same_file_clash compares them with the session's name.
 */
#include "session/recording_name.h"

#include <cstring>
#include <vector>

#include "driver/control.h"
#include "pool/same_file.h"
#include "pool/save_load.h"
#include "ui/file_status.h"
#include "ui/interface_buttons.h"

std::string refused_recording_name(const std::string& session, const std::filesystem::path& folder) {
    for (const char* suffix : {FAMILIES_FILE_SUFFIX, FAMILIES_PENDING_SUFFIX}) {
        const size_t length = std::strlen(suffix);
        // The suffix check looks only at the name's text, before any file is looked up.
        if (session.size() >= length && session.compare(session.size() - length, length, suffix) == 0)
            return "--record " + session + " is a pool's families file: give the session another name";
    }
    const auto in_folder = [&](const char* name) { return (folder / name).string(); };
    std::vector<named_file_type> kept = {{"the autosave", in_folder(AUTOSAVE_FILE_NAME), file_kind::pool}};
    // Slots run from 1 to NUM_FILE_SLOTS inclusive, two entries per slot; pool slots are checked
    // as pool files, paddlet slots as plain ones.
    for (int n = 1; n <= NUM_FILE_SLOTS; ++n) {
        kept.push_back({"the Pool panel's slot " + std::to_string(n), in_folder(pool_slot_file_name(n)),
                        file_kind::pool});
        kept.push_back({"the paddlet panel's slot " + std::to_string(n), in_folder(paddlet_slot_file_name(n)),
                        file_kind::plain});
    }
    return same_file_clash(kept, {{"--record", session, file_kind::plain}});
}
