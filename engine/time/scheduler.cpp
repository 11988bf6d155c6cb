/*
 * Owns the running coroutines and delayed calls and resumes or fires them when their time comes. A
 * wait leaves a RoutineWait in the coroutine's promise, which Tick compares with the clock; a
 * Signal wait is ended by Wake instead. Stopping only marks entries dead, and Sweep then destroys
 * the coroutine frames. Code that runs inside a routine or call can come back into these methods,
 * so entries are copied before they run.
 */
#include "engine/time/scheduler.h"

#include <algorithm>
#include <vector>

#include "engine/time/clock.h"

namespace rt {

// The deadline is fixed when the wait is created: made at time 10, a wait of 0.5 is over at the
// first tick at or after 10.5.
WaitAwaiter WaitSeconds(float seconds) {
    return {RoutineWait{RoutineWait::Scaled, Time::time + seconds, 0}};
}
WaitAwaiter WaitRealSeconds(float seconds) {
    return {RoutineWait{RoutineWait::Real, Time::unscaledTime + seconds, 0}};
}
WaitAwaiter NextFrame() { return {RoutineWait{RoutineWait::Frame, 0, Time::frameCount}}; }

namespace {
struct Running {
    const Component* owner;
    Routine::Handle handle;
    bool dead = false;
    uint64_t id = 0;
};
struct Call {
    const Component* owner;
    std::string name;
    double due;
    std::function<void()> fn;
    bool dead = false;
};
struct State {
    std::vector<Running> routines;
    std::vector<Call> calls;
    const Component* runningOwner = nullptr;
    Routine::Handle running;
    // Starts at 1 because 0 means "no routine" for Sleep and Wake.
    uint64_t nextId = 1;
    bool ticking = false;
};
State& S() {
    static State s;
    return s;
}

// The tolerance keeps a rounding error in the clock from costing an extra frame. A Frame wait made
// in frame 7 is over from frame 8 on.
bool Due(const RoutineWait& w) {
    switch (w.kind) {
        case RoutineWait::Scaled: return Time::time >= w.until - 1e-9;
        case RoutineWait::Real: return Time::unscaledTime >= w.until - 1e-9;
        case RoutineWait::Frame: return Time::frameCount > w.frame;
        case RoutineWait::Signal: return false;
        default: return true;
    }
}

void Resume(Running& r) {
    State& s = S();
    // Routines nest when one starts or wakes another, so the outer handle is put back afterwards.
    Routine::Handle prev = s.running;
    s.running = r.handle;
    r.handle.resume();
    s.running = prev;
}

void Sweep() {
    State& s = S();
    auto& rs = s.routines;
    for (auto& r : rs)
        if ((r.dead || r.handle.done()) && r.handle != s.running) {
            r.handle.destroy();
            r.handle = {};
        }
    rs.erase(std::remove_if(rs.begin(), rs.end(), [](const Running& r) { return !r.handle; }),
             rs.end());
}
}  // namespace

// Takes the coroutine frame over from `routine`. It is listed before it first runs, so that Sleep
// can find it if its first wait is for a tween.
void Scheduler::Start(Component* owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return;
    Running r{owner, h, false, S().nextId++};
    S().routines.push_back(r);
    Resume(r);  // runs up to its first wait
    if (h.done()) Sweep();
}

void Scheduler::StopAll(const Component* owner) {
    for (auto& r : S().routines)
        if (r.owner == owner) r.dead = true;
    Sweep();
}

void Scheduler::Invoke(Component* owner, const std::string& name, float seconds,
                       std::function<void()> fn) {
    S().calls.push_back({owner, name, Time::time + seconds, std::move(fn)});
}

void Scheduler::CancelInvoke(const Component* owner, const std::string& name) {
    for (auto& c : S().calls)
        if (c.owner == owner && c.name == name) c.dead = true;
}

bool Scheduler::IsInvoking(const Component* owner, const std::string& name) {
    for (auto& c : S().calls)
        if (c.owner == owner && c.name == name && !c.dead) return true;
    return false;
}

uint64_t Scheduler::Sleep(Routine::Handle h) {
    for (auto& r : S().routines)
        if (r.handle == h && !r.dead) {
            h.promise().wait = RoutineWait{RoutineWait::Signal, 0, 0};
            return r.id;
        }
    return 0;
}

void Scheduler::Wake(uint64_t id) {
    State& s = S();
    if (id == 0) return;
    for (size_t i = 0; i < s.routines.size(); ++i) {
        // A copy, as the resumed routine may start others and so move the list's elements.
        Running r = s.routines[i];
        if (r.id != id) continue;
        // Only a routine that is still asleep is resumed, so a second Wake does nothing.
        if (r.dead || r.handle.done() || r.handle.promise().wait.kind != RoutineWait::Signal) return;
        r.handle.promise().wait = RoutineWait{};
        Resume(r);
        if (!s.ticking) Sweep();
        return;
    }
}

void Scheduler::Tick() {
    State& s = S();
    s.ticking = true;
    // Routines started during this tick wait for the next one.
    size_t count = s.routines.size();
    for (size_t i = 0; i < count && i < s.routines.size(); ++i) {
        Running r = s.routines[i];
        if (r.dead || r.handle.done()) continue;
        if (!Due(r.handle.promise().wait)) continue;
        Resume(r);
    }
    s.ticking = false;
    Sweep();
    size_t callCount = s.calls.size();
    for (size_t i = 0; i < callCount && i < s.calls.size(); ++i) {
        if (s.calls[i].dead || Time::time < s.calls[i].due - 1e-9) continue;
        // Marked before it runs, so the function can schedule its own name again. It is copied out
        // because a new call may move the list; that call waits for a later tick.
        s.calls[i].dead = true;
        std::function<void()> fn = s.calls[i].fn;
        fn();
    }
    s.calls.erase(std::remove_if(s.calls.begin(), s.calls.end(), [](const Call& c) { return c.dead; }),
                  s.calls.end());
}

// Owners are compared by address, so nothing may stay active for a freed component: a new one at
// the same address would take it over.
void Scheduler::ForgetOwner(const Component* owner) {
    State& s = S();
    for (auto& r : s.routines)
        if (r.owner == owner) r.dead = true;
    for (auto& c : s.calls)
        if (c.owner == owner) c.dead = true;
    Sweep();
}

void Scheduler::Clear() {
    State& s = S();
    for (auto& r : s.routines)
        if (r.handle && r.handle != s.running) r.handle.destroy();
    s.routines.clear();
    s.calls.clear();
}

size_t Scheduler::RoutineCount() { return S().routines.size(); }

}  // namespace rt
