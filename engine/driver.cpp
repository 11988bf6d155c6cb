/*
 * Turns a test's or replay's calls into input events and engine frames. A press, move, release or
 * key call hands over one event and then runs one frame. With touchOnly the event goes through
 * SDL's queue, otherwise straight to Input::Queue. World-point calls convert through the main
 * camera and end in the screen-point calls, which remember where a finger last was because a
 * release is given no point. The engine is static state, so building a Driver starts it and
 * destroying the Driver shuts it down.
 */
#include "engine/driver.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <stdexcept>

#include "engine/input/pointer.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/world.h"

namespace rt {

// Without a main camera the point passes through unchanged, so world units then count as pixels.
Vec2 WorldToScreen(Vec2 world) {
    Camera* cam = Camera::main();
    if (!cam) return world;
    return cam->WorldToScreenPoint(Vec3(world, 0)).xy();
}

Vec2 ScreenToWorld(Vec2 screen) {
    Camera* cam = Camera::main();
    if (!cam) return screen;
    return cam->ScreenToWorldPoint(Vec3(screen, 0)).xy();
}

namespace {
// Touch-only runs reach the game the way a phone does: finger events through SDL's own queue.
bool TouchOnly() { return Engine::options().touchOnly; }

void PushFinger(Uint32 type, int finger, Vec2 screen) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger + 1;
    // SDL finger coordinates are fractions of the window: x 320 on a screen 1280 wide gives 0.25.
    // The max with 1 prevents a division by zero while the screen has no size.
    e.tfinger.x = screen.x / static_cast<float>(std::max(Screen::width, 1));
    e.tfinger.y = screen.y / static_cast<float>(std::max(Screen::height, 1));
    e.tfinger.pressure = 1;
    // SDL_PushEvent gives 1 on success, 0 when an event filter drops the event and a negative
    // number on failure. Both other results throw, so a lost press cannot pass for a game that
    // ignored it.
    if (SDL_PushEvent(&e) != 1) throw std::runtime_error(std::string("cannot push a finger event: ") + SDL_GetError());
}

void PushKey(const std::string& key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    // Escape travels as the Android back key; other names must be SDL's own key names to map to a
    // key code.
    e.key.keysym.sym = key == "Escape" ? SDLK_AC_BACK : SDL_GetKeyFromName(key.c_str());
    if (SDL_PushEvent(&e) != 1) throw std::runtime_error(std::string("cannot push a key event: ") + SDL_GetError());
}
}  // namespace

Driver::Driver(EngineOptions options) { Engine::Init(options); }
Driver::~Driver() { Engine::Shutdown(); }

void Driver::LoadScene(const std::string& sceneName) {
    SceneManager::LoadScene(sceneName);
    // Does now what a frame would do at its end; the step below then runs the new scene's pending
    // starts.
    if (!SceneManager::ApplyPendingLoad())
        throw std::runtime_error("cannot load scene '" + sceneName + "'");
    Step();
}

void Driver::LoadSceneFile(const std::string& path) {
    SceneLoader::LoadFile(path);
    Step();
}

void Driver::Step(int frames) { Engine::Frames(frames); }
void Driver::Seconds(float seconds) { Engine::RunSeconds(seconds); }

bool Driver::Until(const std::function<bool()>& condition, float timeout) {
    // A timeout of 1 s with frames of 0.25 s allows 5 frames. The condition is tested before each
    // of them and once after the last, so one that already holds runs no frame.
    int frames = static_cast<int>(timeout / Engine::options().fixedFrameTime) + 1;
    for (int i = 0; i < frames; ++i) {
        if (condition()) return true;
        Step();
    }
    return condition();
}

void Driver::ScreenDown(Vec2 screen, int finger) {
    if (finger == 0) pointer_ = screen;
    fingers_[finger] = screen;
    if (TouchOnly())
        PushFinger(SDL_FINGERDOWN, finger, screen);
    else
        Input::Queue(PointerEvent{PointerEvent::Down, screen, finger});
    Step();
}
void Driver::ScreenMove(Vec2 screen, int finger) {
    if (finger == 0) pointer_ = screen;
    fingers_[finger] = screen;
    if (TouchOnly())
        PushFinger(SDL_FINGERMOTION, finger, screen);
    else
        Input::Queue(PointerEvent{PointerEvent::Move, screen, finger});
    Step();
}
void Driver::ScreenUp(int finger) {
    // The finger lifts where it was last put or moved; one not seen before gets a default point.
    if (TouchOnly())
        PushFinger(SDL_FINGERUP, finger, fingers_[finger]);
    else
        Input::Queue(PointerEvent{PointerEvent::Up, fingers_[finger], finger});
    Step();
}

void Driver::PointerDown(Vec2 world) { ScreenDown(WorldToScreen(world)); }
void Driver::PointerMove(Vec2 world) { ScreenMove(WorldToScreen(world)); }
void Driver::PointerUp() { ScreenUp(); }

void Driver::Tap(Vec2 world) {
    PointerDown(world);
    PointerUp();
}

void Driver::Drag(Vec2 from, Vec2 to, int steps, bool release) {
    PointerDown(from);
    steps = std::max(steps, 1);
    // One frame per move, ending on `to`: from 0 to 10 in 4 steps visits 2.5, 5, 7.5 and 10.
    for (int i = 1; i <= steps; ++i) PointerMove(from + (to - from) * (static_cast<float>(i) / steps));
    if (release) PointerUp();
}

Vec2 Driver::ScreenPointOf(const GameObject* object) const {
    Vec2 p;
    auto& hook = Engine::hooks().widgetScreenPoint;
    // The hook answers first; without one, or when it declines, the object's world position goes
    // through the camera.
    if (object && hook && hook(object, p)) return p;
    return object ? WorldToScreen(object->position().xy()) : Vec2{};
}

void Driver::PressWidget(const std::string& pathOrName, int finger) {
    GameObject* o = Find(pathOrName);
    if (!o) throw std::runtime_error("no widget '" + pathOrName + "'");
    ScreenDown(ScreenPointOf(o), finger);
}

void Driver::ReleaseWidget(int finger) { ScreenUp(finger); }

void Driver::TapWidget(const std::string& pathOrName) {
    PressWidget(pathOrName);
    ReleaseWidget();
}

void Driver::KeyDown(const std::string& key) {
    if (TouchOnly())
        PushKey(key, true);
    else
        Input::Queue(KeyEvent{key, true});
    Step();
}
void Driver::KeyUp(const std::string& key) {
    if (TouchOnly())
        PushKey(key, false);
    else
        Input::Queue(KeyEvent{key, false});
    Step();
}

GameObject* Driver::Find(const std::string& pathOrName) const {
    if (GameObject* o = World::FindPath(pathOrName)) return o;
    GameObject* found = nullptr;
    World::ForEach([&](GameObject* o) {
        if (!found && o->name == pathOrName) found = o;
    });
    return found;
}

std::string Driver::SceneName() const { return SceneManager::ActiveSceneName(); }

}  // namespace rt
