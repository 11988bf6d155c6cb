// The main menu intro: truck, title, play button and the small buttons, then play.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/fx/animator.h"
#include "engine/fx/particle_system.h"
#include "gate_answer.h"
#include "main_menu_env.h"

using namespace rt;

namespace {
// Checks the intro as a timeline: a MenuRun opens the menu, simulated time advances frame by frame
// or in seconds, and scene objects are looked up by path and compared with where they should be at
// that moment. The two helpers walk the same button list and answer opposite questions, none awake
// and all awake, so a partly awake menu satisfies neither. Later tests reuse the 1.75 s point as
// their start and build on it: tapping before it, leaving right after it, or returning to see
// everything begin again.
bool AnyButtonResponds() {
    for (const std::string& p : MenuRun::MenuButtons())
        if (MenuRun::ButtonAt(p)->Interactable()) return true;
    return false;
}
// An empty button list counts as all responding; the first test would then leave its loop at frame
// 1 and fail its timing check.
bool AllButtonsRespond() {
    for (const std::string& p : MenuRun::MenuButtons())
        if (!MenuRun::ButtonAt(p)->Interactable()) return false;
    return true;
}
}  // namespace

TEST(MainMenuIntro, ButtonsRespondAfterOneAndThreeQuarterSecondsAndTheTruckStopsAtTwo) {
    MenuRun run;
    run.OpenMainMenu();
    EXPECT_TRUE(Device::ScreenKeptOn());
    GameObject* truck = MenuRun::Object("Truck");
    GameObject* boom = MenuRun::Object("Truck/Boom");
    Animator* wheels = MenuRun::Object("Truck/Chassis/Wheels")->GetComponent<Animator>();
    Animator* beacon = MenuRun::Object("Truck/Boom/BeaconGlow")->GetComponent<Animator>();
    auto* dust = MenuRun::Object("Truck/Dust")->GetComponent<ParticleSystem>();
    EXPECT_TRUE(wheels->enabled());
    EXPECT_FALSE(beacon->enabled());
    EXPECT_FALSE(dust->isPlaying());

    int frames = 1;  // the frame the scene started in
    // The cap of 300 frames is 5 s, so buttons that never wake end in a failed time check instead
    // of an endless loop.
    while (!AllButtonsRespond() && frames < 300) {
        // Runs only while some button is still off, so it also catches buttons waking in different
        // frames: they must all switch on together.
        EXPECT_FALSE(AnyButtonResponds()) << "a button responded early, frame " << frames;
        run.d.Step();
        ++frames;
    }
    // 1.75 s is 105 frames at 60 per second; the tolerance of one and a half frames accepts 104 to
    // 106.
    EXPECT_NEAR(frames / 60.0, 1.75, 1.5 / 60);
    EXPECT_NEAR(MenuRun::Object("Title")->position().y, 1.95f, 1e-4);
    EXPECT_NEAR(MenuRun::Object("Canvas/PlayButton")->localPosition().y, -95, 1e-3);
    for (const char* small : {"Canvas/RateButton", "Settings/SettingButton", "Canvas/PrivacyButton", "Canvas/ExitButton"})
        EXPECT_FLOAT_EQ(MenuRun::AlphaOf(small), 1) << small;
    EXPECT_TRUE(MenuRun::Object("Canvas/PlayButton")->GetComponent<Animator>()->enabled());

    // The truck is still rolling in; it stops at x -7.13 at 2 s, then the boom tilts back.
    EXPECT_LT(truck->position().x, -7.14f);
    EXPECT_TRUE(wheels->enabled());
    // The remaining 0.25 s of the drive is 15 frames, and two more absorb rounding at the stop.
    run.d.Seconds(0.25f + 2.0f / 60);
    EXPECT_NEAR(truck->position().x, -7.13f, 1e-4);
    EXPECT_FALSE(wheels->enabled());
    // The beacon must wait for the boom, so it is still off here although the wheels have stopped.
    EXPECT_FALSE(beacon->enabled());
    run.d.Seconds(0.5f);
    EXPECT_NEAR(boom->rotation(), 0, 1e-3);
    EXPECT_TRUE(beacon->enabled());
    EXPECT_TRUE(dust->isPlaying());
}

