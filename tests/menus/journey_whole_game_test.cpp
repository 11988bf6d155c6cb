// The whole game from a fresh install, the way a child and a grown-up would play it: the app's
// own start (the consent popup, the menu, its play button), every place of the map in unlock
// order, every level of every chain through input alone, back to the map each time; then an
// older place and the last one played again. At the end every place shows repaired and the
// stored keys hold what the map expects. Prints the journey's game time and wall time.
// With RT_SHOTS=DIR the finished map is saved place by place (whole-game-end-1-Factory.png, ...).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <set>

#include "engine/fx/particle_system.h"
#include "engine/physics/collider_2d.h"
#include "main_menu_env.h"
#include "shell/scene_catalogue.h"
#include "tests/menus/map_chains.h"

using namespace rt;
using namespace journey;

namespace {

bool Shown(const std::string& path) {
    GameObject* o = World::FindPath(path);
    return o && o->activeInHierarchy();
}
float CameraX() { return World::FindPath("Main Camera")->position().x; }
bool Repaired(int k) {
    return Map()->contentToRepair[k]->GetComponent<SpriteRenderer>()->sprite.path == Map()->contentToRepairSprite[k].path;
}
bool Unlocked(int k) {
    GameObject* item = Map()->content[k].get();
    return item->GetComponent<Collider2D>()->enabled() && item->GetComponent<SpriteRenderer>()->color == Color(1, 1, 1, 1) &&
           (item->childCount() == 0 || !item->GetChild(0)->activeSelf());
}

// Every stored key is one the game knows, and the map's own keys are what a free map expects.
::testing::AssertionResult KeysAsTheMapExpects(int current, int played, int lastRepaired) {
    static const std::set<std::string> known = {"FirstTime",         "CurrentLevel", "LevelPlayed", "LevelComplete",
                                                "LastLevelRepaired", "IsWeRated",    "Consent",     "ConsentSet"};
    for (auto& [key, value] : Settings::All())
        if (!known.count(key)) return ::testing::AssertionFailure() << "an unknown key \"" << key << "\" = " << value;
    const std::map<std::string, int> want = {{"FirstTime", 1},         {"CurrentLevel", current},
                                             {"LevelPlayed", played},  {"LevelComplete", 0},
                                             {"LastLevelRepaired", lastRepaired}, {"Consent", 1},
                                             {"ConsentSet", 0},        {"IsWeRated", 0}};
    for (auto& [key, value] : want)
        if (Settings::GetInt(key) != value)
            return ::testing::AssertionFailure() << "\"" << key << "\" is " << Settings::GetInt(key) << ", not " << value;
    return ::testing::AssertionSuccess();
}

// Game time (the engine's clock, the loading screens and pauses included) and wall time.
struct Stopwatch {
    double game0 = Time::unscaledTime;
    std::chrono::steady_clock::time_point wall0 = std::chrono::steady_clock::now();
    void Print(const std::string& what) const {
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        std::printf("[ journey  ] %-26s game %7.1f s, wall %7.1f s\n", what.c_str(), Time::unscaledTime - game0, wall);
    }
};

}  // namespace

