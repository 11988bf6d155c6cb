// Test entry point: quiet logs and the real assets folder.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/platform/log.h"

int main(int argc, char** argv) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    rt::Log::echo = std::getenv("RT_TEST_LOG") != nullptr;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
