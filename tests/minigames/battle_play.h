#pragma once
// Plays the rocket car battle through its on-screen controls alone: the joystick held with one
// finger, the "Shoot" button tapped with another. Shared by the playthroughs, the edge cases and
// the benchmark.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/driver.h"
#include "engine/platform/screen.h"
#include "engine/render/renderer.h"
#include "engine/scene/world.h"
#include "minigames/ai_car_script.h"
#include "minigames/minigame1_script.h"

class BattlePlay {
public:
    static constexpr const char* kScene = "15. Minigame 1 Scene";
    static constexpr const char* kJoystick = "Canvas/Joystick";
    static constexpr const char* kShoot = "Canvas/ShootButton";
    static constexpr int kStickFinger = 0, kShootFinger = 1;

    explicit BattlePlay(rt::Driver& driver) : d(driver) {}
    std::string midShot;  // a picture taken in the thick of the fight (with RT_SHOTS)

    static Minigame1Script* game() { return Minigame1Script::Find(); }
    static rt::GameObject* car() { return game() ? game()->car.get() : nullptr; }

    void Shot(const std::string& name) const {
        if (const char* dir = std::getenv("RT_SHOTS")) rt::Renderer::SaveScreenshot(std::string(dir) + "/" + name + ".png");
    }

    bool WaitForFight(float timeout = 20) {
        return d.Until([] { return game() && game()->started(); }, timeout);
    }

    // Pushes the joystick's knob toward a world direction; `amount` 0..1 of the full throw.
    void Steer(rt::Vec2 direction, float amount) {
        rt::GameObject* stick = d.Find(kJoystick);
        const rt::Vec2 centre = d.ScreenPointOf(stick);
        const float len = std::sqrt(direction.x * direction.x + direction.y * direction.y);
        const float throwPixels = 110.0f * rt::Screen::height / 1080.0f;  // the knob's travel
        rt::Vec2 offset{0, 0};
        if (len > 0) offset = {direction.x / len * throwPixels * amount, -direction.y / len * throwPixels * amount};
        if (!holding_) {
            d.ScreenDown(centre, kStickFinger);
            holding_ = true;
        }
        d.ScreenMove(centre + offset, kStickFinger);
    }
    void LetGoOfStick() {
        if (!holding_) return;
        d.ScreenUp(kStickFinger);
        holding_ = false;
    }
    void TapShoot() {
        d.PressWidget(kShoot, kShootFinger);
        d.ReleaseWidget(kShootFinger);
    }

    // The computer car nearest to the player's car, null when none is left.
    static rt::GameObject* NearestEnemy() {
        rt::GameObject* best = nullptr;
        float bestDistance = 1e9f;
        for (rt::ObjectRef& o : game()->otherCars) {
            rt::GameObject* g = o.get();
            if (!g) continue;
            float dist = Distance(g->position().xy(), car()->position().xy());
            if (dist < bestDistance) bestDistance = dist, best = g;
        }
        return best;
    }

    // Hunts the computer cars the way a careful child would: dodges a computer car's rocket that
    // comes straight at the car, keeps out of the computer cars' sight range while lining up on
    // the nearest (a little ahead of where it drives), and fires when lined up. True once every
    // computer car is destroyed.
    bool WinFight(float timeout = 120) {
        const int frames = static_cast<int>(timeout * 60);
        for (int i = 0; i < frames && game()->started(); ++i) {
            rt::GameObject* enemy = NearestEnemy();
            if (!enemy) break;
            if (i == 45 && !midShot.empty()) Shot(midShot);
            rt::Vec2 dodge;
            if (IncomingRocket(dodge)) {
                Steer(dodge, 1.0f);
                d.Step();
                continue;
            }
            rt::Vec2 to = Lead(enemy) - car()->position().xy();
            const float dist = std::sqrt(to.x * to.x + to.y * to.y);
            Steer(to, dist > 7.0f ? 1.0f : 0.1f);
            const float heading = std::atan2(to.y, to.x) * 57.29578f;
            float off = std::fmod(std::abs(heading - car()->rotation()), 360.0f);
            off = std::min(off, 360 - off);
            if (off < 5 && dist < 10 && !game()->shotPause() && !game()->rockets.empty())
                TapShoot();
            else
                d.Step();
        }
        LetGoOfStick();
        return game()->otherCars.empty() && !game()->lost();
    }

    // Parks in front of the nearest computer car, facing it, without firing, until hit.
    bool LoseFight(float timeout = 60) {
        const int frames = static_cast<int>(timeout * 60);
        for (int i = 0; i < frames && !game()->lost(); ++i) {
            rt::GameObject* enemy = NearestEnemy();
            if (!enemy) break;
            const float a = enemy->rotation() / 57.29578f;
            rt::Vec2 spot = enemy->position().xy() + rt::Vec2{std::cos(a), std::sin(a)} * 3.5f;
            rt::Vec2 to = spot - car()->position().xy();
            const float dist = std::sqrt(to.x * to.x + to.y * to.y);
            if (dist > 0.4f)
                Steer(to, 1.0f);
            else
                Steer(enemy->position().xy() - car()->position().xy(), 0.05f);
            d.Step();
        }
        LetGoOfStick();
        return game()->lost();
    }

private:
    // A computer car's rocket that will pass within reach of the player's car soon: the way out,
    // across its path.
    static bool IncomingRocket(rt::Vec2& away) {
        const rt::Vec2 me = car()->position().xy();
        for (rt::GameObject* r : rt::World::FindAllWithTag("rocket")) {
            if (!r->activeInHierarchy() || r->name.rfind("EnemyRocket", 0) != 0) continue;
            const float a = r->rotation() / 57.29578f;
            const rt::Vec2 dir{std::cos(a), std::sin(a)};
            const rt::Vec2 rel = me - r->position().xy();
            const float ahead = rel.x * dir.x + rel.y * dir.y;
            const float side = rel.x * dir.y - rel.y * dir.x;
            if (ahead > 0 && ahead < 6 && std::abs(side) < 1.4f) {
                // Across the rocket's path, toward the roomier side of the arena.
                rt::Vec2 across = side >= 0 ? rt::Vec2{dir.y, -dir.x} : rt::Vec2{-dir.y, dir.x};
                const float y = me.y + across.y * 2;
                if (y > game()->maxY || y < game()->minY) across = {-across.x, -across.y};
                away = across;
                return true;
            }
        }
        return false;
    }
    static float Distance(rt::Vec2 a, rt::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }
    static rt::Vec2 Lead(rt::GameObject* enemy) {
        auto* ai = enemy->GetComponent<AICarScript>();
        rt::Vec2 p = enemy->position().xy();
        if (!ai || !ai->moving()) return p;
        rt::Vec2 to = ai->target().xy() - p;
        float len = std::hypot(to.x, to.y);
        if (len < 1e-3f) return p;
        float lead = std::min(len, AICarScript::accelerationPower * 0.35f);
        return p + to * (lead / len);
    }

    rt::Driver& d;
    bool holding_ = false;
};
