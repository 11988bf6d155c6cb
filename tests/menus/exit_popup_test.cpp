// The exit popup, and the back key and focus loss that stand for a phone's back button and
// the app going to the background.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/render/renderer.h"
#include "main_menu_env.h"

using namespace rt;

namespace {
bool ExitOpen() { return MenuRun::Object("ExitPopup/Panel")->activeInHierarchy(); }
bool SettingsOpen() { return MenuRun::Object("Settings/Popup")->activeInHierarchy(); }
void Back(Driver& d) {
    d.KeyDown("Escape");
    d.KeyUp("Escape");
}
int ExitClicks() {
    int n = 0;
    for (const PlayRecord& p : Audio::Plays()) n += p.object == "ExitPopup" && p.clip == "click" ? 1 : 0;
    return n;
}
}  // namespace

TEST(ExitPopup, NoReturnsToTheMenuShowingEveryButtonAgain) {
    MenuRun run;
    run.OpenMainMenu();
    EXPECT_FALSE(ExitOpen());
    EXPECT_FALSE(MenuRun::Object("ExitPopup/Cover")->activeSelf());
    run.FinishIntro();
    MenuRun::Object("Canvas/RateButton")->SetActive(false);  // hidden before the popup opens
    run.d.TapWidget("Canvas/ExitButton");
    EXPECT_TRUE(ExitOpen());
    EXPECT_TRUE(MenuRun::Object("ExitPopup/Cover")->activeInHierarchy());
    for (const std::string& p : MenuRun::MenuButtons()) EXPECT_FALSE(MenuRun::Object(p)->activeSelf()) << p;
    run.d.TapWidget("ExitPopup/Panel/NoButton");
    EXPECT_FALSE(ExitOpen());
    EXPECT_FALSE(MenuRun::Object("ExitPopup/Cover")->activeSelf());
    for (const std::string& p : MenuRun::MenuButtons()) EXPECT_TRUE(MenuRun::Object(p)->activeSelf()) << p;
    EXPECT_EQ(ExitClicks(), 1);
    EXPECT_FALSE(Device::QuitRequested());
}

TEST(ExitPopup, YesQuitsWithAClick) {
    MenuRun run;
    run.OpenMainMenu();
    run.FinishIntro();
    run.d.TapWidget("Canvas/ExitButton");
    run.d.TapWidget("ExitPopup/Panel/YesButton");
    EXPECT_TRUE(Device::QuitRequested());
    EXPECT_EQ(ExitClicks(), 1);
}

TEST(BackKey, OnTheMainMenuItOpensAndClosesTheExitPopupOnceTheIntroIsOver) {
    MenuRun run;
    run.OpenMainMenu();
    run.d.Seconds(1);
    Back(run.d);  // during the intro nothing responds
    EXPECT_FALSE(ExitOpen());
    EXPECT_FALSE(SettingsOpen());
    run.FinishIntro();
    Back(run.d);
    EXPECT_TRUE(ExitOpen());
    EXPECT_FALSE(SettingsOpen());
    Back(run.d);  // back again: "no"
    EXPECT_FALSE(ExitOpen());
    EXPECT_TRUE(MenuRun::Object("Canvas/PlayButton")->activeSelf());
    EXPECT_FALSE(Device::QuitRequested());
    // After play nothing answers the back key.
    run.d.TapWidget("Canvas/PlayButton");
    Back(run.d);
    EXPECT_FALSE(ExitOpen());
    EXPECT_FALSE(SettingsOpen());
}

TEST(BackKey, ClosesTheSettingsPopupAndTheRateUsPopupButNeverTheConsentPopup) {
    MenuRun run(true, 0);
    run.OpenMainMenu();
    run.d.Seconds(1.35f);
    ASSERT_TRUE(MenuRun::Object("Ads/ConsentPopup")->activeInHierarchy());
    Back(run.d);
    EXPECT_TRUE(MenuRun::Object("Ads/ConsentPopup")->activeInHierarchy());
    EXPECT_FALSE(ExitOpen());
    run.d.TapWidget("Ads/ConsentPopup/Panel/AcceptButton");
    run.FinishIntro();

    run.d.TapWidget("Settings/SettingButton");
    ASSERT_TRUE(SettingsOpen());
    Back(run.d);
    EXPECT_FALSE(SettingsOpen());
    EXPECT_FALSE(ExitOpen());
    EXPECT_EQ(Time::timeScale, 1);

    MenuRun::Object("RateUs")->GetComponent<RateUsScript>()->ShowRateUsPopUp();
    run.d.Seconds(0.6f);
    ASSERT_TRUE(MenuRun::Object("RateUs/Panel")->activeInHierarchy());
    Back(run.d);
    EXPECT_FALSE(MenuRun::Object("RateUs/Panel")->activeInHierarchy());
    EXPECT_EQ(RateUsScript::iterationCounter, 4);  // the "later" answer
    EXPECT_FALSE(ExitOpen());  // one press, one answer
    EXPECT_FALSE(SettingsOpen());
}

TEST(FocusLoss, TheGameWaitsBehindTheSettingsPopup) {
    MenuRun run;
    run.OpenMainMenu();
    ASSERT_TRUE(static_cast<bool>(Renderer::onFocusLost));
    run.d.Seconds(1);
    Renderer::onFocusLost();  // during the intro the settings button cannot be used yet
    run.d.Step();
    EXPECT_FALSE(SettingsOpen());
    run.FinishIntro();
    Renderer::onFocusLost();
    run.d.Step();
    EXPECT_TRUE(SettingsOpen());
    EXPECT_TRUE(GameManager::gamePaused);
    EXPECT_EQ(Time::timeScale, 0);
    // Losing focus again while it is open keeps it open.
    Renderer::onFocusLost();
    run.d.Step(3);
    EXPECT_TRUE(SettingsOpen());
    // With the exit popup up the settings button is hidden: the exit popup stays as it is.
    Back(run.d);
    EXPECT_FALSE(SettingsOpen());
    run.d.TapWidget("Canvas/ExitButton");
    Renderer::onFocusLost();
    run.d.Step();
    EXPECT_FALSE(SettingsOpen());
    EXPECT_TRUE(ExitOpen());
}

TEST(FocusLoss, GoingToTheBackgroundPausesBehindTheSettingsPopupToo) {
    MenuRun run;
    run.OpenMainMenu();
    run.FinishIntro();
    SDL_Event e{};
    e.type = SDL_APP_DIDENTERBACKGROUND;  // through SDL's own queue, as a phone sends it
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    run.d.Step(2);
    EXPECT_TRUE(SettingsOpen());
    EXPECT_TRUE(GameManager::gamePaused);
    EXPECT_EQ(Time::timeScale, 0);
}
