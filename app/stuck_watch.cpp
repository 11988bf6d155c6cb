/*
 * Runs four clocks, one for each way a game can hang. Each frame a clock grows by the frame time
 * while its condition holds and falls to zero when it does not, so only an unbroken stretch
 * counts. The first clock to pass its limit fills the finding, which is then kept and returned for
 * good. A hook counts scene loads, and AfterFrame compares that count with the last one it saw to
 * start the clocks afresh.
 */
#include "app/stuck_watch.h"

#include <cstdio>

#include "app/touch_targets.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/world.h"
#include "engine/time/clock.h"
#include "levels/level_frame.h"
#include "menus/grown_up_gate.h"
#include "menus/rate_us_script.h"
#include "menus/selection_script.h"
#include "menus/setting_script.h"
#include "shell/ads_script.h"
#include "shell/game_manager.h"
#include "shell/loading_scene.h"
#include "shell/scene_change.h"
#include "shell/screen_fader.h"

using namespace rt;

namespace {
std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", s);
    return text;
}
}  // namespace

StuckWatch::StuckWatch() {
    // The hook holds a bare pointer to this watch, so the watch must live as long as scenes can
    // load.
    SceneManager::SceneLoadedHooks().push_back([this] { ++loads_; });
}

bool StuckWatch::PausingPopupShown() {
    for (SettingScript* s : World::FindAll<SettingScript>())
        if (s->settingPopUpEnabled) return true;
    for (RateUsScript* r : World::FindAll<RateUsScript>(true))
        if (r->popUpShown()) return true;
    for (AdsScript* a : World::FindAll<AdsScript>(true))
        if (a->consentPopUpOpen()) return true;
    for (GrownUpGate* g : World::FindAll<GrownUpGate>(true))
        if (g->isOpen()) return true;
    return false;
}

bool StuckWatch::SceneTakesTouches() {
    // Widgets are asked first because they count even while the game is paused; a map or a level
    // counts only when it is not.
    if (!TouchTargets::UsableWidgets().empty()) return true;
    if (GameManager::gamePaused) return false;
    for (SelectionScript* s : World::FindAll<SelectionScript>())
        if (!s->stopped()) return true;
    for (LevelScript* l : World::FindAll<LevelScript>())
        if (!l->stop) return true;
    return false;
}

void StuckWatch::Found(const std::string& what) {
    if (finding_.stuck) return;
    finding_.stuck = true;
    finding_.what = what;
    finding_.scene = SceneManager::ActiveSceneName();
}

const StuckFinding& StuckWatch::AfterFrame(double dt) {
    if (finding_.stuck) return finding_;
    if (loads_ != seenLoads_) {  // a new scene: every clock starts again
        seenLoads_ = loads_;
        pausedFor_ = darkFor_ = noInputFor_ = 0;
        // Arriving at the loading screen does not end a change: 6 s before it and 10 s in it add
        // up to 16 s, over the limit of 15.
        if (SceneManager::ActiveSceneName() != LoadingScene::kSceneName) changingFor_ = 0;
    }

    const bool stopped = Time::timeScale <= 0 || GameManager::gamePaused;
    // The limit must be exceeded, not met: with frames of 0.5 s the fourth gives 2.0 and passes,
    // the fifth gives 2.5 and is reported.
    pausedFor_ = stopped && !PausingPopupShown() ? pausedFor_ + dt : 0;
    if (pausedFor_ > kPausedWithoutPopup)
        Found(std::string(Time::timeScale <= 0 ? "time stopped" : "the game paused") +
              " with no popup shown for " + Seconds(pausedFor_));

    ScreenFader* fader = ScreenFader::instance.get();
    // Without a fader the clock falls to 0, so the message below can read the fader without a null
    // check.
    darkFor_ = fader && fader->a > 0.02f ? darkFor_ + dt : 0;
    if (darkFor_ > kDark)
        Found("the screen is dark (fader at " + std::to_string(fader->a) + ", direction " +
              std::to_string(fader->FadingDirection) + ") for " + Seconds(darkFor_));

    // Only the loading screen itself and a change on its way count as changing scenes.
    const bool changing = SceneChange::Begun() || SceneManager::ActiveSceneName() == LoadingScene::kSceneName;
    changingFor_ = changing ? changingFor_ + dt : 0;
    if (changingFor_ > kSceneChange) Found("a scene change has not ended after " + Seconds(changingFor_));

    noInputFor_ = changing || SceneTakesTouches() ? 0 : noInputFor_ + dt;
    if (noInputFor_ > kNoInput) Found("nothing on screen takes a touch for " + Seconds(noInputFor_));
    return finding_;
}
