// The level selection map: what each opening shows and which keys it writes, and what a tap on
// the map does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/audio/audio.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider_2d.h"
#include "engine/render/sprite_renderer.h"
#include "menus/enable_disable_items.h"
#include "menus/selection_script.h"
#include "selection_env.h"
#include "shell/screen_fader.h"

using namespace rt;

namespace {

// Four parallel arrays describe the places, and one index k runs through them all. The keys count
// from 1 instead: a tap on item 0 stores LevelPlayed 1, and CurrentLevel 2 means that items 0 and
// 1 are open.
const char* const kItems[] = {"Map/Factory", "Map/AmusementPark", "Map/House", "Map/Lighthouse"};
const char* const kBroken[] = {"map/factory-broken.svg", "map/amusement-park-broken.svg",
                               "map/house-broken.svg", "map/lighthouse-broken.svg"};
const char* const kRepaired[] = {"map/factory-repaired.svg", "map/amusement-park-repaired.svg",
                                 "map/house-repaired.svg", "map/lighthouse-repaired.svg"};
// The last place lies at 60.0, beyond the camera's limit of 57.6, so the camera can never centre
// on it. Wherever the camera goes to that place, the tests expect kMaxX and not kItemX[3].
const float kItemX[] = {9.6f, 26.4f, 43.3f, 60.0f};
// At 16:9 the view is 19.2 units wide and the map 67.2: the camera goes from 9.6 to 57.6.
constexpr float kMinX = 9.6f, kMaxX = 57.6f;

GameObject* Item(int k) { return World::FindPath(kItems[k]); }
SpriteRenderer* Sprite(int k) { return Item(k)->GetComponent<SpriteRenderer>(); }
bool ColliderOn(int k) { return Item(k)->GetComponent<Collider2D>()->enabled(); }
GameObject* Lock(int k) { return World::FindPath(std::string(kItems[k]) + "/Lock"); }
// Open takes three signs together: a live collider, a pure white picture and a hidden lock. A
// false result says only that one of them is missing, so a test that needs a fully locked place
// has to check the lock and collider itself.
bool Unlocked(int k) {
    return ColliderOn(k) && Sprite(k)->color == Color(1, 1, 1, 1) && !Lock(k)->activeSelf();
}
float CameraX() { return World::FindPath("Main Camera")->position().x; }
// Looked up again at every call, because loading the scene again makes a new script and a kept
// reference would point at the old one.
SelectionScript& Map() { return *World::FindPath("Main Camera")->GetComponent<SelectionScript>(); }
// Returns the whole store, so a comparison also fails on a key that should not have been written
// at all.
std::map<std::string, int> Keys() { return Settings::All(); }

}  // namespace

class SelectionMap : public ::testing::Test {
protected:
    // Has to stand before the driver: members are built in order and FreshRun reads the root
    // folder from it. It is also destroyed after the driver, so the folder's owner outlives the
    // engine that uses it.
    MenusAssets assets{{"selection.json", "loading.json"}, {"menus_minigame_selection.json"}};
    Driver d{FreshRun(assets)};

    // The keys go in before the scene loads, because the map reads and rewrites them while it
    // opens. Tests may therefore check the new values straight after this call, without a step.
    void Open(const std::map<std::string, int>& keys) {
        WriteKeys(keys);
        d.LoadScene("2. Selection Scene");
    }
    // Runs `seconds`, noting every camera x seen and whether the map was ever free.
    std::vector<float> Watch(float seconds) {
        std::vector<float> xs;
        // Rounded rather than cut off, so that a product just under a whole number does not lose a
        // frame: 5.0 s gives 300 samples. Each is taken after its step, so the position before the
        // first step is not among them.
        int frames = static_cast<int>(std::lround(seconds * 60));
        for (int i = 0; i < frames; ++i) {
            d.Step();
            xs.push_back(CameraX());
        }
        return xs;
    }
    // The window is narrow on purpose. A glide over the 48 units in 3 s covers about 0.27 units a
    // frame, so a camera that merely passes x will seldom leave a sample within 0.01 of it.
    static bool Visits(const std::vector<float>& xs, float x) {
        return std::any_of(xs.begin(), xs.end(), [x](float v) { return std::fabs(v - x) < 0.01f; });
    }
};

