// The minigame selection: taps on its items and its back button, with the sound on and off.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "menus/minigame_selection_script.h"
#include "tests/minigames/minigame_env.h"

using namespace rt;

namespace {

constexpr const char* kSelection = "18. Minigame Selection Scene";

// One row of the table: the sound setting, what is tapped, and what must have been heard, counted
// and opened afterwards.
struct TapCase {
    const char* name;
    bool soundOnEntry;
    // What the child does, given the driver; taps are a short moment apart.
    std::function<void(Driver&)> play;
    int selectSounds;      // "step-done" plays heard
    int lockedSounds;      // "empty-click" plays heard
    int pacedChanges;      // GameManager::sceneCounter afterwards
    int opensScene;        // the loading screen's scene number, -1: the selection stays
};

// Items are numbered from 1 in the scene but from 0 in the script: Item(d, 1) is the one the
// script has at index 0. The result is a world position, which is what Tap takes.
Vec2 Item(Driver& d, int k) { return d.Find("Items/Minigame" + std::to_string(k))->position().xy(); }

// Goes through the real buttons, with pauses between the taps, and closes the panel again so that
// later taps are meant for the items.
void OpenPopupAndSwitchSoundOn(Driver& d) {
    d.TapWidget("Settings/SettingButton");
    d.Seconds(0.6f);
    d.TapWidget("Settings/Popup/Panel/SoundButton");
    d.Seconds(0.3f);
    d.TapWidget("Settings/Popup/Panel/CrossButton");
    d.Seconds(0.6f);
}

// The four numbers closing a row follow the field order: 1, 0, 1, 14 means one "step-done", no
// "empty-click", one counted scene change, and scene 14 opened.
const TapCase kCases[] = {
    {"ItemOpensItsMinigame", true, [](Driver& d) { d.Tap(Item(d, 1)); }, 1, 0, 1, 14},
    {"SecondTapWhileTheItemBlinksIsIgnored", true,
     [](Driver& d) {
         // Three taps in all, one a moment later and one straight after that, yet a single sound
         // and a single scene change are expected.
         d.Tap(Item(d, 1));
         d.Seconds(0.1f);
         d.Tap(Item(d, 1));
         d.Tap(Item(d, 1));
     },
     1, 0, 1, 14},
    {"BackButtonDuringTheBlinkIsGone", true,
     [](Driver& d) {
         // The back button is tapped right after the item. Scene 14 must still open, not scene 0,
         // which the back button leads to in the next case.
         d.Tap(Item(d, 1));
         d.TapWidget("Canvas/BackButton");
     },
     1, 0, 1, 14},
    {"BackButtonReturnsToTheSceneThatOpenedIt", true, [](Driver& d) { d.TapWidget("Canvas/BackButton"); }, 0, 0, 1,
     0},
    {"LockedItemShakesItsLockAndStays", true, [](Driver& d) { d.Tap(Item(d, 2)); d.Tap(Item(d, 3)); }, 0, 2, 0, -1},
    {"SoundOffOnEntryKeepsEffectsOffWhenSwitchedOnInThePopup", false,
     [](Driver& d) {
         // Both a locked and an open item are tapped after the switch, so silence is shown for
         // both sounds, while the open item still leads to scene 14.
         OpenPopupAndSwitchSoundOn(d);
         d.Tap(Item(d, 2));
         d.Tap(Item(d, 1));
     },
     0, 0, 1, 14},
};

class SelectionTaps : public ::testing::TestWithParam<TapCase> {};

}  // namespace

