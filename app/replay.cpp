/*
 * Reads a timed input script from JSON and plays it into the engine's input queue at a fixed frame
 * time. LoadReplay checks each event in full, so that RunWithReplay can act on the type and fields
 * without testing them again. The player walks the list once, queues what is due before each
 * driver step, and remembers the last pointer and press positions for events that give no point.
 */
#include "app/replay.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/input/pointer.h"
#include "engine/platform/device.h"
#include "engine/platform/json_text.h"
#include "engine/platform/log.h"
#include "engine/scene/world.h"
#include "engine/time/clock.h"

using nlohmann::json;

// Throws std::runtime_error with the path, and the event's index counted from 0, at the first
// fault; no partial list is returned. Events keep the file's order and are not sorted by time, so
// one with an earlier time than its predecessor waits for that predecessor.
std::vector<ReplayEvent> LoadReplay(const std::string& path) {
    std::string text, problem;
    if (!rt::ByteSource::Read(path, text, problem))
        throw std::runtime_error(path + ": cannot open the replay file (" + problem + ")");
    json doc;
    if (!rt::ParseJsonText(text, doc, problem)) throw std::runtime_error(path + ": " + problem);
    if (!doc.is_object() || !doc.contains("events") || !doc["events"].is_array())
        throw std::runtime_error(path + ": a replay file is {\"events\": [...]}");
    std::vector<ReplayEvent> events;
    int index = 0;
    for (auto& e : doc["events"]) {
        std::string where = path + ": event " + std::to_string(index++) + ": ";
        if (!e.is_object() || !e.contains("t") || !e["t"].is_number() || !e.contains("type") ||
            !e["type"].is_string())
            throw std::runtime_error(where + "needs a time \"t\" and a \"type\"");
        ReplayEvent r;
        r.t = e["t"].get<double>();
        r.type = e["type"].get<std::string>();
        auto num = [&](const char* k) {
            // The negated comparison also refuses NaN, and a number like 1e39, which a double
            // holds but a float cannot.
            if (!e.contains(k) || !e[k].is_number() || !(std::fabs(e[k].get<double>()) <= std::numeric_limits<float>::max()))
                throw std::runtime_error(where + "needs a number \"" + k + "\"");
            return e[k].get<float>();
        };
        auto str = [&](const char* k) {
            if (!e.contains(k) || !e[k].is_string()) throw std::runtime_error(where + "needs a string \"" + k + "\"");
            return e[k].get<std::string>();
        };
        auto boolean = [&](const char* k, bool fallback) {
            if (!e.contains(k)) return fallback;
            if (!e[k].is_boolean()) throw std::runtime_error(where + "\"" + k + "\" must be true or false");
            return e[k].get<bool>();
        };
        if (r.type == "down" || r.type == "move") {
            r.x = num("x");
            r.y = num("y");
            r.world = boolean("world", false);
        } else if ((r.type == "up" || r.type == "release") && (e.contains("x") || e.contains("y"))) {
            r.x = num("x");
            r.y = num("y");
            r.world = boolean("world", false);
            // Tells the player to use this point instead of a remembered one. Giving either
            // coordinate demands both, since num throws for the missing one.
            r.at = true;
        } else if (r.type == "key") {
            r.key = str("key");
            r.down = boolean("down", true);
        } else if (r.type == "tap-widget" || r.type == "press-widget") {
            r.widget = str("widget");
        } else if (r.type != "up" && r.type != "release") {
            throw std::runtime_error(where + "unknown type '" + r.type + "'");
        }
        events.push_back(r);
    }
    return events;
}

void RunWithReplay(rt::Driver& driver, const std::vector<ReplayEvent>& events, float seconds,
                   const std::function<void()>& onFrame) {
    using namespace rt;
    size_t next = 0;
    double start = Time::unscaledTime;
    float frame = Engine::options().fixedFrameTime;
    // Rounds to the nearest whole frame, so that a division landing just under a whole number does
    // not lose one: 10 s at 1/60 s gives 600 frames.
    int frames = static_cast<int>(seconds / frame + 0.5f);
    bool pendingWidgetRelease = false;
    Vec2 releaseAt;  // the pressed widget's centre
    Vec2 last;       // where the pointer was last put down or moved
    for (int i = 0; i < frames && !Device::QuitRequested(); ++i) {
        double now = Time::unscaledTime - start;
        // The release of a tapped widget is queued one frame after its press, so the game sees the
        // pointer held for a step. It goes ahead of this frame's own events, so a new press there
        // follows the release.
        if (pendingWidgetRelease) {
            Input::Queue(PointerEvent{PointerEvent::Up, releaseAt, 0});
            pendingWidgetRelease = false;
        }
        while (next < events.size() && events[next].t <= now + 1e-9) {
            const ReplayEvent& e = events[next++];
            Vec2 p{e.x, e.y};
            // World points are converted when the event is due, not on loading, because the view
            // may have moved by then.
            Vec2 screen = e.world ? WorldToScreen(p) : p;
            if (e.type == "down" || e.type == "move") last = screen;
            if (e.type == "down") Input::Queue(PointerEvent{PointerEvent::Down, screen, 0});
            if (e.type == "move") Input::Queue(PointerEvent{PointerEvent::Move, screen, 0});
            // Without a point, "up" lets go where the pointer is and "release" where it pressed.
            if (e.type == "up") Input::Queue(PointerEvent{PointerEvent::Up, e.at ? screen : last, 0});
            if (e.type == "release") Input::Queue(PointerEvent{PointerEvent::Up, e.at ? screen : releaseAt, 0});
            if (e.type == "key") Input::Queue(KeyEvent{e.key, e.down});
            if (e.type == "tap-widget" || e.type == "press-widget") {
                GameObject* o = driver.Find(e.widget);
                if (!o) {
                    Log::Warn("replay: no widget '" + e.widget + "'");
                    // Nothing was pressed, so the remembered points stay as they were and no
                    // release is left pending.
                    continue;
                }
                // Both points are set, so a later "up" or "release" without a point ends this
                // press. They part after a "move": "up" then lets go at the moved point, "release"
                // still at the widget's centre.
                releaseAt = last = driver.ScreenPointOf(o);
                Input::Queue(PointerEvent{PointerEvent::Down, releaseAt, 0});
                if (e.type == "tap-widget") pendingWidgetRelease = true;
            }
        }
        driver.Step();
        if (onFrame) onFrame();
    }
}
