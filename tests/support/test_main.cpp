// Test entry point: quiet logs, the real assets folder, and scratch files of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/platform/log.h"

int main(int argc, char** argv) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    rt::Log::echo = std::getenv("RT_TEST_LOG") != nullptr;
    // The tests write their scratch files under the temporary folder by fixed names: each test
    // process gets a folder of its own, so suites running side by side (two builds, two
    // checkouts) never read or remove each other's files.
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path scratch = fs::temp_directory_path(ec) / ("rt-tests-" + std::to_string(getpid()));
    fs::create_directories(scratch, ec);
    if (!ec) setenv("TMPDIR", scratch.c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    if (!ec) fs::remove_all(scratch, ec);
    return result;
}
