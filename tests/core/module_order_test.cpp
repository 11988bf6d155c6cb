// Engine modules start in an explicit order: one number each.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/module/module.h"

using namespace rt;

// Sorts hand-made module lists by their start number and checks the names that come out: 40, 20,
// 25 becomes 20, 25, 40. Two modules at one number raise an error that names both. The last check
// puts the program's own list through the same rule, so a clash there fails this test.
TEST(EngineModules, StartByOrderNumberAndRefuseTwoAtOneNumber) {
    auto names = [](const std::vector<EngineModule>& ms) {
        std::vector<std::string> out;
        for (auto& m : ms) out.push_back(m.name);
        return out;
    };
    EXPECT_EQ(names(EngineModules::InStartOrder({{"audio", 40, nullptr, nullptr},
                                                 {"render", 20, nullptr, nullptr},
                                                 {"ui", 25, nullptr, nullptr}})),
              (std::vector<std::string>{"render", "ui", "audio"}));
    try {
        EngineModules::InStartOrder({{"render", 20, nullptr, nullptr}, {"clock", 20, nullptr, nullptr}});
        FAIL() << "two modules at one number were accepted";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "engine modules 'render' and 'clock' share the start order 20");
    }
    EXPECT_NO_THROW(EngineModules::InStartOrder());  // the modules of this program
}
