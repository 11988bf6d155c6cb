#pragma once
// Frame time. deltaTime is scaled by timeScale; unscaledDeltaTime is not.

namespace rt {

struct Time {
    static inline float deltaTime = 0;
    static inline float unscaledDeltaTime = 0;
    static inline float timeScale = 1;
    static inline double time = 0;          // scaled seconds since the run began
    static inline double unscaledTime = 0;  // real seconds since the run began
    static inline float fixedDeltaTime = 0.02f;
    static inline int frameCount = 0;
    static void Reset() {
        deltaTime = unscaledDeltaTime = 0;
        timeScale = 1;
        time = unscaledTime = 0;
        frameCount = 0;
    }
};

}  // namespace rt
