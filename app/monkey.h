#pragma once
// The monkey: random play that looks for states a child could not get out of. From a seed it
// picks taps, drags, holds, key presses (the back key among them), focus losses and popup use,
// the way a restless child would, mostly on what a child would touch (buttons, objects of the
// world, hints), and feeds them through the same input queue as a player's touches. A StuckWatch
// checks every frame. The same seed and command give the same run.
//
//   repairtown --monkey 7 --seconds 600 --scene 1 --online
#include <functional>
#include <set>
#include <string>

#include "app/stuck_watch.h"

namespace rt {
class Driver;
}

struct MonkeyReport {
    StuckFinding finding;
    double seconds = 0;  // game time played
    int actions = 0;
    int sceneLoads = 0;
    std::set<std::string> scenes;  // every scene played in
};

// Plays the running scene (and whatever it leads to) for `seconds` of game time at the fixed
// frame time; stops at the first stuck state. `onFrame` runs after every frame.
MonkeyReport RunMonkey(rt::Driver& driver, unsigned seed, float seconds,
                       const std::function<void()>& onFrame = {});

// Command line: "--monkey SEED" is `monkeySeed` (>= 0 when given); prints what was found and
// the command that replays it, and returns the exit status (0 nothing found, 1 stuck).
int MonkeyMain(rt::Driver& driver, long monkeySeed, float seconds, int argc, char** argv,
               const std::function<void()>& onFrame);
