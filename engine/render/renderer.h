#pragma once
// Drawing: a resizable window, or an off-screen image in headless runs (the SDL software
// renderer on a surface, no window). Each drawn frame shows, bottom to top:
//   1. the main camera's background colour;
//   2. world drawables (sprites, lines, world texts, particles) by draw layer, then order,
//      then scene order;
//   3. screen widgets on their canvases, in hierarchy order;
//   4. full-screen overlays (the screen fader).
// Windowed runs draw every frame; headless runs draw only the frames a screenshot needs.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/module/module.h"
#include "engine/scene/math.h"

struct SDL_Renderer;
struct SDL_Window;

namespace rt {

class DrawContext;
class GameObject;
struct PictureRequest;

struct Pixel {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Pixel&) const = default;
};

class Renderer {
public:
    // Called when the window loses focus or the app goes to the background (pause the game).
    static inline std::function<void()> onFocusLost;
    // Draws the screen widgets, between the world and the overlays (set by the ui module).
    static inline std::function<void(DrawContext&)> drawScreenWidgets;
    // The screen widgets' part of PicturesOf (set by the widgets module).
    static inline std::function<void(DrawContext&, const std::vector<GameObject*>&)> lookAtScreenWidgets;
    // The pictures, at their sizes on this screen, that a first frame of these objects (a scene
    // built but not started) will draw: its sprites through its camera, and its widgets.
    static std::vector<PictureRequest> PicturesOf(const std::vector<GameObject*>& roots);
    // Makes one of them ahead (a picture within the texture budget: false when it found no room).
    static bool Prepare(const PictureRequest& picture);

    // Draws the current state now (tests; windowed frames also present it).
    static void Draw();
    // Draws the current state and writes it to a PNG file; false (with a log line) on failure.
    static bool SaveScreenshot(const std::string& path);
    // Writes a PNG of the frame drawn at the end of the next engine frame (headless draws it).
    static void ScreenshotAfterNextFrame(const std::string& path);
    // A pixel of the last drawn frame (transparent black outside the screen or before any draw).
    static Pixel ReadPixel(int x, int y);
    // Frames drawn since the engine started.
    static int FramesDrawn();
    // Draw calls of the last frame (sprites, quads, texts).
    static int LastDrawCalls();

    static bool windowed();
    static SDL_Renderer* sdl();
    static SDL_Window* window();

    // Engine internal (the module's init and shutdown).
    static bool Start(const EngineOptions& options);
    static void Stop();
    static void PumpEvents();
};

}  // namespace rt
