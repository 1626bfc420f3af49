// What the session tests share: a temporary folder of the test's own, and no session writer
// left open after it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "file_test_support.h"
#include "session/session_file.h"

class SessionFolderTest : public ::testing::Test {
   protected:
    void SetUp() override { folder = make_temporary_folder("session_tests"); }
    void TearDown() override {
        close_session_writer();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
};
