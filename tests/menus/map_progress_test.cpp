// Back from a finished chain, the map shows the place repaired and opens the next one. Whatever
// ends the visit while that is shown (a button, the back key, the pause popup, losing focus,
// quitting, or the app killed with no frame more), the next start of the app finds the reward
// stored: the next place open and the played one repaired, with nothing shown twice.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

#include "engine/physics/collider_2d.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "menus/selection_script.h"
#include "selection_env.h"

using namespace rt;
namespace fs = std::filesystem;

namespace {

const char* kMap = "2. Selection Scene";
const char* const kItems[] = {"Map/Factory", "Map/AmusementPark", "Map/House", "Map/Lighthouse"};
const char* const kRepaired[] = {"map/factory-repaired.svg", "map/amusement-park-repaired.svg",
                                 "map/house-repaired.svg", "map/lighthouse-repaired.svg"};

enum class Exit { HomeButton, MinigameButton, BackKey, SettingsHome, FocusLoss, Quit, Kill };

// The chain just finished: the factory's (the newest of two open places), or the lighthouse's
// (the last place, its repair not shown yet).
enum class Chain { Newest, Last };

struct Leaving {
    const char* name;
    Chain chain;
    float at;  // seconds after the map's first frame
    Exit how;
};

bool Unlocked(int k) {
    GameObject* item = World::FindPath(kItems[k]);
    return item->GetComponent<Collider2D>()->enabled() &&
           !World::FindPath(std::string(kItems[k]) + "/Lock")->activeSelf();
}
bool LooksRepaired(int k) {
    return World::FindPath(kItems[k])->GetComponent<SpriteRenderer>()->sprite.path == kRepaired[k];
}
SelectionScript& Map() { return *World::FindPath("Main Camera")->GetComponent<SelectionScript>(); }

}  // namespace

class MapProgress : public ::testing::TestWithParam<Leaving> {
protected:
    MenusAssets assets{{"selection.json", "loading.json"}, {"menus_minigame_selection.json"}};
    fs::path dir = fs::temp_directory_path() /
                   ("rt-map-progress-" + std::to_string(::getpid()) + "-" + GetParam().name);
    std::unique_ptr<Driver> d;

    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        d.reset();
        fs::remove_all(dir);
    }
    // A start of the app on the map with the stored settings file `file`.
    void StartOnTheMap(const fs::path& file) {
        d.reset();
        EngineOptions o = FreshRun(assets);
        o.settingsPath = file.string();
        d = std::make_unique<Driver>(o);
        Device::ForceReachability(false);  // no rate-us popup in the way
        d->LoadScene(kMap);
    }
};

TEST_P(MapProgress, TheRewardSurvivesLeavingAtAnyInstant) {
    const Leaving& l = GetParam();
    const fs::path file = dir / "settings.json";
    const int played = l.chain == Chain::Newest ? 1 : 4;
    Settings::Open(file.string());
    Settings::SetInts({{"FirstTime", 1}, {"CurrentLevel", played}, {"LevelPlayed", played},
                       {"LevelComplete", 1}});
    StartOnTheMap(file);
    d->Seconds(l.at);
    ASSERT_TRUE(Map().stopped()) << "still showing";

    switch (l.how) {
        case Exit::HomeButton: d->TapWidget("Canvas/HomeButton"); break;
        case Exit::MinigameButton: d->TapWidget("Canvas/MinigameButton"); break;
        case Exit::BackKey:
            d->KeyDown("Escape");
            d->KeyUp("Escape");
            break;
        case Exit::SettingsHome:
            d->TapWidget("Settings/SettingButton");
            d->TapWidget("Settings/Popup/Panel/HomeButton");
            break;
        case Exit::FocusLoss:
            ASSERT_TRUE(Renderer::onFocusLost);
            Renderer::onFocusLost();
            d->Step();
            break;
        case Exit::Quit: Device::Quit(); break;
        case Exit::Kill: break;
    }
    if (l.how != Exit::Quit && l.how != Exit::Kill) {
        // The showing is the child's to watch: nothing leaves the map or pauses it meanwhile.
        EXPECT_FALSE(GameManager::gamePaused);
        d->Until([&] { return d->SceneName() != kMap; }, 1.7f);
        EXPECT_EQ(d->SceneName(), kMap);
    }

    // The process ends here, without another frame: what is on disk is all the next start has.
    const fs::path left = dir / "left-behind.json";
    fs::copy_file(file, left);
    StartOnTheMap(left);
    EXPECT_EQ(Settings::GetInt("LevelComplete"), 0);
    if (l.chain == Chain::Newest) {
        EXPECT_EQ(Settings::GetInt("CurrentLevel"), 2);
        EXPECT_TRUE(Unlocked(1));
        EXPECT_FALSE(Unlocked(2));
        EXPECT_TRUE(LooksRepaired(0));
        EXPECT_FALSE(LooksRepaired(1));
    } else {
        EXPECT_EQ(Settings::GetInt("LastLevelRepaired"), 1);
        for (int k = 0; k < 4; ++k) EXPECT_TRUE(Unlocked(k) && LooksRepaired(k)) << "item " << k;
    }
    // Nothing is shown again: the map is free from its first frame, and stays as it was.
    EXPECT_FALSE(Map().stopped());
    const std::map<std::string, int> keys = Settings::All();
    d->Seconds(3.0f);
    EXPECT_EQ(Settings::All(), keys);
}

INSTANTIATE_TEST_SUITE_P(
    Exits, MapProgress,
    ::testing::Values(
        // The newest chain's showing: the screen clears (1.25 s), to the factory (0.5 s), a
        // second's wait, to the amusement park (0.5 s), its tint (0.5 s), the opened lock for
        // 0.25 s.
        Leaving{"KilledAtTheFirstFrame", Chain::Newest, 0.0f, Exit::Kill},
        Leaving{"HomeButtonWhileTheScreenClears", Chain::Newest, 0.6f, Exit::HomeButton},
        Leaving{"SettingsHomeOnTheWayToTheFactory", Chain::Newest, 1.5f, Exit::SettingsHome},
        Leaving{"MinigameButtonAsTheFactoryTurnsRepaired", Chain::Newest, 1.8f, Exit::MinigameButton},
        Leaving{"BackKeyOnTheWayToTheNextPlace", Chain::Newest, 3.0f, Exit::BackKey},
        Leaving{"FocusLostWhileTheNextPlaceTurnsWhite", Chain::Newest, 3.5f, Exit::FocusLoss},
        Leaving{"QuitWithTheLockOpen", Chain::Newest, 3.85f, Exit::Quit},
        Leaving{"KilledWithTheLockOpen", Chain::Newest, 3.95f, Exit::Kill},
        // The last chain: the screen clears, to the lighthouse (0.5 s), then it turns repaired.
        Leaving{"LastChainKilledWhileTheScreenClears", Chain::Last, 1.0f, Exit::Kill},
        Leaving{"LastChainHomeButtonOnTheWay", Chain::Last, 1.5f, Exit::HomeButton}),
    [](const ::testing::TestParamInfo<Leaving>& info) { return std::string(info.param.name); });
