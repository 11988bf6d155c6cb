#pragma once
// The frame loop. Each frame, in order:
//  1. input is sampled;
//  2. physics steps at a fixed 0.02 s of scaled time (FixedUpdate, then the module hooks);
//  3. pending starts, then the frame update of every enabled script in scene order;
//  4. timed routines and delayed calls, then tweens;
//  5. late update;
//  6. destroys, then a requested scene load;
//  7. drawing, when a module wants this frame drawn.
#include <functional>
#include <string>
#include <vector>

#include "engine/module/module.h"
#include "engine/scene/game_object.h"
#include "engine/scene/math.h"

namespace rt {

class Engine {
public:
    using Hooks = EngineHooks;
    static Hooks& hooks() { return EngineHooks::Get(); }

    static void Init(const EngineOptions& options);
    static void Shutdown();
    static const EngineOptions& options();

    // Runs one frame of `realSeconds` (headless runs pass the fixed frame time).
    static void Frame(float realSeconds);
    static void Frames(int count);         // fixed frame time each
    static void RunSeconds(float seconds);  // fixed frame time frames until `seconds` passed
    static double physicsAccumulator();
};

}  // namespace rt
