#include "app/monkey.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <random>
#include <variant>

#include "app/touch_targets.h"
#include "engine/driver.h"
#include "engine/input/pointer.h"
#include "engine/platform/device.h"
#include "engine/platform/screen.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_loader.h"
#include "shell/loading_scene.h"
#include "shell/scene_change.h"

using namespace rt;

namespace {

struct FocusLoss {};
using Event = std::variant<PointerEvent, KeyEvent, FocusLoss>;

struct Timed {
    long frame;
    Event event;
};

class Monkey {
public:
    explicit Monkey(unsigned seed) : rng_(seed) {}

    // Queues this frame's input; chooses the next action when the last one is done.
    void BeforeFrame(long frame) {
        // A button whose press led back to the main menu is a home button: pressed seldom from
        // then on, as a child soon knows it, so that the monkey gets on through the scenes.
        if (!pressed_.empty() && frame <= pressedUntil_ && SceneChange::Begun()) {
            changeButton_ = pressed_;
            pressed_.clear();
        }
        if (!changeButton_.empty() && SceneManager::ActiveSceneName() == LoadingScene::kSceneName) {
            if (LoadingScene::SceneNumber == 0) leaving_.insert(changeButton_);
            changeButton_.clear();
        }
        if (plan_.empty() && frame >= nextAction_) {
            Plan(frame);
            ++actions_;
        }
        while (!plan_.empty() && plan_.front().frame <= frame) {
            Feed(plan_.front().event);
            plan_.pop_front();
        }
    }
    int actions() const { return actions_; }

private:
    float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }
    int Int(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng_); }
    bool Chance(float p) { return Uniform(0, 1) < p; }
    template <class T>
    const T& Pick(const std::vector<T>& v) { return v[static_cast<size_t>(Int(0, static_cast<int>(v.size()) - 1))]; }

    Vec2 AnyPoint() {
        return {Uniform(0, static_cast<float>(Screen::width)), Uniform(0, static_cast<float>(Screen::height))};
    }
    Vec2 Jitter(Vec2 p, float pixels) { return {p.x + Uniform(-pixels, pixels), p.y + Uniform(-pixels, pixels)}; }
    float Unit() const { return static_cast<float>(Screen::height) / 100.0f; }  // 1 % of the height

    void Feed(const Event& e) {
        if (auto* p = std::get_if<PointerEvent>(&e)) Input::Queue(*p);
        else if (auto* k = std::get_if<KeyEvent>(&e)) Input::Queue(*k);
        else if (Renderer::onFocusLost) Renderer::onFocusLost();  // as when the app goes to the background
    }

    void At(long frame, Event e) { plan_.push_back({frame, std::move(e)}); }
    void Down(long f, Vec2 p, int finger = 0) { At(f, PointerEvent{PointerEvent::Down, p, finger}); }
    void Move(long f, Vec2 p, int finger = 0) { At(f, PointerEvent{PointerEvent::Move, p, finger}); }
    void Up(long f, Vec2 p, int finger = 0) { At(f, PointerEvent{PointerEvent::Up, p, finger}); }

    // Returns the frame after the last event.
    long Tap(long f, Vec2 p) {
        Down(f, p);
        long up = f + Int(1, 8);
        Up(up, p);
        return up + 1;
    }
    long Drag(long f, Vec2 from, Vec2 to, bool letGoOnTheWay = false) {
        Down(f, from);
        int steps = Int(6, 45);
        int stopAt = letGoOnTheWay ? Int(1, steps) : steps;
        Vec2 p = from;
        for (int i = 1; i <= stopAt; ++i) {
            p = Jitter(from + (to - from) * (static_cast<float>(i) / steps), Unit() * 0.5f);
            Move(f + i, p);
        }
        long at = f + stopAt;
        // Now and then the child rubs about where the drag ended (a sponge, a hose on a fire).
        if (!letGoOnTheWay && Chance(0.35f)) {
            int rub = Int(30, 300);
            for (int i = 1; i <= rub; ++i) Move(at + i, Jitter(to, Unit() * 3));
            at += rub;
        }
        long up = at + Int(1, 30);
        Up(up, p);
        return up + 1;
    }
    long Hold(long f, Vec2 p, int frames) {
        Down(f, p);
        Up(f + frames, p);
        return f + frames + 1;
    }
    long Key(long f, const std::string& key, int frames) {
        At(f, KeyEvent{key, true});
        At(f + frames, KeyEvent{key, false});
        return f + frames + 1;
    }

    // Something a child would pick up: near a hint most of the time, when there is one.
    bool Pickable(Vec2& out) {
        std::vector<Vec2> things = TouchTargets::WorldThings();
        std::vector<Vec2> hints = TouchTargets::Hints();
        if (!hints.empty() && Chance(0.5f)) {
            Vec2 hint = Pick(hints);
            if (things.empty() || Chance(0.3f)) {
                out = Jitter(hint, Unit() * 4);
                return true;
            }
            out = *std::min_element(things.begin(), things.end(), [&](Vec2 a, Vec2 b) {
                return (a - hint).Length() < (b - hint).Length();
            });
            out = Jitter(out, Unit() * 2);
            return true;
        }
        if (things.empty()) return false;
        out = Jitter(Pick(things), Unit() * 3);
        return true;
    }

    // A button a hint points at is the likeliest; the buttons in the top corners (home, settings,
    // back: nothing a task needs sits there) and the button pressed last are less likely.
    std::vector<float> WidgetWeights(const std::vector<TouchTargets::Widget>& widgets) {
        std::vector<Vec2> hints = TouchTargets::Hints();
        std::vector<float> weights;
        for (const TouchTargets::Widget& w : widgets) {
            float weight = 1;
            for (Vec2 h : hints)
                if ((h - w.screen).Length() < std::max(w.size.x, w.size.y) + Unit() * 8) weight += 6;
            const float W = static_cast<float>(Screen::width), H = static_cast<float>(Screen::height);
            const bool corner = (w.screen.x < 0.15f * W || w.screen.x > 0.85f * W) && w.screen.y < 0.2f * H;
            if (corner) weight *= 0.3f;
            if (w.object == lastWidget_) weight *= 0.5f;
            if (leaving_.count(w.object->Path())) weight *= 0.1f;
            weights.push_back(weight);
        }
        return weights;
    }
    const TouchTargets::Widget& PickWidget(const std::vector<TouchTargets::Widget>& widgets,
                                           const std::vector<float>& weights) {
        std::discrete_distribution<size_t> pick(weights.begin(), weights.end());
        const TouchTargets::Widget& chosen = widgets[pick(rng_)];
        lastWidget_ = chosen.object;
        pressed_ = chosen.object->Path();
        return chosen;
    }

    void Plan(long now) {
        long f = now;
        pressed_.clear();
        float roll = Uniform(0, 100);
        std::vector<TouchTargets::Widget> widgets = TouchTargets::UsableWidgets();
        std::vector<float> weights = WidgetWeights(widgets);
        float total = 0;
        for (float w : weights) total += w;
        // Buttons a third of the time, fewer when only corner buttons are there; a popup that
        // holds the game is mostly answered, since nothing else responds.
        const float buttons = StuckWatch::PausingPopupShown() ? 85.0f : 32.0f * std::min(total, 1.0f);
        const bool button = roll < buttons;
        roll = 32 + (roll - buttons) * 68 / (100 - buttons);  // the other actions share the rest
        Vec2 thing;
        if (button && !widgets.empty()) {
            // A button (popup buttons included), a slider dragged along, a list scrolled.
            const TouchTargets::Widget& w = PickWidget(widgets, weights);
            Vec2 half = w.size * 0.4f;
            if (w.slider)
                f = Drag(f, Jitter(w.screen, half.x), {w.screen.x + Uniform(-half.x, half.x), w.screen.y});
            else if (w.scroll)
                f = Drag(f, w.screen, {w.screen.x, w.screen.y + Uniform(-half.y, half.y) * 2});
            else if (Chance(0.3f))
                f = Hold(f, Jitter(w.screen, std::min(half.x, half.y)), Int(10, 480));  // arrow buttons
            else
                f = Tap(f, Jitter(w.screen, std::min(half.x, half.y)));
        } else if (roll < 50 && Pickable(thing)) {
            f = Tap(f, thing);
        } else if (roll < 72 && Pickable(thing)) {
            // A drag onto another thing of the world (a tool to its target), or anywhere.
            std::vector<Vec2> things = TouchTargets::WorldThings();
            Vec2 to = !things.empty() && Chance(0.7f) ? Jitter(Pick(things), Unit() * 2) : AnyPoint();
            f = Drag(f, thing, to, Chance(0.15f));
        } else if (roll < 76 && Pickable(thing)) {
            f = Hold(f, thing, Int(20, 240));
        } else if (roll < 80) {
            // Two fingers: one held on a thing, another tapping elsewhere.
            Vec2 first = Pickable(thing) ? thing : AnyPoint();
            Down(f, first);
            Vec2 second = AnyPoint();
            Down(f + Int(1, 10), second, 1);
            Up(f + Int(11, 30), second, 1);
            long up = f + Int(31, 60);
            Up(up, first);
            f = up + 1;
        } else if (roll < 85) {
            f = Tap(f, AnyPoint());
        } else if (roll < 91) {
            f = Drag(f, AnyPoint(), AnyPoint());  // a swipe: scrolls the map
        } else if (roll < 94) {
            f = Key(f, "Escape", Int(1, 6));  // the back key
        } else if (roll < 97) {
            static const std::vector<std::string> keys = {"Left", "Right", "Up", "Down", "Space"};
            f = Key(f, Pick(keys), Int(5, 120));
        } else if (roll < 98) {
            At(f, FocusLoss{});
            f += 1;
        } else {
            f += Int(60, 600);  // watches for a while
        }
        pressedUntil_ = f + 60;
        // A short pause before the next action; now and then a longer look.
        nextAction_ = f + (Chance(0.1f) ? Int(40, 180) : Int(2, 30));
    }

    std::mt19937 rng_;
    std::deque<Timed> plan_;
    long nextAction_ = 0;
    const GameObject* lastWidget_ = nullptr;  // compared only, never followed
    std::string pressed_;                     // the button of the last action
    long pressedUntil_ = 0;
    std::string changeButton_;                // the button that began the scene change under way
    std::set<std::string> leaving_;           // buttons seen to lead to the main menu
    int actions_ = 0;
};