// Every row of the map's lifecycle: the keys before, the keys once the showing is over, which
// items are open, which places look repaired, and where the camera went.
struct Opening {
    // Becomes the end of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    std::map<std::string, int> before, after;
    // A count, not an index: 3 means that items 0, 1 and 2 are open.
    int unlocked;
    // Item indices. The places below the current level look repaired, so CurrentLevel 3 gives {0,
    // 1}; the last place has no level after it and is remembered through LastLevelRepaired.
    std::set<int> repaired;
    // An empty list is a check of its own: the camera must then stay at kMinX in every sample.
    std::vector<float> cameraVisits;
    float cameraEnd;
};

class SelectionOpenings : public SelectionMap, public ::testing::WithParamInterface<Opening> {};

TEST_P(SelectionOpenings, ShowsItsPlacesAndWritesItsKeys) {
    const Opening& o = GetParam();
    Open(o.before);
    // Longer than the longest showing. The one that repairs a place and unlocks the next is over
    // after about 4.1 s.
    std::vector<float> xs = Watch(5.0f);
    EXPECT_EQ(Keys(), o.after);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(Unlocked(k), k < o.unlocked) << "item " << k;
        // A locked item keeps its grey tint, its lock and a collider that matches nothing.
        if (k >= o.unlocked) {
            EXPECT_TRUE(Lock(k)->activeSelf()) << "item " << k;
            EXPECT_FALSE(Item(k)->GetComponent<Collider2D>()->bounds().valid) << "item " << k;
        }
        EXPECT_EQ(Sprite(k)->sprite.path, o.repaired.count(k) ? kRepaired[k] : kBroken[k]) << "item " << k;
    }
    for (float x : o.cameraVisits) EXPECT_TRUE(Visits(xs, x)) << "camera never at x " << x;
    if (o.cameraVisits.empty()) {
        for (float x : xs) ASSERT_NEAR(x, kMinX, 1e-4);
    }
    EXPECT_NEAR(CameraX(), o.cameraEnd, 1e-4);
    // Two separate flags hold the map during a showing, the script's own and the camera
    // controller's static one. Both must be released, and the static one would otherwise outlast
    // the scene.
    EXPECT_FALSE(Map().stopped());
    EXPECT_FALSE(CameraControllerIndependentScript::stop);
}

