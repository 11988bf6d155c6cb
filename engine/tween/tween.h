#pragma once
// Tweens: move, rotate, scale, colour and fade objects over a duration, then call back.
//
//   Tween::Scale(textObject, 1.0f, GameManager::gameSpeed).OnComplete([this] { ... });
//
// Inside a timed routine a tween can be awaited; the routine goes on at the moment the tween
// ends, exactly where a completion handler would run, so a step reads as its list of moves:
//
//   co_await Tween::Move(crane.get(), {x, 6, 0}, GameManager::gameSpeed);
//   co_await Tween::Scale(fire.get(), 1.0f, 0.25f);
//
// A tween of an empty reference does nothing and is finished at once (awaiting it goes straight
// on). A tween whose object is destroyed ends silently: a routine awaiting it stays asleep until
// its script stops its routines or is freed.
//
// Tweens advance on scaled time in step 4 of the frame, so they stand still at time scale 0.
// A tween whose object is destroyed ends silently (no completion call).
#include <cstdint>
#include <functional>

#include "engine/scene/game_object.h"
#include "engine/scene/math.h"
#include "engine/time/routine.h"

namespace rt {

enum class Ease { Linear, OutQuad, InOutQuad, OutBack, InQuad };

class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(uint32_t id) : id_(id) {}
    TweenHandle& OnComplete(std::function<void()> fn);
    TweenHandle& SetEase(Ease ease);
    TweenHandle& SetDelay(float seconds);
    TweenHandle& SetLoopPingPong(int loops = -1);  // -1 forever
    void Cancel();
    bool running() const;
    uint32_t id() const { return id_; }

    // co_await support (see above).
    bool await_ready() const noexcept { return !running(); }
    void await_suspend(Routine::Handle routine);
    void await_resume() const noexcept {}

private:
    uint32_t id_ = 0;
};

class Tween {
public:
    static TweenHandle Move(GameObject* o, Vec3 worldTarget, float duration);
    static TweenHandle MoveLocal(GameObject* o, Vec3 localTarget, float duration);
    static TweenHandle MoveLocalX(GameObject* o, float x, float duration);
    static TweenHandle Rotate(GameObject* o, float worldDegrees, float duration);
    static TweenHandle RotateLocal(GameObject* o, float localDegrees, float duration);
    static TweenHandle Scale(GameObject* o, float uniform, float duration);
    static TweenHandle Scale(GameObject* o, Vec3 scale, float duration);
    static TweenHandle ScaleY(GameObject* o, float y, float duration);
    // Colour and opacity act on the first component of the object with a tint colour
    // (sprite, image, text).
    static TweenHandle ColorTo(GameObject* o, Color target, float duration);
    static TweenHandle Alpha(GameObject* o, float alpha, float duration);
    // A plain value, for anything else (fill amounts, volumes); owner may be null.
    static TweenHandle Value(GameObject* owner, float from, float to, float duration,
                             std::function<void(float)> onUpdate);

    static void CancelAll(GameObject* o);
    static bool IsTweening(const GameObject* o);
    static size_t Count();
    // Step 4 of the frame.
    static void Tick(float scaledDelta);
    static void Clear();
};

float ApplyEase(Ease ease, float t);

}  // namespace rt
