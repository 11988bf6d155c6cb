/*
 * Moves values of game objects, or a plain number, from a start to a target over time. The Tween
 * methods fill in an Active and add it to one shared list; the returned handle holds just its id
 * and looks the tween up on each use. Tick then takes each tween through its delay, Begin, easing
 * and Apply, and runs onComplete at the end. Ended and cancelled tweens are only marked dead, and
 * Tick erases them after its loop. A routine can wait for a tween by having its wake-up added to
 * onComplete.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <vector>

#include "engine/time/clock.h"
#include "engine/time/scheduler.h"

namespace rt {

namespace {
enum class Kind { Move, MoveLocal, MoveLocalX, Rotate, RotateLocal, Scale, ScaleY, Color, Alpha, Value };

// One tween. The kind decides which from/to pair is used: vectors for moving and scaling, colours
// for tints, single floats for rotation and Value.
struct Active {
    uint32_t id;
    Kind kind;
    ObjectRef target;
    // Tells a tween that never had an object from one whose object is gone, since both targets
    // resolve to null.
    bool hasOwner;
    // elapsed leaves the delay out and begins again at 0 for each half-loop.
    float duration, elapsed = 0, delay = 0;
    Vec3 fromV, toV;
    Color fromC, toC;
    float fromF = 0, toF = 0;
    bool started = false;
    Ease ease = Ease::OutQuad;
    int pingPong = 0;  // remaining half-loops, -1 forever
    bool forward = true;
    std::function<void()> onComplete;
    std::function<void(float)> onUpdate;
    bool dead = false;
    int createdFrame = 0;
};

struct State {
    std::vector<Active> tweens;
    uint32_t nextId = 1;
};
State& S() {
    static State s;
    return s;
}

// Skips dead tweens, so changes through the handle of an ended or cancelled tween have no effect.
Active* FindTween(uint32_t id) {
    for (auto& t : S().tweens)
        if (t.id == id && !t.dead) return &t;
    return nullptr;
}

// The first component that offers a tint is the one used; others on the object keep their colour.
// It is looked up afresh for each step, so no pointer into a component is held between frames.
Color* TintOf(GameObject* o) {
    if (!o) return nullptr;
    for (auto& c : o->components())
        if (Color* tint = c->TintColor()) return tint;
    return nullptr;
}

TweenHandle Add(Active a) {
    a.id = S().nextId++;
    a.createdFrame = Time::frameCount;
    S().tweens.push_back(std::move(a));
    return TweenHandle(S().tweens.back().id);
}

Active Base(Kind kind, GameObject* o, float duration) {
    Active a{};
    a.kind = kind;
    a.target = ObjectRef(o);
    a.hasOwner = o != nullptr;
    // A negative duration counts as 0, which finishes in the first step.
    a.duration = std::max(0.0f, duration);
    return a;
}

// Reads the starting value when the tween begins (after its delay).
void Begin(Active& t, GameObject* o) {
    switch (t.kind) {
        case Kind::Move: t.fromV = o->position(); break;
        case Kind::MoveLocal:
        case Kind::MoveLocalX: t.fromV = o->localPosition(); break;
        case Kind::Rotate: t.fromF = o->rotation(); break;
        case Kind::RotateLocal: t.fromF = o->localRotation(); break;
        case Kind::Scale:
        case Kind::ScaleY: t.fromV = o->localScale(); break;
        case Kind::Color:
        case Kind::Alpha:
            if (Color* c = TintOf(o)) t.fromC = *c;
            break;
        case Kind::Value: break;
    }
    // The single-axis kinds get the rest of their target from the starting value. MoveLocalX to 5
    // from (1, 2, 3) aims at (5, 2, 3), and y and z are written back with every step.
    if (t.kind == Kind::MoveLocalX) t.toV = {t.toF, t.fromV.y, t.fromV.z};
    if (t.kind == Kind::ScaleY) t.toV = {t.fromV.x, t.toF, t.fromV.z};
    if (t.kind == Kind::Alpha) {
        // Only the alpha goes to a new value; the other channels aim at what they were at the
        // start.
        t.toC = t.fromC;
        t.toC.a = t.toF;
    }
    t.started = true;
}

void Apply(Active& t, GameObject* o, float k) {
    switch (t.kind) {
        case Kind::Move: o->SetPosition(Lerp(t.fromV, t.toV, k)); break;
        case Kind::MoveLocal:
        case Kind::MoveLocalX: o->SetLocalPosition(Lerp(t.fromV, t.toV, k)); break;
        // The angle is blended as a plain number: from 350 to 10 it runs back through 180 instead
        // of crossing 0.
        case Kind::Rotate: o->SetRotation(Lerp(t.fromF, t.toF, k)); break;
        case Kind::RotateLocal: o->SetLocalRotation(Lerp(t.fromF, t.toF, k)); break;
        case Kind::Scale:
        case Kind::ScaleY: o->SetLocalScale(Lerp(t.fromV, t.toV, k)); break;
        case Kind::Color:
        case Kind::Alpha:
            if (Color* c = TintOf(o)) *c = Lerp(t.fromC, t.toC, k);
            break;
        case Kind::Value:
            if (t.onUpdate) t.onUpdate(Lerp(t.fromF, t.toF, k));
            break;
    }
}
}  // namespace

// Turns linear progress into eased progress, with 0 and 1 kept as end points. At 0.5, InQuad gives
// 0.25 and OutQuad 0.75, while both halves of InOutQuad meet at 0.5.
float ApplyEase(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        case Ease::InQuad: return t * t;
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::OutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1;
            // Rises above 1 before settling: at 0.5 it is already about 1.09, at 1 exactly 1.
            return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
        }
    }
    return t;
}

// Replaces an earlier callback instead of adding to it, so it belongs before a co_await on the
// tween, whose wake-up is stored in the same place.
TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
    if (Active* t = FindTween(id_)) t->onComplete = std::move(fn);
    return *this;
}
TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (Active* t = FindTween(id_)) t->ease = ease;
    return *this;
}
TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (Active* t = FindTween(id_)) t->delay = std::max(0.0f, seconds);
    return *this;
}
TweenHandle& TweenHandle::SetLoopPingPong(int loops) {
    // Counts the half-loops left after the first run. One loop gives 1, so there and back; three
    // loops give 5, six runs in all. A negative number is stored as -1 and never counts down.
    if (Active* t = FindTween(id_)) t->pingPong = loops < 0 ? -1 : loops * 2 - 1;
    return *this;
}
void TweenHandle::Cancel() {
    // The tween stops where it is, and onComplete is not called.
    if (Active* t = FindTween(id_)) t->dead = true;
}
bool TweenHandle::running() const { return FindTween(id_) != nullptr; }

// Puts the routine to sleep and appends its wake-up to the tween's callback. A callback set
// earlier still runs, and runs first. For a coroutine the scheduler does not run, the id is 0 and
// Wake ignores it.
void TweenHandle::await_suspend(Routine::Handle routine) {
    uint64_t sleeper = Scheduler::Sleep(routine);
    Active* t = FindTween(id_);
    if (!t) return;
    std::function<void()> before = std::move(t->onComplete);
    t->onComplete = [before = std::move(before), sleeper] {
        if (before) before();
        Scheduler::Wake(sleeper);
    };
}

TweenHandle Tween::Move(GameObject* o, Vec3 target, float duration) {
    if (!o) return {};  // an empty reference: no tween, finished at once
    Active a = Base(Kind::Move, o, duration);
    a.toV = target;
    return Add(std::move(a));
}
TweenHandle Tween::MoveLocal(GameObject* o, Vec3 target, float duration) {
    if (!o) return {};  // an empty reference: no tween, finished at once
    Active a = Base(Kind::MoveLocal, o, duration);
    a.toV = target;
    return Add(std::move(a));
}
TweenHandle Tween::MoveLocalX(GameObject* o, float x, float duration) {
    if (!o) return {};  // an empty reference: no tween, finished at once
    Active a = Base(Kind::MoveLocalX, o, duration);
    a.toF = x;
    return Add(std::move(a));
}
TweenHandle Tween::Rotate(GameObject* o, float degrees, float duration) {
    if (!o) return {};  // an empty reference: no tween, finished at once
    Active a = Base(Kind::Rotate, o, duration);
    a.toF = degrees;
    return Add(std::move(a));
}
TweenHandle Tween::RotateLocal(GameObject* o, float degrees, float duration) {
    if (!o) return {};  // an empty reference: no tween, finished at once
    Active a = Base(Kind::RotateLocal, o, duration);
    a.toF = degrees;
    return Add(std::move(a));
}
TweenHandle Tween::Scale(GameObject* o, float uniform, float duration) {
    return Scale(o, Vec3{uniform, uniform, uniform}, duration);
}
TweenHandle Tween::Scale(GameObject* o, Vec3 scale, float duration) {
    if (!o) return {};  // an empty reference: no tween, finished at once
    Active a = Base(Kind::Scale, o, duration);
    a.toV = scale;
    return Add(std::move(a));
}
TweenHandle Tween::ScaleY(GameObject* o, float y, float duration) {
    if (!o) return {};  // an empty reference: no tween, finished at once
    Active a = Base(Kind::ScaleY, o, duration);
    a.toF = y;
    return Add(std::move(a));
}
TweenHandle Tween::ColorTo(GameObject* o, Color target, float duration) {
    if (!o) return {};  // an empty reference: no tween, finished at once
    Active a = Base(Kind::Color, o, duration);
    a.toC = target;
    return Add(std::move(a));
}
TweenHandle Tween::Alpha(GameObject* o, float alpha, float duration) {
    if (!o) return {};  // an empty reference: no tween, finished at once
    Active a = Base(Kind::Alpha, o, duration);
    a.toF = alpha;
    return Add(std::move(a));
}
// Unlike the other kinds, this accepts a null owner; the tween is then tied to no object. With an
// owner it ends when that object is gone.
TweenHandle Tween::Value(GameObject* owner, float from, float to, float duration,
                         std::function<void(float)> onUpdate) {
    Active a = Base(Kind::Value, owner, duration);
    a.fromF = from;
    a.toF = to;
    a.onUpdate = std::move(onUpdate);
    return Add(std::move(a));
}

// Marks without erasing, so a callback may call it while Tick walks the list. Value tweens without
// an owner are left alone, even when `o` is null.
void Tween::CancelAll(GameObject* o) {
    ObjectRef r(o);
    for (auto& t : S().tweens)
        if (t.hasOwner && t.target == r) t.dead = true;
}

bool Tween::IsTweening(const GameObject* o) {
    ObjectRef r(o);
    // A tween still in its delay counts as well.
    for (auto& t : S().tweens)
        if (!t.dead && t.hasOwner && t.target == r) return true;
    return false;
}

size_t Tween::Count() {
    size_t n = 0;
    for (auto& t : S().tweens) n += t.dead ? 0 : 1;
    return n;
}

void Tween::Tick(float dt) {
    State& s = S();
    size_t count = s.tweens.size();  // tweens added by callbacks start next frame
    for (size_t i = 0; i < count; ++i) {
        Active* t = &s.tweens[i];
        if (t->dead) continue;
        // A tween first moves on the frame after the one it was started in, wherever in the
        // frame that was, so its duration counts from the next frame exactly.
        if (t->createdFrame == Time::frameCount && Time::frameCount > 0) continue;
        GameObject* o = t->target.get();
        if (t->hasOwner && !o) {  // its object is gone: end silently
            t->dead = true;
            continue;
        }
        float step = dt;
        // Time left over from the delay goes into the movement. With a delay of 0.05 and steps of
        // 0.02, the third step uses 0.01 for the delay and 0.01 for the tween.
        if (t->delay > 0) {
            float used = std::min(t->delay, step);
            t->delay -= used;
            step -= used;
            if (t->delay > 0) continue;
        }
        // The start is read once only, so ping-pong runs swing between the same two values.
        if (!t->started) Begin(*t, o);
        t->elapsed += step;
        bool finished = t->elapsed >= t->duration - 1e-6f;
        // A zero duration goes straight to the end and avoids the division.
        float k = t->duration <= 0 ? 1.0f : std::min(1.0f, t->elapsed / t->duration);
        // On the way back the progress is mirrored before easing, so the tween retraces the same
        // curve.
        float eased = ApplyEase(t->ease, t->forward ? k : 1 - k);
        Apply(*t, o, eased);
        if (!finished) continue;
        // With one loop, the first run ends with the counter going from 1 to 0 and the direction
        // turned; the second run ends at the starting value, finds 0 and completes. onComplete
        // therefore comes once, after the last run.
        if (t->pingPong != 0) {
            if (t->pingPong > 0) t->pingPong--;
            t->forward = !t->forward;
            t->elapsed = 0;
            continue;
        }
        // Dead before the callback, so that running() already reads false inside it. The function
        // is moved out first because adding a tween may move the element that held it.
        t->dead = true;
        if (t->onComplete) {
            std::function<void()> fn = std::move(t->onComplete);
            fn();  // may add tweens: `t` is not used after this
        }
    }
    s.tweens.erase(std::remove_if(s.tweens.begin(), s.tweens.end(),
                                  [](const Active& a) { return a.dead; }),
                   s.tweens.end());
}

void Tween::Clear() { S().tweens.clear(); }

}  // namespace rt
