#pragma once
// Drives the game the way a player would, for tests and replays: load a scene, advance time,
// press, drag and release the pointer at world or screen points, press keys and widgets.
// With the engine's touchOnly option, presses go in as finger events and keys as key events
// through SDL's own event queue, the way a phone delivers them.
#include <map>
#include <string>

#include "engine/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/math.h"

namespace rt {

class Driver {
public:
    explicit Driver(EngineOptions options = {});
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // Loads a scene by name or file now and runs one frame so that it has started.
    void LoadScene(const std::string& sceneName);
    void LoadSceneFile(const std::string& path);

    void Step(int frames = 1);
    void Seconds(float seconds);
    // Runs frames until `condition` holds or `timeout` seconds pass; returns whether it held.
    bool Until(const std::function<bool()>& condition, float timeout);

    // Pointer at a world point (converted through the main camera) or a screen point.
    void PointerDown(Vec2 world);
    void PointerMove(Vec2 world);
    void PointerUp();
    void ScreenDown(Vec2 screen, int finger = 0);
    void ScreenMove(Vec2 screen, int finger = 0);
    void ScreenUp(int finger = 0);
    // Down, one frame, up, one frame.
    void Tap(Vec2 world);
    // Down at `from`, moves in `steps` frames to `to`, holds there, and releases when `release`.
    void Drag(Vec2 from, Vec2 to, int steps = 20, bool release = true);
    // Taps the centre of a screen widget found by path or name.
    void TapWidget(const std::string& pathOrName);
    void PressWidget(const std::string& pathOrName, int finger = 0);
    void ReleaseWidget(int finger = 0);
    // Screen point of an object (a widget's centre, or a world object through the camera).
    Vec2 ScreenPointOf(const GameObject* object) const;

    void KeyDown(const std::string& key);
    void KeyUp(const std::string& key);

    GameObject* Find(const std::string& pathOrName) const;  // path first, then any name
    std::string SceneName() const;

    Vec2 pointer() const { return pointer_; }

private:
    Vec2 pointer_;
    std::map<int, Vec2> fingers_;
};

// Converts between screen pixels and world points through the main camera.
Vec2 WorldToScreen(Vec2 world);
Vec2 ScreenToWorld(Vec2 screen);

}  // namespace rt