// The rows differ in how LevelPlayed compares with CurrentLevel once LevelComplete is 1. Equal and
// below 4 raises the level (2 and 2 give 3); equal at 4 leaves it and adds LastLevelRepaired; a
// smaller LevelPlayed (1 against 3) changes neither. LevelComplete goes back to 0 in all of these,
// so the same reward is not given twice.
INSTANTIATE_TEST_SUITE_P(
    Lifecycle, SelectionOpenings,
    ::testing::Values(
        Opening{"FirstOpeningEver", {}, {{"FirstTime", 1}, {"CurrentLevel", 1}}, 1, {}, {kMaxX}, kMinX},
        Opening{"LaterOpeningNothingFinished",
                {{"FirstTime", 1}, {"CurrentLevel", 2}, {"LevelPlayed", 2}},
                {{"FirstTime", 1}, {"CurrentLevel", 2}, {"LevelPlayed", 2}}, 2, {0}, {}, kMinX},
        Opening{"BackFromTheNewestChain",
                {{"FirstTime", 1}, {"CurrentLevel", 2}, {"LevelPlayed", 2}, {"LevelComplete", 1}},
                {{"FirstTime", 1}, {"CurrentLevel", 3}, {"LevelPlayed", 2}, {"LevelComplete", 0}},
                3, {0, 1}, {kItemX[1], kItemX[2]}, kItemX[2]},
        Opening{"BackFromTheLastChainTheFirstTime",
                {{"FirstTime", 1}, {"CurrentLevel", 4}, {"LevelPlayed", 4}, {"LevelComplete", 1}},
                {{"FirstTime", 1}, {"CurrentLevel", 4}, {"LevelPlayed", 4}, {"LevelComplete", 0},
                 {"LastLevelRepaired", 1}},
                4, {0, 1, 2, 3}, {kMaxX}, kMaxX},
        Opening{"BackFromTheLastChainAgain",
                {{"FirstTime", 1}, {"CurrentLevel", 4}, {"LevelPlayed", 4}, {"LevelComplete", 1},
                 {"LastLevelRepaired", 1}},
                {{"FirstTime", 1}, {"CurrentLevel", 4}, {"LevelPlayed", 4}, {"LevelComplete", 0},
                 {"LastLevelRepaired", 1}},
                4, {0, 1, 2, 3}, {}, kMinX},
        Opening{"BackFromAnOlderChain",
                {{"FirstTime", 1}, {"CurrentLevel", 3}, {"LevelPlayed", 1}, {"LevelComplete", 1}},
                {{"FirstTime", 1}, {"CurrentLevel", 3}, {"LevelPlayed", 1}, {"LevelComplete", 0}},
                3, {0, 1}, {}, kMinX}),
    [](const ::testing::TestParamInfo<Opening>& info) { return std::string(info.param.name); });

TEST_F(SelectionMap, FirstOpeningGlidesAcrossTheMapInThreeSecondsAndJumpsBack) {
    Open({});
    EXPECT_EQ(Settings::GetInt("CurrentLevel"), 1);
    EXPECT_EQ(Settings::GetInt("FirstTime"), 1);
    EXPECT_TRUE(Unlocked(0));  // the factory's lock goes at once, not only from the next opening
    EXPECT_TRUE(Map().stopped());
    EXPECT_TRUE(CameraControllerIndependentScript::stop);
    // A tap on the factory while the camera glides opens nothing.
    d.Tap({kItemX[0], 1.0f});
    d.Seconds(2.9f - 3.0f / 60.0f);
    // Close to the end of the glide: the camera is well on its way to 57.6 and the map is still
    // held. The next 0.15 s, 9 frames, take it past the end and back to 9.6, which only a jump can
    // do in that time.
    EXPECT_GT(CameraX(), 50.0f);
    EXPECT_TRUE(Map().stopped());
    d.Seconds(0.15f);
    EXPECT_NEAR(CameraX(), kMinX, 1e-4);
    EXPECT_FALSE(Map().stopped());
    // The first opening does not write this key, so 0 is the value of an absent one. Had the tap
    // during the glide counted, it would be 1.
    EXPECT_EQ(Settings::GetInt("LevelPlayed"), 0);
    EXPECT_EQ(d.SceneName(), "2. Selection Scene");
}