TEST(MainMenuIntro, TheTruckStopsAtMinusSevenOnWideScreensAndInViewOnTablets) {
    struct Case {
        int w, h;
        float stopX;
    };
    // Two wide shapes share one stop and two 4:3 sizes share the other, so the stop has to follow
    // the aspect ratio and not the pixel count.
    for (Case c : {Case{1920, 1080, -7.13f}, Case{2340, 1080, -7.13f}, Case{1440, 1080, -4.85f}, Case{2048, 1536, -4.85f}}) {
        MenuRun run(true, 1, c.w, c.h);
        run.OpenMainMenu();
        run.d.Seconds(2.1f);
        GameObject* truck = MenuRun::Object("Truck");
        EXPECT_NEAR(truck->position().x, c.stopX, 1e-3) << c.w << "x" << c.h;
        // The view is 5.4 units high from centre to edge. At 1440x1080 the half width is 5.4 *
        // 1440 / 1080 = 7.2, so a truck centred at -7.13 would lose nearly its whole left half; at
        // 1920x1080 it is 9.6.
        float halfWidth = 5.4f * c.w / c.h;
        EXPECT_GE(truck->position().x - MainMenuScript::kTruckHalfWidth, -halfWidth - 1e-3) << c.w << "x" << c.h;
    }
}

TEST(MainMenuIntro, PlayDuringTheIntroDoesNothing) {
    MenuRun run;
    run.OpenMainMenu();
    run.d.Seconds(1.0f);
    run.d.TapWidget("Canvas/PlayButton");
    // Brings the clock to 2.2 s, past the point where the buttons wake.
    run.d.Seconds(1.2f);
    EXPECT_FALSE(MenuRun::Menu()->leaving());
    // The intro carries on as if nothing happened and the menu waits.
    EXPECT_TRUE(MenuRun::Menu()->buttonsActive());
    // Longer than the 2.1 s that leaving takes, so a tap that had been remembered would show up as
    // a scene change.
    run.d.Seconds(3);
    EXPECT_EQ(run.d.SceneName(), kMainMenu);
}

TEST(MainMenuIntro, PlayLeadsToTheLoadingScreenTwoPointOneSecondsLaterWhileTheTruckDrivesOn) {
    MenuRun run;
    run.OpenMainMenu();
    run.FinishIntro();  // 1.75 s: the truck is still driving
    GameObject* truck = MenuRun::Object("Truck");
    ASSERT_LT(truck->position().x, -7.14f);
    // Press and release are separate calls so that frame counting can start exactly at the click.
    run.d.PressWidget("Canvas/PlayButton");
    run.d.ReleaseWidget();  // the click lands on this frame
    int frames = 0;
    EXPECT_TRUE(MenuRun::Menu()->leaving());
    for (const std::string& p : MenuRun::MenuButtons()) EXPECT_FALSE(MenuRun::ButtonAt(p)->Interactable()) << p;
    EXPECT_FALSE(MenuRun::Object("ExitPopup")->activeSelf());
    EXPECT_FALSE(MenuRun::Object("Canvas/PlayButton")->GetComponent<Animator>()->enabled());
    // Checking the animator alone would miss a button left frozen at an angle.
    EXPECT_FLOAT_EQ(MenuRun::Object("Canvas/PlayButton")->localRotation(), 0);
    // A second tap changes nothing.
    run.d.TapWidget("Canvas/PlayButton");
    // The tap is counted as two frames, and the 0.3 s below as 18, so the loop starts at 20.
    frames += 2;
    run.d.Seconds(0.3f);
    frames += 18;
    EXPECT_NEAR(truck->position().x, -7.13f, 1e-4);  // the truck finished its drive
    // Stays at -1 if the scene changes before frame 31, which makes the final alpha check fail
    // instead of passing unseen.
    float alphasAtHalfASecond = -1;
    while (run.d.SceneName() == kMainMenu && frames < 400) {
        // Frame 31 is the first one past half a second, 30 frames, so a fade that ends on time is
        // complete.
        if (frames == 31) {
            alphasAtHalfASecond = 0;
            for (const std::string& p : MenuRun::MenuButtons()) alphasAtHalfASecond += MenuRun::AlphaOf(p);
        }
        run.d.Step();
        ++frames;
    }
    EXPECT_EQ(run.d.SceneName(), "LoadingScene");
    EXPECT_EQ(LoadingScene::SceneNumber, 1);
    // The sum is 2.1 s or 126 frames; 124 to 128 are accepted.
    EXPECT_NEAR(frames / 60.0, 0.5 + 0.8 + 0.8, 2.5 / 60);
    EXPECT_NEAR(alphasAtHalfASecond, 0, 1e-4);  // every button had faded out by then
}