std::string Quoted(const std::string& arg) {
    if (!arg.empty() && arg.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_./=:") ==
                            std::string::npos)
        return arg;
    std::string out = "'";
    for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace

MonkeyReport RunMonkey(Driver& driver, unsigned seed, float seconds, const std::function<void()>& onFrame) {
    MonkeyReport report;
    Monkey monkey(seed);
    StuckWatch watch;
    const double frameSeconds = Engine::options().fixedFrameTime;
    const long frames = static_cast<long>(seconds / frameSeconds + 0.5);
    for (long f = 0; f < frames; ++f) {
        report.scenes.insert(SceneManager::ActiveSceneName());
        monkey.BeforeFrame(f);
        driver.Step();
        if (onFrame) onFrame();
        report.seconds = (f + 1) * frameSeconds;
        if (watch.AfterFrame(frameSeconds).stuck) break;
    }
    report.scenes.insert(SceneManager::ActiveSceneName());
    report.finding = watch.AfterFrame(0);
    report.actions = monkey.actions();
    report.sceneLoads = watch.sceneLoads();
    return report;
}

int MonkeyMain(Driver& driver, long monkeySeed, float seconds, int argc, char** argv,
               const std::function<void()>& onFrame) {
    std::string start = SceneManager::ActiveSceneName();
    MonkeyReport r = RunMonkey(driver, static_cast<unsigned>(monkeySeed), seconds, onFrame);
    std::string command;
    for (int i = 0; i < argc; ++i) {
        if (i) command += ' ';
        command += Quoted(argv[i]);
    }
    std::string scenes;
    for (const std::string& s : r.scenes) scenes += (scenes.empty() ? "" : ", ") + ("\"" + s + "\"");
    std::printf("monkey: seed %ld from \"%s\": %.1f s of game time, %d actions, %d scene loads, played in %s\n",
                monkeySeed, start.c_str(), r.seconds, r.actions, r.sceneLoads, scenes.c_str());
    if (!r.finding.stuck) {
        std::printf("monkey: nothing stuck\n");
        return 0;
    }
    std::printf("monkey: STUCK in \"%s\" at %.1f s: %s\n", r.finding.scene.c_str(), r.seconds, r.finding.what.c_str());
    std::printf("monkey: replay with: %s\n", command.c_str());
    std::printf("monkey: (the run stops where it was found; add --screenshot FILE to see it)\n");
    std::fflush(stdout);
    return 1;
}
