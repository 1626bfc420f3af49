// The brinemere program without a display: one line that points to the headless tool, exit
// status 1, and nothing written to the working folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string read_text(const fs::path& name) {
    std::ifstream in(name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The errors file sits beside the folder, not inside it, so capturing stderr cannot break the
// final check that the folder stays empty; both names carry the pid so parallel runs do not
// collide.
TEST(App, WithoutADisplaySaysSoAndPointsToTheCommandLineTool) {
    const fs::path folder =
        fs::path(testing::TempDir()) / ("brinemere_app_no_display_" + std::to_string(getpid()));
    // Clears leftovers from an earlier run that had the same pid.
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path errors =
        fs::path(testing::TempDir()) / ("brinemere_app_no_display_" + std::to_string(getpid()) + ".txt");
    const pid_t child = fork();
    if (child == 0) {
        const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Any failed setup step, or a failed exec below, exits with 127, which the status check
        // reads as a failure.
        if (err < 0 || chdir(folder.c_str()) != 0 || dup2(err, STDERR_FILENO) < 0) _exit(127);
        // Without these variables the program finds no display to open.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
        execl(BRINEMERE_APP, BRINEMERE_APP, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string said = read_text(errors);
    EXPECT_NE(said.find("brinemere-cli"), std::string::npos) << said;
    // Exactly one newline means one line of text.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_TRUE(fs::is_empty(folder));
}

}  // namespace
