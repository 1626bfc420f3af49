// The window programs' autosave: the lock that gives it to one window at a time, the names of a
// window's own, the saves while frames run, an unreadable autosave left alone, and the copy a
// replay's hand-over keeps. Other windows are child processes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "driver/control.h"
#include "file_test_support.h"
#include "pool/pool_lock.h"
#include "pool/save_load.h"
#include "test_support.h"
#include "ui/commands.h"
#include "ui/file_status.h"
#include "ui/interface.h"
#include "ui/run_state.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* OWN_NAME = "recent_pool_version_4-2.brm";

uint32_t fixed_clock_reading() {
    return 4242;
}

// A tick that moves on 40 ms at every reading: frame pacing never waits, and a frame is a fixed
// number of readings.
uint32_t ticks = 0;
uint32_t stepping_tick() {
    ticks += 40;
    return ticks;
}

std::string text_of(const std::string& name) {
    const bytes_type bytes = read_bytes(name);
    return std::string(bytes.begin(), bytes.end());
}

// Another program holding the lock of `pool_name` until stop() (a child process).
struct other_window {
    pid_t pid = -1;
    int release[2] = {-1, -1};

    void start(const char* pool_name) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        ASSERT_EQ(pipe(release), 0);
        pid = fork();
        if (pid == 0) {
            forget_inherited_pool_locks();
            const char held = lock_pool_file(pool_name).held ? 'y' : 'n';
            if (write(ready[1], &held, 1) != 1) _exit(1);
            char ignored;
            if (read(release[0], &ignored, 1) < 0) _exit(1);
            _exit(0);  // ended without giving the lock back, as under kill -9
        }
        char held = 0;
        ASSERT_EQ(read(ready[0], &held, 1), 1);
        ASSERT_EQ(held, 'y');
        close(ready[0]);
        close(ready[1]);
    }
    void stop() {
        if (pid <= 0) return;
        const char go = 'x';
        EXPECT_EQ(write(release[1], &go, 1), 1);
        int status = 0;
        waitpid(pid, &status, 0);
        close(release[0]);
        close(release[1]);
        pid = -1;
    }
    ~other_window() { stop(); }
};

// What lock_pool_file answers in a child process: held ('y') or not.
char lock_in_child(const char* pool_name, long* owner) {
    int answer[2];
    if (pipe(answer) != 0) return '?';
    const pid_t child = fork();
    if (child == 0) {
        forget_inherited_pool_locks();
        const pool_lock_outcome lock = lock_pool_file(pool_name);
        const long reply[2] = {lock.held ? 1L : 0L, lock.owner};
        if (write(answer[1], reply, sizeof reply) != sizeof reply) _exit(1);
        _exit(0);
    }
    long reply[2] = {-1, -1};
    const bool read_it = read(answer[0], reply, sizeof reply) == sizeof reply;
    waitpid(child, nullptr, 0);
    close(answer[0]);
    close(answer[1]);
    if (!read_it) return '?';
    *owner = reply[1];
    return reply[0] == 1 ? 'y' : 'n';
}

class AutosaveTest : public ::testing::Test {
   protected:
    void SetUp() override {
        folder = make_temporary_folder("brinemere_autosave");
        ASSERT_FALSE(folder.empty());
        previous = fs::current_path();
        fs::current_path(folder);
        start_file_test_world();
    }
    void TearDown() override {
        terminate();  // gives back any lock
        share_autosave_between_windows(false);
        set_autosave_interval(0);
        set_autosave_file_name(nullptr);
        set_control_clock_sources(default_clock_sources());
        fs::current_path(previous);
        fs::remove_all(folder);
    }
    // The user's autosave with its families, from a pool of its own.
    void make_autosave(uint32_t Time) {
        Zel_set_random_state(77);
        initialize_all_swimmers(SWIMMER_INITIALIZATION_SNAKE);
        ASSERT_TRUE(save_pool_file(Time, AUTOSAVE_FILE_NAME).ok());
        autosave_bytes = read_bytes(AUTOSAVE_FILE_NAME);
        families_bytes = read_bytes(std::string(AUTOSAVE_FILE_NAME) + FAMILIES_FILE_SUFFIX);
        ASSERT_FALSE(families_bytes.empty());
    }
    void start_window() {
        share_autosave_between_windows(true);
        start_headless(fixed_clock_reading, AUTOSAVE_FILE_NAME);
    }

