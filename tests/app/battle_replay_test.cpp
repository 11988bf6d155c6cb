// A replayed rocket car battle is the same battle: the same seed and input give the same state at
// the end, down to every computer car and rocket; another seed sends the computer cars elsewhere.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

int RunApp(const std::string& args) {
    std::string cmd = std::string("ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy ") + RT_APP_PATH + " " + args +
                      " >/dev/null 2>&1";
    return std::system(cmd.c_str());
}

std::string Slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(BattleReplay, SameSeedSameStateOtherSeedOtherCars) {
    const fs::path dir = fs::temp_directory_path() / ("rt-battle-replay-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string replay = std::string(RT_TEST_DIR) + "/fixtures/minigames/battle_replay.json";
    auto run = [&](int seed, const std::string& name) {
        const fs::path out = dir / (name + ".json");
        const std::string args = "--headless --scene 14 --seconds 24 --offline --settings " + (dir / (name + ".cfg")).string() +
                                 " --seed " + std::to_string(seed) + " --replay " + replay + " --dump-state " + out.string();
        EXPECT_EQ(RunApp(args), 0) << args;
        return Slurp(out);
    };
    const std::string first = run(7, "first");
    const std::string again = run(7, "again");
    const std::string other = run(8, "other");
    ASSERT_NE(first.find("EnemyCarBlue"), std::string::npos);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    fs::remove_all(dir);
}
