// Whether a window may record its session under a name. A recording truncates its file at the
// start, so it may not take a file the window keeps in its folder (the autosave, the pool and
// paddlet slots) nor any pool's families file.
#pragma once

#include <filesystem>
#include <string>

// Why `session` may not be recorded into, as one line that says which file it is and asks for
// another name; "" when it may. `folder` is the window's folder (empty: the working folder).
std::string refused_recording_name(const std::string& session, const std::filesystem::path& folder);
