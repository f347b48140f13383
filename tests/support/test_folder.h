#pragma once
// A folder of the running test's own under the temporary folder, named by
// a prefix, the process and the test, so parallel tests never share one.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

inline std::filesystem::path OwnTestFolder(const std::string& prefix) {
    auto folder = std::filesystem::temp_directory_path() /
                  (prefix + "-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
    return folder;
}
