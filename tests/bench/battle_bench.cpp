// CPU cost of one frame of the rocket car battle with every car on the field and the most rockets
// that can be in flight at once (the player's stock and every computer car's): the player drives
// with the joystick, the computer cars wander and fire. Headless frames of 1/60 s, and the same
// with the frame drawn into the off-screen image. A battle that ends (a car destroyed) starts
// again outside the timing.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "engine/engine.h"
#include "engine/render/renderer.h"
#include "engine/scene/world.h"
#include "engine/time/random.h"
#include "shell/game_manager.h"
#include "tests/minigames/battle_play.h"

namespace {

int RocketsInFlight() { return static_cast<int>(rt::World::FindAllWithTag("rocket").size()) - 2; }  // less the templates

int MostRockets(Minigame1Script* game) {
    int n = game->magazine();
    for (rt::ObjectRef& o : game->otherCars) n += o->GetComponent<AICarScript>()->stock();
    return n;
}

bool Begin(rt::Driver& d, BattlePlay& play) {
    GameManager::ResetState();
    d.LoadScene(BattlePlay::kScene);
    if (!play.WaitForFight()) return false;
    play.Steer({-1, 0.4f}, 0.6f);
    return true;
}

// Rockets across the arena from its right-hand edge, at random heights, until the field holds
// as many as can be fired at once.
void TopUpRockets(Minigame1Script* game, int most) {
    rt::GameObject* rocket = rt::World::FindPath("Templates/EnemyRocket");
    for (int n = RocketsInFlight(); n < most; ++n) {
        rt::GameObject* r = rt::World::Instantiate(rocket, rt::Vec3(game->viewMaxX() - 0.6f, rt::Random::Range(-4.0f, 2.8f), 0));
        r->SetRotation(180);
        r->SetActive(true);
    }
}

void Run(benchmark::State& state, bool draw) {
    rt::Driver d;
    BattlePlay play(d);
    if (!Begin(d, play)) {
        state.SkipWithError("the fight did not start");
        return;
    }
    const int most = MostRockets(play.game());
    const size_t cars = play.game()->otherCars.size();
    int frames = 0, restarts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!play.game()->started() || play.game()->otherCars.size() != cars) {
            play.LetGoOfStick();
            ++restarts;
            if (!Begin(d, play)) {
                state.SkipWithError("the fight did not start again");
                return;
            }
        }
        TopUpRockets(play.game(), most);
        state.ResumeTiming();
        rt::Engine::Frame(1.0f / 60.0f);
        if (draw) rt::Renderer::Draw();
        ++frames;
    }
    state.counters["rockets"] = most;
    state.counters["cars"] = static_cast<double>(cars + 1);
    state.counters["restarts"] = restarts;
}

}  // namespace

static void BM_BattleFrame(benchmark::State& s) { Run(s, false); }
static void BM_BattleDrawnFrame(benchmark::State& s) { Run(s, true); }
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BattleDrawnFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