TEST(MainMenuIntro, TheRateButtonOpensTheStoreListingOnceAGrownUpHasPassedTheGate) {
    MenuRun run;
    run.OpenMainMenu();
    run.FinishIntro();
    run.d.TapWidget("Canvas/RateButton");
    // The tap alone must open nothing; the address may appear only after the gate is answered.
    EXPECT_TRUE(Device::OpenedURLs().empty());
    gate::AnswerRight(run.d);
    // Asserted, not just expected, because the next check reads element 0.
    ASSERT_EQ(Device::OpenedURLs().size(), 1u);
    EXPECT_EQ(Device::OpenedURLs()[0],
              std::string(RT_STORE_ADDRESS) + "/store/apps/details?id=" + Device::PackageIdentifier());
    EXPECT_EQ(run.d.SceneName(), kMainMenu);
}

TEST(MainMenuIntro, ComingBackRestartsTheMusicAndTheIntro) {
    MenuRun run;
    run.OpenMainMenu();
    run.d.Seconds(3);
    // Counts over the whole world, since a lookup by name would return one object and hide a
    // duplicate playing on top of it.
    auto musicObjects = [] {
        int n = 0;
        World::ForEach([&](GameObject* o) { n += o->name == "BGMusic" ? 1 : 0; });
        return n;
    };
    ASSERT_EQ(musicObjects(), 1);
    AudioSource* first = MenuRun::Object("BGMusic")->GetComponent<AudioSource>();
    EXPECT_TRUE(first->isPlaying());
    EXPECT_GT(first->time(), 2.5f);
    // The loading screen keeps it.
    run.d.LoadScene("LoadingScene");
    EXPECT_EQ(musicObjects(), 1);
    EXPECT_TRUE(MenuRun::Object("BGMusic")->GetComponent<AudioSource>()->isPlaying());
    run.d.LoadScene(kMainMenu);
    run.d.Step();
    EXPECT_EQ(musicObjects(), 1);
    // Looked up afresh, because the scene change may have replaced the object behind the earlier
    // pointer.
    AudioSource* music = MenuRun::Object("BGMusic")->GetComponent<AudioSource>();
    EXPECT_TRUE(music->isPlaying());
    // Music that carried on would be beyond 3 s by now, so a value near zero proves a restart.
    EXPECT_LT(music->time(), 0.1f);
    EXPECT_FALSE(MenuRun::Menu()->buttonsActive());
    EXPECT_LT(MenuRun::Object("Truck")->position().x, -10);
}

TEST(MainMenuIntro, WithMusicOffTheMenuMusicIsSilent) {
    MenuRun run;
    // Set after the run is built but before the menu opens, so the scene starts with music already
    // off.
    GameManager::musicState = false;
    run.OpenMainMenu();
    // Silence means volume 0, not a missing object: the lookup still needs BGMusic to exist.
    EXPECT_FLOAT_EQ(MenuRun::Object("BGMusic")->GetComponent<AudioSource>()->volume, 0);
}
