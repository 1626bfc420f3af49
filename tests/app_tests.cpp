// The brinemere program without a window: it runs until told to stop, then saves the pool
// to its autosave file in the working folder, and the next start continues from it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "core/control.h"
#include "world/save_load.h"

namespace fs = std::filesystem;

namespace {

// Starts the program in `folder`, lets it run for `run_for`, then sends SIGTERM; returns its exit status.
int run_program_for(const fs::path& folder, std::chrono::milliseconds run_for) {
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0) _exit(127);
        if (freopen("/dev/null", "w", stdout) == nullptr) _exit(127);
        execl(BRINEMERE_APP, BRINEMERE_APP, static_cast<char*>(nullptr));
        _exit(127);
    }
    std::this_thread::sleep_for(run_for);
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(App, StopsOnSigtermSavesThePoolAndContinuesFromIt) {
    const fs::path folder = fs::path(testing::TempDir()) / "brinemere_app_test";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path autosave = folder / "recent_pool_version_4.brm";

    ASSERT_EQ(run_program_for(folder, std::chrono::milliseconds(700)), 0);
    ASSERT_TRUE(fs::exists(autosave));
    uint32_t first_time = 0;
    bool compatible = false;
    ASSERT_TRUE(load_pool_file(&first_time, autosave.c_str(), &compatible));
    EXPECT_GT(first_time, 0u);

    ASSERT_EQ(run_program_for(folder, std::chrono::milliseconds(700)), 0);
    uint32_t second_time = 0;
    ASSERT_TRUE(load_pool_file(&second_time, autosave.c_str(), &compatible));
    EXPECT_GT(second_time, first_time);  // the second run went on from the first one's clock
    fs::remove_all(folder);
}

}  // namespace