TEST_F(SelectionMap, NewestChainShowsTheRepairThenUnlocksTheNextPlaceStepByStep) {
    Open({{"FirstTime", 1}, {"CurrentLevel", 2}, {"LevelPlayed", 2}, {"LevelComplete", 1}});
    // The reward is stored before any of it is shown.
    EXPECT_EQ(Settings::GetInt("LevelComplete"), 0);
    // Raised together with the clearing of LevelComplete, so leaving in the middle of the showing
    // neither loses the new place nor earns it a second time.
    EXPECT_EQ(Settings::GetInt("CurrentLevel"), 3);
    EXPECT_FALSE(World::FindPath("Hint")->activeSelf());  // no hint while the map shows something
    const char* const buttons[] = {"Canvas/HomeButton", "Canvas/MinigameButton", "Settings/SettingButton"};
    for (const char* button : buttons) EXPECT_FALSE(World::FindPath(button)->activeSelf()) << button;
    // Empties the record, so the exact counts below cover the showing alone. A count of 1 also
    // rules out a sound started again on every frame.
    Audio::ClearPlays();
    // The showing waits for the screen to clear (1.25 s).
    d.Seconds(1.2f);
    EXPECT_NEAR(CameraX(), kMinX, 1e-4);
    EXPECT_GT(ScreenFader::instance->a, 0.0f);
    d.Seconds(0.1f);
    EXPECT_GT(CameraX(), kMinX);
    d.Seconds(0.5f);  // the camera arrives at the amusement park
    EXPECT_NEAR(CameraX(), kItemX[1], 1e-3);
    EXPECT_EQ(Sprite(1)->sprite.path, kRepaired[1]);
    EXPECT_EQ(Audio::CountPlays("task-done"), 1);
    auto* repairPS = World::FindPath("Effects/RepairCompletePS")->GetComponent<ParticleSystem>();
    EXPECT_GT(repairPS->particleCount(), 0u);
    // The effect is a single object apart from the places, so it has to be moved to the repaired
    // one before it plays.
    EXPECT_NEAR(repairPS->gameObject()->position().x, kItemX[1], 1e-3);
    // Waits a second, then goes to the house.
    d.Seconds(0.9f);
    EXPECT_NEAR(CameraX(), kItemX[1], 1e-3);
    d.Seconds(0.65f);
    EXPECT_NEAR(CameraX(), kItemX[2], 1e-3);
    EXPECT_LT(Sprite(2)->color.r, 1.0f);  // turning white
    EXPECT_TRUE(Map().stopped());
    // A tap on the house while it unlocks opens nothing.
    d.Tap({kItemX[2], 1.0f});
    d.Seconds(0.45f);
    EXPECT_EQ(Sprite(2)->color, Color(1, 1, 1, 1));
    EXPECT_EQ(Lock(2)->GetComponent<SpriteRenderer>()->sprite.path, "map/lock-open.svg");
    EXPECT_TRUE(Lock(2)->activeSelf());
    EXPECT_EQ(Audio::CountPlays("pick-up-sparkle"), 1);
    // The collider comes last. The place is already white and its lock drawn open, but it cannot
    // be hit until the lock has gone, 0.3 s later at most, when the map is freed as well.
    EXPECT_FALSE(ColliderOn(2));
    d.Seconds(0.3f);
    EXPECT_FALSE(Lock(2)->activeSelf());
    EXPECT_TRUE(ColliderOn(2));
    EXPECT_EQ(Settings::GetInt("CurrentLevel"), 3);
    EXPECT_FALSE(Map().stopped());
    for (const char* button : buttons) EXPECT_TRUE(World::FindPath(button)->activeSelf()) << button;
    // Still the chain that was finished; the tap on the unlocking house would have stored 3.
    EXPECT_EQ(Settings::GetInt("LevelPlayed"), 2);
    EXPECT_EQ(d.SceneName(), "2. Selection Scene");
    // The hint now points at the new place, inside the view.
    GameObject* hint = World::FindPath("Hint");
    EXPECT_TRUE(hint->activeSelf());
    EXPECT_NEAR(hint->position().x, kItemX[2], 1e-3);
    // At 16:9 a view 19.2 wide is 10.8 high, so its top edge is 5.4 above the centre. The hint
    // must stay 0.3 below that.
    EXPECT_LT(hint->GetComponentInChildren<SpriteRenderer>()->WorldBounds().max.y, 5.4f - 0.3f);
}