    fs::path folder, previous;
    bytes_type autosave_bytes, families_bytes;
};

TEST(WindowsNames, APartEndingInADotOrASpaceIsFound) {
    const struct {
        const char* path;
        const char* part;
    } cases[] = {
        {"x.brm", ""},
        {"x.brm.", "x.brm."},
        {"x.brm ", "x.brm "},
        {"C:\\runs\\x.brm.", "x.brm."},
        {"C:\\runs.\\x.brm", "runs."},
        {"runs /x.brm", "runs "},
        {"./x.brm", ""},
        {"..\\x.brm", ""},
        {".hidden", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(name_part_windows_drops_from(c.path), c.part) << c.path;
}

TEST_F(AutosaveTest, ALockIsHeldUntilItsProgramEndsAndThenTakenOver) {
    ASSERT_TRUE(lock_pool_file("x.brm").held);
    EXPECT_EQ(text_of("x.brm.in-use"), std::to_string(getpid()) + "\n");
    long owner = 0;
    EXPECT_EQ(lock_in_child("x.brm", &owner), 'n');
    EXPECT_EQ(owner, getpid());
    unlock_pool_files();
    EXPECT_FALSE(fs::exists("x.brm.in-use"));
    // A program that ended without giving its lock back (killed) leaves a stale lock file.
    {
        other_window killed;
        killed.start("x.brm");
        EXPECT_FALSE(lock_pool_file("x.brm").held);
    }
    ASSERT_TRUE(fs::exists("x.brm.in-use"));
    EXPECT_TRUE(lock_pool_file("x.brm").held);
    EXPECT_EQ(text_of("x.brm.in-use"), std::to_string(getpid()) + "\n");
}

TEST_F(AutosaveTest, ANameOfItsOwnIsTheFirstFreeOne) {
    write_bytes("pool-2.brm", {1});
    write_bytes("pool-3.brm.families", {1});
    other_window holding;
    holding.start("pool-4.brm");
    char own[256];
    ASSERT_TRUE(lock_pool_name_of_its_own("pool.brm", own, sizeof own));
    EXPECT_STREQ(own, "pool-5.brm");
    name_beside("runs.d/pool", "-2", own, sizeof own);
    EXPECT_STREQ(own, "runs.d/pool-2");
}

// A second window loads the first one's autosave but never writes it or its families.
TEST_F(AutosaveTest, ASecondWindowSavesUnderANameOfItsOwn) {
    make_autosave(321);
    other_window first;
    first.start(AUTOSAVE_FILE_NAME);
    start_window();
    EXPECT_EQ(startup_pool_file_result(), FileResultOK);
    EXPECT_EQ(get_time(), 321u);
    EXPECT_STREQ(autosave_target(), OWN_NAME);
    EXPECT_NE(std::string(autosave_notice())
                  .find("belongs to another window (process " + std::to_string(first.pid) + ")"),
              std::string::npos)
        << autosave_notice();
    for (int i = 0; i < 5; ++i) compute();
    ASSERT_TRUE(terminate());
    EXPECT_EQ(read_bytes(AUTOSAVE_FILE_NAME), autosave_bytes);
    EXPECT_EQ(read_bytes(std::string(AUTOSAVE_FILE_NAME) + FAMILIES_FILE_SUFFIX), families_bytes);
    uint32_t Time = 0;
    const pool_load_outcome own = load_pool_file(&Time, OWN_NAME);
    EXPECT_TRUE(own.ok());
    EXPECT_EQ(own.families, FamiliesFileMatches);
    EXPECT_EQ(Time, 326u);
    EXPECT_FALSE(fs::exists(std::string(OWN_NAME) + POOL_LOCK_SUFFIX));
}

// An autosave that cannot be read is not damaged: nothing is renamed, and neither it nor its
// families are written over; the window saves under a name of its own.
TEST_F(AutosaveTest, AnUnreadableAutosaveIsLeftAsItIsWithItsFamilies) {
    make_autosave(50);
    const std::string families = std::string(AUTOSAVE_FILE_NAME) + FAMILIES_FILE_SUFFIX;
    struct unreadable_case {
        const char* name;
        bool (*make)();
    };
    const unreadable_case cases[] = {
        {"a folder",
         [] {
             fs::remove(AUTOSAVE_FILE_NAME);
             return fs::create_directory(AUTOSAVE_FILE_NAME);
         }},
        // Root reads a file of mode 000; the case tells only for other users.
        {"mode 000", [] { return geteuid() != 0 && chmod(AUTOSAVE_FILE_NAME, 0) == 0; }},
    };
    for (const unreadable_case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(AUTOSAVE_FILE_NAME);
        fs::remove_all(OWN_NAME);
        fs::remove_all(std::string(OWN_NAME) + FAMILIES_FILE_SUFFIX);
        write_bytes(AUTOSAVE_FILE_NAME, autosave_bytes);
        if (!c.make()) continue;
        start_window();
        EXPECT_EQ(startup_pool_file_result(), FileResultUnreadable);
        EXPECT_EQ(interface_pool_file_status(), FileStatusUnreadable);
        EXPECT_STREQ(startup_set_aside_file_name(), "");
        EXPECT_STREQ(autosave_target(), OWN_NAME);
        EXPECT_NE(std::string(autosave_notice()).find("cannot be read"), std::string::npos)
            << autosave_notice();
        compute();
        ASSERT_TRUE(terminate());
        EXPECT_EQ(read_bytes(families), families_bytes);
        EXPECT_TRUE(fs::exists(OWN_NAME));
        for (const fs::directory_entry& entry : fs::directory_iterator("."))
            EXPECT_EQ(entry.path().filename().string().find(".damaged"), std::string::npos);
        chmod(AUTOSAVE_FILE_NAME, 0644);
    }
}

// Saves while frames run: after the interval of the tick, and at once after a fresh start.
TEST_F(AutosaveTest, FramesSaveThePoolEveryIntervalAndAfterAFreshStart) {
    start_window();
    set_control_clock_sources({fixed_clock_reading, stepping_tick, nullptr});
    set_autosave_interval(1000);
    compute();
    EXPECT_FALSE(fs::exists(AUTOSAVE_FILE_NAME));
    int frames = 1;
    while (!fs::exists(AUTOSAVE_FILE_NAME) && frames < 100) {
        compute();
        ++frames;
    }
    ASSERT_TRUE(fs::exists(AUTOSAVE_FILE_NAME));
    EXPECT_GT(frames, 5);  // 1000 ms at two readings of 40 ms a frame
    uint32_t Time = 0;
    ASSERT_TRUE(load_pool_file(&Time, AUTOSAVE_FILE_NAME).ok());
    EXPECT_EQ(Time, static_cast<uint32_t>(frames));
    set_autosave_interval(100000000);
    for (int i = 0; i < 10; ++i) compute();
    ASSERT_TRUE(load_pool_file(&Time, AUTOSAVE_FILE_NAME).ok());
    EXPECT_EQ(Time, static_cast<uint32_t>(frames));
    fresh_start(SWIMMER_INITIALIZATION_FROGGY);
    compute();
    ASSERT_TRUE(load_pool_file(&Time, AUTOSAVE_FILE_NAME).ok());
    EXPECT_EQ(Time, 1u);
}

// The hand-over of a replay keeps the autosave its saves will replace, with its families, under
// the first free name.
TEST_F(AutosaveTest, AReplaysHandOverKeepsTheAutosaveItReplaces) {
    make_autosave(99);
    const char* kept[] = {"recent_pool_version_4.before-replay.brm",
                          "recent_pool_version_4.before-replay-2.brm"};
    for (const char* name : kept) {
        SCOPED_TRACE(name);
        start_headless(fixed_clock_reading, nullptr);
        take_autosave_after_replay();
        EXPECT_EQ(read_bytes(name), autosave_bytes);
        EXPECT_EQ(read_bytes(std::string(name) + FAMILIES_FILE_SUFFIX), families_bytes);
        EXPECT_NE(std::string(autosave_notice()).find(std::string("is kept as ") + name), std::string::npos)
            << autosave_notice();
        EXPECT_STREQ(autosave_target(), AUTOSAVE_FILE_NAME);
        ASSERT_TRUE(terminate());
        EXPECT_NE(read_bytes(AUTOSAVE_FILE_NAME), autosave_bytes);
        write_bytes(AUTOSAVE_FILE_NAME, autosave_bytes);
        write_bytes(std::string(AUTOSAVE_FILE_NAME) + FAMILIES_FILE_SUFFIX, families_bytes);
    }
}

}  // namespace
