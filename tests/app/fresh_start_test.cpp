// A fresh start of the real program, online: what it does shows the run-wide values it starts
// with. The consent popup opens by itself; the first rate-us popup comes at the third counted
// scene start; the first interstitial is due at the third paced scene change and not before.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app_run.h"

namespace {

struct Dump {
    std::string scene;
    nlohmann::json objects;
    // Whether the object at `path` is there and active.
    bool Shown(const std::string& path) const {
        for (auto& o : objects)
            if (o["path"] == path) return o["active"].get<bool>();
        return false;
    }
};

// Starts the program on the main menu with `settings` stored, plays `replay` and stops after
// `seconds`.
Dump RunFor(const fs::path& dir, const std::string& settings, const std::string& replay, float seconds) {
    std::ofstream(dir / "settings.json") << settings;
    std::ofstream(dir / "replay.json") << replay;
    const fs::path dump = dir / "dump.json";
    fs::remove(dump);
    RunResult r = Exec("--headless --online --seconds " + std::to_string(seconds) + " --settings " +
                       (dir / "settings.json").string() + " --replay " + (dir / "replay.json").string() +
                       " --dump-state " + dump.string());
    EXPECT_EQ(r.code, 0) << r.output;
    nlohmann::json j = nlohmann::json::parse(Slurp(dump), nullptr, false);
    if (j.is_discarded()) return {};
    return {j["scene"].get<std::string>(), j["objects"]};
}

const char* kMenu = "1. Main Menu Scene";
const char* kMap = "2. Selection Scene";
const char* kLoading = "LoadingScene";

}  // namespace

TEST(FreshStart, TheConsentPopupOpensByItself) {
    fs::path dir = TempDir("fresh-consent");
    Dump d = RunFor(dir, "{}", R"({"events": []})", 2.5f);
    EXPECT_EQ(d.scene, kMenu);
    EXPECT_TRUE(d.Shown("Ads/ConsentPopup"));
    fs::remove_all(dir);
}

TEST(FreshStart, TheFirstRateUsAndTheFirstInterstitialComeWhenTheirCountersSay) {
    fs::path dir = TempDir("fresh-pacing");
    // Menu -> map -> home (paced 1) -> menu, where the popup asks: later -> map -> home (paced 2)
    // -> menu -> map -> home (paced 3). Each screen is given time to settle before its tap.
    const std::string replay = R"({"events": [
        {"t": 4, "type": "tap-widget", "widget": "Canvas/PlayButton"},
        {"t": 13, "type": "tap-widget", "widget": "Canvas/HomeButton"},
        {"t": 23, "type": "tap-widget", "widget": "RateUs/Panel/LaterButton"},
        {"t": 27, "type": "tap-widget", "widget": "Canvas/PlayButton"},
        {"t": 36, "type": "tap-widget", "widget": "Canvas/HomeButton"},
        {"t": 46, "type": "tap-widget", "widget": "Canvas/PlayButton"},
        {"t": 55, "type": "tap-widget", "widget": "Canvas/HomeButton"}]})";
    const std::string settings = R"({"Consent": 1, "FirstTime": 1, "CurrentLevel": 1})";
    struct Moment {
        float seconds;
        const char* scene;
        const char* object;
        bool shown;
    } moments[] = {
        {12, kMap, "RateUs/Panel", false},                          // second counted start
        {16, kLoading, "Canvas/CaptionPlate/AdsCaption", false},    // first paced change
        {22.5f, kMenu, "RateUs/Panel", true},                       // third counted start
        {39, kLoading, "Canvas/CaptionPlate/AdsCaption", false},    // second paced change
        {58, kLoading, "Canvas/CaptionPlate/AdsCaption", true},     // third: an advert is due
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(std::to_string(m.seconds) + " s, " + m.object);
        Dump d = RunFor(dir, settings, replay, m.seconds);
        ASSERT_EQ(d.scene, m.scene);
        EXPECT_EQ(d.Shown(m.object), m.shown);
    }
    fs::remove_all(dir);
}