TEST(JourneyWholeGame, FromAFreshInstallEveryPlaceInTurnUntilTheWholeTownIsRepaired) {
    MenuRun run(/*online=*/true, /*consent=*/0);  // adverts and the rate-us popup on the way
    Driver& d = run.d;
    ASSERT_TRUE(Settings::All().empty());
    Stopwatch whole;

    // The app's own start: scene 0, the consent popup, then play.
    d.LoadScene(SceneCatalogue::NameOf(0));
    ASSERT_TRUE(d.Until([] { return Shown("Ads/ConsentPopup"); }, 2));
    d.TapWidget("Ads/ConsentPopup/Panel/AcceptButton");
    ASSERT_TRUE(d.Until([] { return MenuRun::ButtonAt("Canvas/PlayButton")->Interactable(); }, 3));
    d.TapWidget("Canvas/PlayButton");
    ASSERT_TRUE(d.Until([&] { return d.SceneName() == kMap; }, 8));
    d.Step();  // the map's first frame: only the first place is open
    ASSERT_TRUE(WaitForTheFreeMap(d));

    const std::vector<Place> places = Places();
    const int count = static_cast<int>(places.size());
    ASSERT_EQ(static_cast<int>(Map()->content.size()), count);
    for (int k = 0; k < count; ++k) ASSERT_EQ(Map()->content[k]->Path(), places[k].item) << "the map's item " << k;
    ASSERT_TRUE(KeysAsTheMapExpects(1, 0, 0));
    EXPECT_TRUE(Unlocked(0));
    whole.Print("start to the free map");

    for (int k = 0; k < count; ++k) {
        SCOPED_TRACE(places[k].item);
        Stopwatch chain;
        const bool last = k + 1 == count;
        ASSERT_TRUE(OpenPlace(d, places[k].item, places[k].chain.front().scene));
        EXPECT_EQ(Settings::GetInt("LevelPlayed"), k + 1);
        ASSERT_TRUE(PlayChain(d, places[k].chain));
        d.Step();  // the map's first frame: the reward is stored at once

        if (!last) {
            // The place turns repaired, then the next one unlocks.
            EXPECT_EQ(Settings::GetInt("CurrentLevel"), k + 2);
            ASSERT_TRUE(d.Until([&] { return Repaired(k); }, 4));
            ASSERT_TRUE(WaitForTheFreeMap(d));
            EXPECT_TRUE(Unlocked(k + 1));
            const float nextX = Map()->content[k + 1]->position().x;
            EXPECT_NEAR(CameraX(), std::clamp(nextX, Map()->minX(), Map()->maxX()), 0.01f);
            EXPECT_TRUE(Shown("Hint"));  // over the place to play next
            EXPECT_NEAR(World::FindPath("Hint")->position().x, nextX, 0.01f);
            EXPECT_TRUE(Shown("Canvas/Title/Text"));  // the ribbon still asks for a place
            EXPECT_FALSE(Shown("Canvas/Title/FinishedText"));
            ASSERT_TRUE(KeysAsTheMapExpects(k + 2, k + 1, 0));
        } else {
            // Back from the last chain for the first time: the camera goes to the last picture,
            // which turns repaired; nothing unlocks and the hint over the next place is gone.
            ASSERT_TRUE(KeysAsTheMapExpects(count, count, 1));
            ParticleSystem* unlockEffect = Map()->levelUnlockPS.get();
            ASSERT_TRUE(d.Until([&] { return Repaired(k); }, 4));
            EXPECT_NEAR(CameraX(), std::clamp(Map()->contentToRepair[k]->position().x, Map()->minX(), Map()->maxX()), 0.01f);
            ASSERT_TRUE(WaitForTheFreeMap(d));
            EXPECT_FALSE(unlockEffect && unlockEffect->isPlaying());
            EXPECT_FALSE(Shown("Hint"));
            EXPECT_TRUE(Shown("Canvas/Title/FinishedText"));  // the ribbon praises the whole town
            EXPECT_FALSE(Shown("Canvas/Title/Text"));
            ASSERT_TRUE(KeysAsTheMapExpects(count, count, 1));
        }
        for (int j = 0; j < count; ++j) {
            EXPECT_EQ(Repaired(j), j <= k) << "place " << j;
            EXPECT_EQ(Unlocked(j), j <= k + 1) << "place " << j;
        }
        chain.Print(places[k].item);
    }

    // An older place, then the last one again: back on the map, nothing is shown, the map is free
    // at once, and the whole town stays repaired.
    for (int k : {0, count - 1}) {
        SCOPED_TRACE(places[k].item + " again");
        Stopwatch again;
        ASSERT_TRUE(OpenPlace(d, places[k].item, places[k].chain.front().scene));
        ASSERT_TRUE(PlayChain(d, places[k].chain));
        d.Step();
        EXPECT_FALSE(Map()->stopped());
        EXPECT_NEAR(CameraX(), Map()->minX(), 0.01f);
        for (int j = 0; j < count; ++j) EXPECT_TRUE(Repaired(j)) << "place " << j;
        EXPECT_FALSE(Shown("Hint"));
        EXPECT_TRUE(Shown("Canvas/Title/FinishedText"));
        ASSERT_TRUE(KeysAsTheMapExpects(count, k + 1, 1));
        again.Print(places[k].item + " again");
    }

    // The finished map, place by place.
    ASSERT_TRUE(WaitForTheFreeMap(d));
    for (int k = 0; k < count; ++k) {
        ShowOnTheMap(d, World::FindPath(places[k].item));
        d.Seconds(0.5f);
        EXPECT_LT(std::abs(ColliderBounds(World::FindPath(places[k].item)).Center().x - CameraX()),
                  Camera::main()->HalfWidth());
        EXPECT_TRUE(Repaired(k));
        Shot("whole-game-end-" + std::to_string(k + 1) + "-" + World::FindPath(places[k].item)->name);
    }
    ASSERT_TRUE(KeysAsTheMapExpects(count, count, 1));
    for (const std::string& line : Log::Lines())
        EXPECT_EQ(line.find("SelectionScript"), std::string::npos) << line;
    whole.Print("the whole journey");
}
