// Saves on Windows: the flushed temporary file is moved over the target with MoveFileExA, which
// (unlike rename there) replaces an existing file. A save replaces the old file whole, and a
// failed one keeps it and leaves no temporary file behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "file_test_support.h"
#include "organisms/swimmers.h"
#include "pool/save_load.h"

namespace {

namespace fs = std::filesystem;

bytes_type pool_image(uint32_t Time) {
    static bytes_type buffer(MAX_POOL_FILE_BYTES);
    const size_t length = write_pool_image(Time, buffer.data(), buffer.size());
    return bytes_type(buffer.begin(), buffer.begin() + static_cast<long>(length));
}

class WindowsSaveTest : public ::testing::Test {
   protected:
    void SetUp() override {
        folder = make_temporary_folder("brinemere_windows_saves");
        ASSERT_FALSE(folder.empty());
        start_file_test_world();
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string path(const char* name) const { return (folder / name).string(); }

    // The names in the folder, to show that no temporary file was left.
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }

    fs::path folder;
};

TEST_F(WindowsSaveTest, ASaveReplacesAnExistingPoolFileWhole) {
    const std::string name = path("pool_1.brm");
    write_bytes(name, bytes_type(3000000, 0xAB));  // longer than the pool: nothing of it may stay
    ASSERT_TRUE(save_pool_file(7, name.c_str()).ok());
    EXPECT_EQ(read_bytes(name), pool_image(7));
    kill_swimmer(0);
    ASSERT_TRUE(save_pool_file(8, name.c_str()).ok());
    EXPECT_EQ(read_bytes(name), pool_image(8));
    EXPECT_EQ(names(), (std::vector<std::string>{"pool_1.brm", "pool_1.brm.families"}));
}

TEST_F(WindowsSaveTest, ASaveThatCannotReplaceItsTargetKeepsItAndLeavesNoTemporaryFile) {
    const std::string in_the_way = path("pool_1.brm");
    fs::create_directories(fs::path(in_the_way) / "inside");
    EXPECT_FALSE(save_pool_file(7, in_the_way.c_str()).ok());
    EXPECT_TRUE(fs::is_directory(fs::path(in_the_way) / "inside"));
    EXPECT_EQ(names(), (std::vector<std::string>{"pool_1.brm"}));
}

TEST_F(WindowsSaveTest, ASaveIntoAMissingFolderFailsAndCreatesNothing) {
    EXPECT_FALSE(save_pool_file(7, path("missing/pool_1.brm").c_str()).ok());
    EXPECT_TRUE(names().empty());
}

TEST_F(WindowsSaveTest, APaddletFileIsReplacedByTheNewGenome) {
    const std::string name = path("paddlet_1.dna");
    write_bytes(name, bytes_type(1000, 0x11));
    dna_type genome;
    for (int g = 0; g < 1000; ++g) genome.gene[g] = static_cast<uint8_t>(g % 251);
    ASSERT_EQ(save_swimmer_file(&genome, name.c_str()), FileResultOK);
    EXPECT_EQ(read_bytes(name), bytes_type(genome.gene, genome.gene + 1000));
    EXPECT_EQ(names(), (std::vector<std::string>{"paddlet_1.dna"}));
}

// Windows drops a dot or space that ends a name: "x.brm." would write x.brm and x.brm..families.
TEST_F(WindowsSaveTest, ANameThatWindowsWouldChangeIsRefusedAndWritesNothing) {
    for (const char* name : {"x.brm.", "x.brm ", "runs.\\x.brm"}) {
        SCOPED_TRACE(name);
        const pool_save_outcome saved = save_pool_file(1, path(name).c_str());
        EXPECT_FALSE(saved.ok());
        EXPECT_TRUE(saved.name_changed_by_windows);
        EXPECT_NE(pool_save_failure_reason(saved).find("Windows drops"), std::string::npos);
        EXPECT_EQ(names(), std::vector<std::string>{});
    }
}

}  // namespace
