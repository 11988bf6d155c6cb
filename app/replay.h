#pragma once
// Replay files: timed pointer, key and widget events played back through the test driver.
//
//   {"events": [
//     {"t": 2.0, "type": "tap-widget", "widget": "Canvas/PlayButton"},
//     {"t": 3.0, "type": "down", "x": -4.5, "y": -2.0, "world": true},
//     {"t": 3.5, "type": "move", "x": 1.0, "y": -2.0, "world": true},
//     {"t": 4.0, "type": "up"},                       (where the pointer is; or at "x", "y")
//     {"t": 5.0, "type": "key", "key": "Left", "down": true}
//   ]}
#include <string>
#include <vector>

#include "engine/driver.h"

struct ReplayEvent {
    double t = 0;
    std::string type, widget, key;
    float x = 0, y = 0;
    bool world = false, down = true;
    bool at = false;  // "up" and "release" with their own x and y
};

// Throws std::runtime_error naming the file and the event on a broken file.
std::vector<ReplayEvent> LoadReplay(const std::string& path);

// Runs frames until `seconds` of real time have passed, feeding the events at their times.
// `onFrame` runs after every frame (screenshots).
void RunWithReplay(rt::Driver& driver, const std::vector<ReplayEvent>& events, float seconds,
                   const std::function<void()>& onFrame);
