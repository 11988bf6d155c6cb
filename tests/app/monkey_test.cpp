// The monkey and its watch: the watch names each stuck state and stays quiet while a child can
// still get on; the monkey plays every scene of the game with fixed seeds and finds nothing stuck.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>

#include "app/stuck_watch.h"
#include "menus/setting_script.h"
#include "shell/scene_change.h"
#include "shell/screen_fader.h"
#include "tests/menus/main_menu_env.h"

using namespace rt;

namespace {

// Runs frames until the watch finds something or `seconds` pass; returns what it found.
std::string Watch(Driver& d, StuckWatch& watch, float seconds) {
    const int frames = static_cast<int>(seconds * 60);
    for (int i = 0; i < frames; ++i) {
        d.Step();
        const StuckFinding& f = watch.AfterFrame(1.0 / 60.0);
        if (f.stuck) return f.what;
    }
    return "";
}

void OpenMap(MenuRun& run) {
    Settings::SetInt("FirstTime", 1);  // the map is free at once
    run.d.LoadScene("2. Selection Scene");
}

struct StuckCase {
    const char* name;
    std::function<void(MenuRun&)> make;  // brings the game into the state
    double limit;                         // how long the watch lets it last
    const char* found;                    // what the watch says; "" for nothing
};

}  // namespace

TEST(StuckWatch, NamesEachStuckStateOnceItHasLastedAndNotBefore) {
    const StuckCase cases[] = {
        {"time stopped", [](MenuRun&) { Time::timeScale = 0; }, StuckWatch::kPausedWithoutPopup, "time stopped with no popup"},
        {"paused", [](MenuRun&) { GameManager::gamePaused = true; }, StuckWatch::kPausedWithoutPopup, "the game paused with no popup"},
        {"dark", [](MenuRun&) { ScreenFader::instance->FadingDirection = 1; }, StuckWatch::kDark, "the screen is dark"},
        {"change", [](MenuRun&) { SceneChange::Begin(); }, StuckWatch::kSceneChange, "a scene change has not ended"},
        {"nothing to touch",
         [](MenuRun& run) { run.d.LoadSceneFile(RT_TEST_DIR "/fixtures/still_scene.json"); },
         StuckWatch::kNoInput, "nothing on screen takes a touch"},
    };
    for (const StuckCase& c : cases) {
        SCOPED_TRACE(c.name);
        MenuRun run(/*online=*/false);
        OpenMap(run);
        run.d.Seconds(2);  // the map has cleared
        StuckWatch watch;
        c.make(run);
        EXPECT_EQ(Watch(run.d, watch, static_cast<float>(c.limit) - 0.5f), "");
        EXPECT_NE(Watch(run.d, watch, 1.0f).find(c.found), std::string::npos);
    }
}

TEST(StuckWatch, StaysQuietWhileAChildCanGetOn) {
    const StuckCase cases[] = {
        {"the map left alone", [](MenuRun& run) { OpenMap(run); }, 0, ""},
        {"the settings popup open", [](MenuRun& run) {
             OpenMap(run);
             World::FindFirst<SettingScript>(true)->SettingButtonPressed();
         }, 0, ""},
        {"the consent popup of a first start", [](MenuRun& run) {
             Settings::SetInt("Consent", 0);
             run.OpenMainMenu();
         }, 0, ""},
        {"the level left alone", [](MenuRun& run) { run.d.LoadScene("3. Factory Rescue Scene"); }, 0, ""},
    };
    for (const StuckCase& c : cases) {
        SCOPED_TRACE(c.name);
        MenuRun run(/*online=*/false, /*consent=*/1);
        StuckWatch watch;
        c.make(run);
        EXPECT_EQ(Watch(run.d, watch, 45), "");
    }
}

// ---- the monkey on every scene, as the command line runs it ----

namespace {
struct RunResult {
    int code;
    std::string output;
};

RunResult Exec(const std::string& args) {
    std::string cmd = std::string("ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy ") + RT_APP_PATH + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), out};
}

std::string TestName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name;
    for (char c : info.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}
}  // namespace

class MonkeyOnEveryScene : public ::testing::TestWithParam<std::string> {};

TEST_P(MonkeyOnEveryScene, FindsNothingStuckWithItsFixedSeeds) {
    struct Seed {
        int seed;
        const char* window;
        const char* reach;
    } seeds[] = {{1, "1024x768", "--offline"}, {2, "1280x720", "--online"}, {3, "2340x1080", "--online"}};
    for (const Seed& s : seeds) {
        std::string args = "--monkey " + std::to_string(s.seed) + " --seconds 40 --scene '" + GetParam() +
                           "' --window " + s.window + " " + s.reach;
        RunResult r = Exec(args);
        EXPECT_EQ(r.code, 0) << args << "\n" << r.output;
        EXPECT_NE(r.output.find("monkey: nothing stuck"), std::string::npos) << args << "\n" << r.output;
    }
}

// Every scene file of the game, so that a scene added later is played too.
INSTANTIATE_TEST_SUITE_P(Scenes, MonkeyOnEveryScene, ::testing::ValuesIn(SceneLoader::SceneNames()), TestName);

TEST(Monkey, ReportsAStuckGameWithTheCommandThatReplaysItAndTheReplayFindsTheSame) {
    const std::string args = "--monkey 5 --seconds 30 --scene-file " RT_TEST_DIR "/fixtures/still_scene.json";
    RunResult first = Exec(args);
    EXPECT_EQ(first.code, 1) << first.output;
    EXPECT_NE(first.output.find("monkey: STUCK in \"Still Scene\" at 20."), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("nothing on screen takes a touch"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("monkey: replay with: " RT_APP_PATH " " + args), std::string::npos) << first.output;
    EXPECT_EQ(Exec(args).output, first.output);

    // A real scene played twice with one seed: the same actions, loads and scenes.
    RunResult a = Exec("--monkey 9 --seconds 30 --scene 1");
    EXPECT_EQ(Exec("--monkey 9 --seconds 30 --scene 1").output, a.output);
}
