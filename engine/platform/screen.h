#pragma once
// The screen (window or off-screen image) in pixels.

namespace rt {

struct Screen {
    static inline int width = 1280;
    static inline int height = 720;
    // The safe area: pixels at each edge that cut-outs and rounded corners hide. Corner buttons
    // and texts anchored to an edge keep inside it.
    static inline int insetLeft = 0, insetTop = 0, insetRight = 0, insetBottom = 0;
    // A simulated phone: the hidden edges are drawn black, as the phone's glass would hide them.
    static inline bool drawCutouts = false;
};

}  // namespace rt
