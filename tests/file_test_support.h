// Shared set-up of the file tests: a fresh world as the file layer sees it, and a temporary
// folder for the files a test writes.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/Zel_randomizer.h"
#include "graphics/Zel_graphics_library.h"
#include "organisms/swimmers.h"
#include "pool/microscope.h"
#include "pool/save_load.h"
#include "pool/stats.h"
#include "ui/interface.h"
#include "world/food.h"
#include "world/pond.h"

// The generator at its first state, a 500 x 520 window's interface and microscope, a random
// population, food and statistics at time 0.
inline void start_file_test_world() {
    Zel_set_random_state(1);
    set_window_size(500, 520);
    initialize_interface();
    initialize_pond();
    initialize_swimmer_pond_world();
    initialize_microscope();
    adjust_microscope_to_resize(500, 520);
    initialize_all_swimmers(SWIMMER_INITIALIZATION_RANDOM);
    initialize_food();
    initialize_statistics(0);
}

// A new empty folder under /tmp whose name starts with `prefix`; the caller removes it.
inline std::filesystem::path make_temporary_folder(const std::string& prefix) {
    std::string pattern = "/tmp/" + prefix + "_XXXXXX";
    const char* made = mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr) << "no temporary folder";
    return made ? std::filesystem::path(made) : std::filesystem::path();
}

using bytes_type = std::vector<uint8_t>;

// A whole file's bytes (none when it cannot be read).
inline bytes_type read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return bytes_type(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_bytes(const std::filesystem::path& path, const bytes_type& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The notices the file layer gives its reporter while `act` runs, one line each.
template <typename Action>
std::string file_notices_during(Action act) {
    static std::string notices;
    notices.clear();
    set_file_notice_reporter([](const char* notice) { notices += std::string(notice) + "\n"; });
    act();
    set_file_notice_reporter(nullptr);
    return notices;
}