TEST_F(SelectionMap, TappingAnOpenPlaceOpensTheFirstLevelOfItsChain) {
    Open({{"FirstTime", 1}, {"CurrentLevel", 2}});
    Audio::ClearPlays();
    d.Tap({kItemX[0], 1.0f});
    EXPECT_EQ(Settings::GetInt("LevelPlayed"), 1);
    EXPECT_TRUE(Map().stopped());
    EXPECT_EQ(GameManager::sceneCounter, 1);  // a paced scene change
    EXPECT_EQ(Audio::CountPlays("step-done"), 1);
    EXPECT_GT(World::FindPath("Effects/SelectPS/Stars")->GetComponent<ParticleSystem>()->particleCount(), 0u);
    for (const char* button : {"Canvas/HomeButton", "Canvas/MinigameButton", "Settings/SettingButton"})
        EXPECT_FALSE(World::FindPath(button)->activeSelf()) << button;
    // A short blink: down to 0.8 opacity and back.
    float lowest = 1;
    // 48 frames are 0.8 s, the length of the blink. The lowest opacity falls somewhere inside it,
    // so every frame is sampled, and the tolerance below allows for a lowest point between two
    // frames.
    for (int i = 0; i < 48; ++i) {
        d.Step();
        lowest = std::min(lowest, Sprite(0)->color.a);
    }
    EXPECT_NEAR(lowest, 0.8f, 0.005f);
    EXPECT_NEAR(Sprite(0)->color.a, 1.0f, 1e-4);
    // 0.8 s, the fade, 0.8 s of real time, then the loading screen for the factory.
    d.Seconds(0.75f);
    // About 1.55 s after the tap, just short of the two waits of 0.8 s. The next 0.1 s crosses 1.6
    // s and the scene changes.
    EXPECT_EQ(d.SceneName(), "2. Selection Scene");
    d.Seconds(0.1f);
    EXPECT_EQ(d.SceneName(), "LoadingScene");
    EXPECT_EQ(LoadingScene::SceneNumber, 2);
}

TEST_F(SelectionMap, LockedPlacesNeverOpenAndTheOpenOnesOpenTheirOwnScene) {
    Open({{"FirstTime", 1}, {"CurrentLevel", 2}});
    GameObject* cam = World::FindPath("Main Camera");
    for (int locked : {2, 3}) {
        // The lighthouse at 60.0 is limited to 57.6, as in play. It is still on screen, since the
        // view then reaches to 67.2.
        cam->SetPosition({std::min(kItemX[locked], kMaxX), 0, -10});
        d.Tap({kItemX[locked], 0.5f});
        d.Tap({kItemX[locked], 2.0f});
        d.Seconds(2.0f);
        EXPECT_EQ(Settings::GetInt("LevelPlayed"), 0) << "item " << locked;
        EXPECT_EQ(d.SceneName(), "2. Selection Scene");
        // A refused tap must not hold the map either, or the player would be stuck on it.
        EXPECT_FALSE(Map().stopped());
    }
    cam->SetPosition({kItemX[1], 0, -10});
    d.Tap({kItemX[1], 1.0f});
    EXPECT_EQ(Settings::GetInt("LevelPlayed"), 2);
    d.Seconds(1.7f);
    EXPECT_EQ(d.SceneName(), "LoadingScene");
    EXPECT_EQ(LoadingScene::SceneNumber, 3);
}

TEST_F(SelectionMap, ADragThatStartsOnAPlaceScrollsTheMapInsteadOfOpeningIt) {
    Open({{"FirstTime", 1}, {"CurrentLevel", 1}});
    const float startX = CameraX();
    d.Drag({kItemX[0] + 3, 1.0f}, {kItemX[0] - 5, 1.0f}, 20);
    // The finger goes 8 units to the left, from 12.6 to 4.6, and the map follows it, so the camera
    // goes right by about as much. The bound of 7 leaves room for movement spent before the drag
    // is recognised.
    EXPECT_GT(CameraX(), startX + 7.0f);
    d.Seconds(2.0f);
    EXPECT_EQ(Settings::GetInt("LevelPlayed"), 0);
    EXPECT_EQ(d.SceneName(), "2. Selection Scene");
    // A finger that wobbles a little is still a tap.
    GameObject* cam = World::FindPath("Main Camera");
    // Brings the factory back under the tap point after the scroll.
    cam->SetPosition({kMinX, 0, -10});
    d.PointerDown({kItemX[0], 1.0f});
    d.PointerMove({kItemX[0] + 0.1f, 1.05f});
    d.PointerUp();
    EXPECT_EQ(Settings::GetInt("LevelPlayed"), 1);
}

