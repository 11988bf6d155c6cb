// What a phone does to a running game, delivered through SDL's own event queue in a headless
// run: lost textures and low memory are drawn again from the files, going to the background
// pauses once per trip, and a touch-only run hears fingers (several at once) and nothing else.
#include <SDL2/SDL.h>

#include "engine/input/pointer.h"
#include "engine/render/sprite_cache.h"
#include "render_fixture.h"

using namespace rt;

namespace {
// Puts SDL events into the real queue and checks what the engine makes of them. The usual order is
// push, step, check, since a pushed event has no effect until driver->Step handles the queue. The
// helpers below build zeroed events with only the needed fields set. The last test goes through
// the driver's own press and key calls instead.
void Push(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}
// SDL copies the event into its queue, so passing the address of a parameter is fine. The result
// is 1 only when the event was queued; 0 means it was filtered out.
void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
// SDL gives finger positions as fractions of the window, from 0 to 1, unlike the pixel positions
// of MouseDown.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
SDL_Event Key(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    return e;
}
SDL_Event MouseDown(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}
}  // namespace

class LifeCycle : public RenderFixture {};

TEST_F(LifeCycle, LostTexturesAndLowMemoryAreDrawnAgainFromTheFiles) {
    Start(1080, 1080);
    MakeCamera();
    MakeSprite("Red", "red.svg", {0, 0});
    Renderer::Draw();
    ASSERT_EQ(AtWorld({0, 0}), kRed);
    // Each round ends with a draw that fills the cache again, which is what the next round's first
    // check relies on.
    for (Uint32 type : {SDL_RENDER_TARGETS_RESET, SDL_RENDER_DEVICE_RESET, SDL_APP_LOWMEMORY}) {
        SCOPED_TRACE(type);
        ASSERT_GT(SpriteCache::TextureCount(), 0u);
        Push(type);
        driver->Step();
        // The headless step draws nothing, so the cache stays empty until the explicit draw.
        EXPECT_EQ(SpriteCache::TextureCount(), 0u);
        Renderer::Draw();
        EXPECT_EQ(AtWorld({0, 0}), kRed);
    }
}

TEST_F(LifeCycle, TheBackgroundPausesOncePerTripAndEveryModuleHearsTheWay) {
    Start();
    int lost = 0;
    std::vector<AppEvent> heard;
    Renderer::onFocusLost = [&] { ++lost; };
    Engine::hooks().appEvents.push_back([&](AppEvent e) { heard.push_back(e); });
    // Both events belong to one trip, so together they must raise the count only to 1.
    Push(SDL_APP_WILLENTERBACKGROUND);
    Push(SDL_APP_DIDENTERBACKGROUND);
    driver->Step();
    EXPECT_EQ(lost, 1);
    Push(SDL_APP_WILLENTERFOREGROUND);
    Push(SDL_APP_DIDENTERFOREGROUND);
    driver->Step();
    Push(SDL_APP_DIDENTERBACKGROUND);  // some systems send only the second one
    driver->Step();
    EXPECT_EQ(lost, 2);
    // The callback outlives this test and refers to the local counter, so it is cleared before
    // that goes away.
    Renderer::onFocusLost = nullptr;
    // Five events were pushed but four are heard: WillEnterForeground is not passed on.
    EXPECT_EQ(heard, (std::vector<AppEvent>{AppEvent::WillEnterBackground, AppEvent::DidEnterBackground,
                                            AppEvent::DidEnterForeground, AppEvent::DidEnterBackground}));
}

TEST_F(LifeCycle, TouchOnlyHearsFingersAndTheBackKeyButNoMouseOrKeyboard) {
    for (bool touchOnly : {false, true}) {
        SCOPED_TRACE(touchOnly);
        EngineOptions o;
        o.screenWidth = 800;
        o.screenHeight = 600;
        o.touchOnly = touchOnly;
        // make_unique alone would build the new engine while the old one still runs, so the old
        // one goes first.
        driver.reset();
        driver = std::make_unique<Driver>(o);
        Push(MouseDown(100, 200));
        Push(Key(SDLK_LEFT));
        driver->Step();
        EXPECT_EQ(Input::GetMouseButtonDown(), !touchOnly);
        EXPECT_EQ(Input::GetKeyDown("Left"), !touchOnly);
        Push(Key(SDLK_AC_BACK));
        driver->Step();
        EXPECT_TRUE(Input::GetKeyDown("Escape"));

        // Two fingers at once: the first is the pointer, both are touches.
        Push(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f));
        Push(Finger(SDL_FINGERDOWN, 8, 0.25f, 0.75f));
        driver->Step();
        EXPECT_EQ(Input::touchCount(), 2);
        // Half of 800 x 600 is (400, 300). Finger 8 would give (200, 450), so this shows the first
        // finger leads.
        EXPECT_EQ(Input::mousePosition(), (Vec3{400, 300, 0}));
        Push(Finger(SDL_FINGERUP, 7, 0.5f, 0.5f));
        Push(Finger(SDL_FINGERUP, 8, 0.25f, 0.75f));
        driver->Step();
        EXPECT_EQ(Input::touchCount(), 0);
    }
}

TEST_F(LifeCycle, TheDriverOfATouchOnlyRunPressesWithFingers) {
    EngineOptions o;
    o.touchOnly = true;
    driver = std::make_unique<Driver>(o);
    driver->ScreenDown({640, 360}, 0);
    driver->ScreenDown({100, 100}, 1);
    EXPECT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::mousePosition(), (Vec3{640, 360, 0}));
    // The fingers lift in the opposite order to their landing; each release names its own finger.
    driver->ScreenUp(1);
    driver->ScreenUp(0);
    EXPECT_EQ(Input::touchCount(), 0);
    driver->KeyDown("Left");
    EXPECT_FALSE(Input::GetKey("Left"));
}