TEST_P(SelectionTaps, HeardCountedAndOpened) {
    const TapCase& c = GetParam();
    MinigameAssets assets;
    EngineOptions options = FreshMinigameRun(assets);
    // Set after FreshMinigameRun, which resets the run's state, and before the scene loads, since
    // the case is about the setting on entry.
    GameManager::soundState = c.soundOnEntry;
    Driver d(options);
    d.LoadScene(kSelection);
    d.Seconds(1.5f);
    EXPECT_FALSE(Input::multiTouchEnabled);
    GameObject* hint = d.Find("Hint");
    ASSERT_TRUE(hint->activeInHierarchy());
    EXPECT_FLOAT_EQ(hint->position().x, Item(d, 1).x);
    // Forgets what sounded while the scene opened, so the counts below cover only the case's own
    // taps.
    Audio::ClearPlays();

    c.play(d);
    d.Seconds(0.1f);
    EXPECT_EQ(Audio::CountPlays("step-done"), c.selectSounds);
    EXPECT_EQ(Audio::CountPlays("empty-click"), c.lockedSounds);
    if (!c.soundOnEntry) {
        EXPECT_TRUE(GameManager::soundState);  // switched on in the popup, yet nothing sounds
        // The music's source is left out; the other sources must have stayed disabled from entry
        // on, although the setting now says on.
        for (AudioSource* s : Audio::Sources())
            if (s->gameObject()->name != "BGMusic") {
                EXPECT_FALSE(s->enabled()) << s->gameObject()->name;
            }
    }
    // For a case that stays, this waits out the full 4 seconds, so a scene that opens late is
    // noticed too.
    const bool opened = d.Until([&] { return d.SceneName() == "LoadingScene"; }, 4);
    EXPECT_EQ(opened, c.opensScene >= 0);
    EXPECT_EQ(GameManager::sceneCounter, c.pacedChanges);
    if (c.opensScene >= 0) {
        EXPECT_EQ(LoadingScene::SceneNumber, c.opensScene);
    } else {
        EXPECT_EQ(d.SceneName(), kSelection);
        // Not a dead end: the hint still points at the minigame that can be played, and it opens.
        EXPECT_TRUE(d.Find("Hint")->activeInHierarchy());
        // By now the shaking has ended, and the lock must be back upright rather than left at an
        // angle.
        EXPECT_FLOAT_EQ(d.Find("Items/Minigame2/Lock")->localRotation(), 0);
        d.Tap(Item(d, 1));
        EXPECT_TRUE(d.Until([&] { return d.SceneName() == "LoadingScene"; }, 4));
        EXPECT_EQ(LoadingScene::SceneNumber, 14);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SelectionTaps, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MinigameSelection, ItemBlinksAndItsPictureWithItThenOpensWhenThePictureIsBackToFull) {
    MinigameAssets assets;
    Driver d(FreshMinigameRun(assets));
    d.LoadScene(kSelection);
    d.Seconds(1.5f);
    auto* item = d.Find("Items/Minigame1")->GetComponent<SpriteRenderer>();
    auto* picture = d.Find("Items/Minigame1/Picture")->GetComponent<SpriteRenderer>();
    auto* selection = World::FindPath("Main Camera")->GetComponent<MinigameSelectionScript>();
    d.Tap(Item(d, 1));
    // The time of one half of the blink, derived from the game's speed. If `gameSpeed` were 1 it
    // would be 0.75 s, with the first look at 0.73 s after the tap and the second at 1.48 s.
    const float blink = GameManager::gameSpeed - 0.25f;
    d.Seconds(blink - 0.02f);
    // Just before the turning point both pictures are close to half transparent; the tolerance
    // allows for the last bit of fading still to come.
    EXPECT_NEAR(item->color.a, 0.5f, 0.05f);
    EXPECT_NEAR(picture->color.a, 0.5f, 0.05f);
    EXPECT_FALSE(d.Find("Canvas/BackButton")->activeInHierarchy());  // hidden by the items switch
    d.Seconds(blink);
    EXPECT_FLOAT_EQ(picture->color.a, 1.0f);
    // Index 0 is Minigame1, the item tapped.
    EXPECT_EQ(selection->index, 0);
    EXPECT_FALSE(selection->backButton->interactable);
}

TEST(MinigameSelection, AnItemWithoutASceneNumberIsReportedAndStaysLockedNotADeadEnd) {
    MinigameAssets assets;
    Driver d(FreshMinigameRun(assets));
    const std::string file = assets.root() + "/short_numbers.json";
    // A small scene with two items but one scene number. Both locks are null, so nothing but the
    // missing number can make the second item locked.
    std::ofstream(file) << R"({"scene": "Short", "objects": [
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
       "components": [{"type": "Camera"},
         {"type": "MinigameSelectionScript", "content": ["A", "B"], "sceneNumber": [14], "locks": [null, null]}]},
      {"name": "A", "position": [-3, 0], "components": [{"type": "BoxCollider2D", "size": [2, 2]}]},
      {"name": "B", "position": [3, 0], "components": [{"type": "BoxCollider2D", "size": [2, 2]}]}]})";
    d.LoadSceneFile(file);
    d.Step();
    EXPECT_TRUE(Log::Contains("content (2) has more items than sceneNumber (1)"));
    auto* selection = World::FindPath("Main Camera")->GetComponent<MinigameSelectionScript>();
    // Index 1 is B, which has no entry in `sceneNumber`.
    EXPECT_TRUE(selection->IsLocked(1));
    // The middle of B's box. `stop` staying false shows that the tap did not lock input, so A can
    // still be chosen below.
    d.Tap({3, 0});
    EXPECT_FALSE(selection->stop);
    d.Tap({-3, 0});
    EXPECT_TRUE(d.Until([&] { return d.SceneName() == "LoadingScene"; }, 4));
    EXPECT_EQ(LoadingScene::SceneNumber, 14);
}
