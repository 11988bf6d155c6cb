#pragma once
// Timed routines: coroutines that wait scaled seconds, real seconds or one frame.
//
//   Routine FadeAndGo(int scene) {
//       co_await WaitSeconds(0.8f);
//       co_await WaitRealSeconds(0.8f);
//       LoadingScene::LoadScene(scene);
//   }
//   ... StartRoutine(FadeAndGo(3));
//
// A routine runs at once up to its first wait and then resumes in step 4 of the frame.
#include <coroutine>
#include <exception>

namespace rt {

struct RoutineWait {
    // Signal: woken by Scheduler::Wake (a tween that ends), never by the clock.
    enum Kind { None, Scaled, Real, Frame, Signal } kind = None;
    double until = 0;  // Time::time or Time::unscaledTime at which to resume
    int frame = 0;     // for Frame: resume on a later frame than this
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = o.handle_;
            o.handle_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    Handle handle_;
};

struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { h.promise().wait = wait; }
    void await_resume() const noexcept {}
};

// Waits `seconds` of scaled time (stands still at time scale 0).
WaitAwaiter WaitSeconds(float seconds);
// Waits `seconds` of real time, whatever the time scale.
WaitAwaiter WaitRealSeconds(float seconds);
// Resumes on the next frame.
WaitAwaiter NextFrame();

}  // namespace rt