TEST_F(SelectionMap, HomeAndMinigameButtonsLeaveTheMap) {
    struct Case {
        const char* button;
        int scene, returnTo;
    };
    for (Case c : {Case{"Canvas/HomeButton", 0, 0}, Case{"Canvas/MinigameButton", 17, 1}}) {
        // Static, so it outlives the scene. Without the reset a value from before could pass for
        // one that the button set; 1 after the minigame button must come from that button.
        GameManager::sceneToReturnTo = 0;
        Open({{"FirstTime", 1}, {"CurrentLevel", 1}});
        d.TapWidget(c.button);
        EXPECT_TRUE(Map().stopped());
        EXPECT_FALSE(World::FindPath(c.button)->activeSelf());
        // The map under the button is not tapped with it.
        d.Tap({kItemX[0], 1.0f});
        d.Seconds(1.7f);
        EXPECT_EQ(Settings::GetInt("LevelPlayed"), 0);
        EXPECT_EQ(d.SceneName(), "LoadingScene") << c.button;
        EXPECT_EQ(LoadingScene::SceneNumber, c.scene);
        EXPECT_EQ(GameManager::sceneToReturnTo, c.returnTo);
    }
}

TEST_F(SelectionMap, StoredValuesBeyondTheMapAreLimitedWithAWarning) {
    Open({{"FirstTime", 1}, {"CurrentLevel", 9}, {"LevelPlayed", 9}, {"LevelComplete", 1}});
    d.Seconds(2.0f);
    EXPECT_TRUE(Log::Contains("\"CurrentLevel\" is 9"));
    // Nine is cut down to the four places there are, so all of them open and no place beyond the
    // last is looked up.
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(Unlocked(k)) << "item " << k;
    EXPECT_FALSE(Map().stopped());
    EXPECT_EQ(d.SceneName(), "2. Selection Scene");
}

TEST_F(SelectionMap, SignBoardsStandClearOfEveryPlacePictureBrokenOrRepaired) {
    Open({{"FirstTime", 1}, {"CurrentLevel", 1}});
    GameObject* signs = World::FindPath("Map/SignBoards");
    ASSERT_NE(signs, nullptr);
    // With no signs the loop below would check nothing and the test would pass.
    ASSERT_GT(signs->childCount(), 0u);
    Bounds map = World::FindPath("Map/Background")->GetComponent<SpriteRenderer>()->WorldBounds();
    // The places are drawn over the signs: a sign that reaches into a place's picture (or its
    // lock) is cut by it, in the one state or the other.
    std::vector<std::pair<std::string, Bounds>> pictures;
    for (int k = 0; k < 4; ++k) {
        // CurrentLevel 1 leaves every place broken, so the bounds taken first belong to the broken
        // picture. They must be read before SetSprite, which changes the size that is measured
        // next.
        pictures.push_back({kBroken[k], Sprite(k)->WorldBounds()});
        Sprite(k)->SetSprite(kRepaired[k]);
        pictures.push_back({kRepaired[k], Sprite(k)->WorldBounds()});
        pictures.push_back({std::string(kItems[k]) + "/Lock", Lock(k)->GetComponent<SpriteRenderer>()->WorldBounds()});
    }
    for (size_t i = 0; i < signs->childCount(); ++i) {
        GameObject* sign = signs->GetChild(i);
        Bounds b = sign->GetComponent<SpriteRenderer>()->WorldBounds();
        ASSERT_TRUE(b.valid) << sign->name;
        // Both boxes lie along the axes, so two opposite corners inside the map mean the whole
        // sign is inside.
        EXPECT_TRUE(map.Contains(b.min) && map.Contains(b.max)) << sign->name;
        for (const auto& [name, picture] : pictures) {
            ASSERT_TRUE(picture.valid) << name;
            EXPECT_FALSE(b.Intersects(picture)) << sign->name << " reaches into " << name;
        }
    }
}
