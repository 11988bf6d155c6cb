#pragma once
// Plays the jumping runner through taps alone, the way a child would: the starting tap, then a
// plain tap shortly before each gear and each gap in the ground. Shared by the playthrough, the
// edge cases and the benchmark.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/physics_2d.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "minigames/minigame3_script.h"
#include "tests/support/level_play.h"

class RunnerPlay : public LevelPlay<Minigame3Script> {
public:
    static constexpr const char* kScene = "17. Minigame 3 Scene";
    // A tap this far before an obstacle's middle puts the top of the jump over it.
    static constexpr float kTakeOff = 1.7f;
    using LevelPlay::LevelPlay;

    static rt::GameObject* Runner() { return rt::World::FindPath("Runner"); }

    // A tap in the middle of the screen, clear of every widget.
    void TapScreen() {
        rt::Vec3 c = rt::Camera::main()->gameObject()->position();
        d.Tap({c.x, c.y - 1});
    }

    bool WaitForStartText(float timeout = 20) {
        return d.Until([&] { return level()->startGame; }, timeout);
    }

    bool StartRun() {
        if (!WaitForStartText()) return false;
        TapScreen();
        return !level()->stopMove;
    }

    // The middles of what must be jumped: every gear, and every gap between ground pieces.
    static std::vector<float> Obstacles() {
        std::vector<float> xs;
        std::vector<std::pair<float, float>> ground;
        rt::World::ForEach(
            [&](rt::GameObject* o) {
                if (o->tag == "gear") xs.push_back(o->position().x);
                if (o->layer == "ground") {
                    rt::Bounds b = rt::ColliderBounds(o);
                    ground.push_back({b.min.x, b.max.x});
                }
            },
            false);
        std::sort(ground.begin(), ground.end());
        for (size_t i = 1; i < ground.size(); ++i) xs.push_back((ground[i - 1].second + ground[i].first) / 2);
        std::sort(xs.begin(), xs.end());
        return xs;
    }

    // Runs until the run ends, tapping once before each obstacle; `skip` obstacles (by index)
    // get no tap.
    bool RunWithTaps(std::vector<size_t> skip = {}, float timeout = 40) {
        std::vector<float> todo = Obstacles();
        size_t next = 0;
        return d.Until([&] {
            Minigame3Script* m = level();
            if (!m || m->lost() || m->finished()) return true;
            rt::GameObject* r = Runner();
            if (next < todo.size() && r && todo[next] - r->position().x <= kTakeOff) {
                if (std::find(skip.begin(), skip.end(), next) == skip.end() && m->isGrounded) TapScreen();
                ++next;
            }
            return false;
        }, timeout);
    }

    bool PlayToTheNextButton() override {
        return level() && StartRun() && RunWithTaps() && level()->finished() && WaitForNextButton();
    }
};
