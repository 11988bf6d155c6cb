#pragma once
// Runs timed routines and delayed calls for their components (engine internal).
#include <cstdint>
#include <functional>
#include <string>

#include "engine/time/routine.h"

namespace rt {

class Component;

class Scheduler {
public:
    static void Start(Component* owner, Routine routine);
    static void StopAll(const Component* owner);
    static void Invoke(Component* owner, const std::string& name, float seconds,
                       std::function<void()> fn);
    static void CancelInvoke(const Component* owner, const std::string& name);
    static bool IsInvoking(const Component* owner, const std::string& name);
    // Step 4 of the frame: resume routines whose wait is over, fire due calls.
    static void Tick();
    static void ForgetOwner(const Component* owner);  // the component is being freed
    // Puts a suspended routine to sleep until Wake(id) (RoutineWait::Signal); returns its id, 0
    // for a coroutine the scheduler does not run.
    static uint64_t Sleep(Routine::Handle h);
    // Resumes a sleeping routine now, inside the caller; nothing when it was stopped or is gone.
    static void Wake(uint64_t id);
    static void Clear();
    static size_t RoutineCount();
};

}  // namespace rt
