// The brinemere program without a window: it runs until told to stop, then saves the pool
// to its autosave file in the working folder, and the next start continues from it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "world/save_load.h"

namespace fs = std::filesystem;

namespace {

std::string read_text(const fs::path& name) {
    std::ifstream in(name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct program_run {
    int exit_code;
    std::string output;
};

// Whether `text` appears in the output file before `seconds` have passed; polls the file.
bool output_shows(const fs::path& output, const std::string& text, int seconds) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (read_text(output).find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Starts the program in `folder`; once its first status line shows that it has computed
// frames, sends SIGTERM as a closing desktop would, and returns its exit code and output.
program_run run_program(const fs::path& folder) {
    const fs::path output = folder / "output.txt";
    fs::remove(output);
    const pid_t child = fork();
    if (child == 0) {
        const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || chdir(folder.c_str()) != 0 || dup2(out, STDOUT_FILENO) < 0) _exit(127);
        execl(BRINEMERE_APP, BRINEMERE_APP, static_cast<char*>(nullptr));
        _exit(127);
    }
    const bool computing = output_shows(output, "Ctrl-C stops.", 20) && output_shows(output, "\ntime ", 30);
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    if (!computing) return {-1, "no status line in time: " + read_text(output)};
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_text(output)};
}

TEST(App, StopsOnSigtermSavesThePoolAndContinuesFromIt) {
    // A fresh folder of its own: other test runs on this machine may run the program too.
    std::string pattern = (fs::path(testing::TempDir()) / "brinemere_app_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    struct removed_at_end {
        fs::path path;
        ~removed_at_end() { fs::remove_all(path); }
    } cleanup{folder};
    const fs::path autosave = folder / "recent_pool_version_4.brm";

    const program_run first = run_program(folder);
    ASSERT_EQ(first.exit_code, 0) << first.output;
    EXPECT_NE(first.output.find("No saved pool yet: a fresh pool starts."), std::string::npos)
        << first.output;
    uint32_t first_time = 0;
    bool compatible = false;
    ASSERT_TRUE(load_pool_file(&first_time, autosave.c_str(), &compatible));
    EXPECT_GT(first_time, 0u);

    const program_run second = run_program(folder);
    ASSERT_EQ(second.exit_code, 0) << second.output;
    const std::string continuing =
        "Continuing the pool saved in recent_pool_version_4.brm at time " + std::to_string(first_time) + ".";
    EXPECT_NE(second.output.find(continuing), std::string::npos) << second.output;
    uint32_t second_time = 0;
    ASSERT_TRUE(load_pool_file(&second_time, autosave.c_str(), &compatible));
    EXPECT_GT(second_time, first_time);
}

}  // namespace
