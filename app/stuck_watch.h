#pragma once
// Watches a running game, frame by frame, for states a child could not get out of:
//  - time stopped or the game paused while no popup is shown;
//  - the screen left dark by the fader;
//  - a scene that offers nothing to touch for more than 20 s;
//  - a scene change that never ends.
// Durations are in game time (the frame time of the run, not scaled by the time scale).
#include <string>

struct StuckFinding {
    bool stuck = false;
    std::string what;   // in plain words, with the numbers that show it
    std::string scene;  // the scene it happened in
};

class StuckWatch {
public:
    static constexpr double kPausedWithoutPopup = 2.0;  // seconds
    static constexpr double kDark = 6.0;
    static constexpr double kNoInput = 20.0;
    static constexpr double kSceneChange = 15.0;

    StuckWatch();
    // After every frame; `frameSeconds` is that frame's game time. Returns the first stuck state.
    const StuckFinding& AfterFrame(double frameSeconds);
    int sceneLoads() const { return loads_; }

    // What the watch looks at, also used to aim the monkey.
    static bool PausingPopupShown();
    static bool SceneTakesTouches();  // a button to press, or a map or level waiting for a touch

private:
    void Found(const std::string& what);

    StuckFinding finding_;
    int loads_ = 0, seenLoads_ = 0;
    double pausedFor_ = 0, darkFor_ = 0, noInputFor_ = 0, changingFor_ = 0;
};
