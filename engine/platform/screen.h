#pragma once
// The screen (window or off-screen image) in pixels.

namespace rt {

struct Screen {
    static inline int width = 1280;
    static inline int height = 720;
};

}  // namespace rt
