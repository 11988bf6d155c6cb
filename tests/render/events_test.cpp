// A windowed run (on SDL's dummy video driver): window events become pointer and key input,
// closing the window quits, losing focus calls the hook, and the window is drawn every frame.
#include <SDL2/SDL.h>

#include "engine/input/pointer.h"
#include "engine/platform/device.h"
#include "engine/platform/screen.h"
#include "render_fixture.h"

using namespace rt;

// Events are pushed into SDL's own queue, the next Step takes them in, and the tests then read the
// result from Input, Device or Renderer. The static helpers build zeroed events with just the
// fields a test needs. The driver is made in SetUp with a fixed 800 by 600 window, and where no
// window can be opened the tests are skipped.
class Windowed : public ::testing::Test {
protected:
    std::unique_ptr<Driver> driver;
    void SetUp() override {
        EngineOptions o;
        o.headless = false;
        o.screenWidth = 800;
        o.screenHeight = 600;
        driver = std::make_unique<Driver>(o);
        // Skipping here keeps the test body from running, but TearDown still runs and frees the
        // driver.
        if (!Renderer::windowed()) GTEST_SKIP() << "no window on this machine";
    }
    void TearDown() override { driver.reset(); }
    // SDL returns 1 only when the event was really queued; 0 means it was filtered out and a
    // negative value is an error.
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }
    static SDL_Event Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        // Motion and button events keep their position in different members of the SDL_Event
        // union, so it has to be written to the one matching the type.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }
    // SDL gives finger positions as fractions of the window from 0 to 1, not as pixels.
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event Key(Uint32 type, SDL_Keycode k) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = k;
        return e;
    }
    static SDL_Event Window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }
};

TEST_F(Windowed, MouseAndFingersBecomeThePointer) {
    EXPECT_EQ(Screen::width, 800);
    EXPECT_EQ(Screen::height, 600);
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200));
    driver->Step();
    EXPECT_TRUE(Input::GetMouseButtonDown());
    EXPECT_EQ(Input::mousePosition(), (Vec3{100, 200, 0}));
    Push(Mouse(SDL_MOUSEMOTION, 150, 210));
    driver->Step();
    EXPECT_TRUE(Input::GetMouseButton());
    EXPECT_EQ(Input::mousePosition().x, 150);
    Push(Mouse(SDL_MOUSEBUTTONUP, 150, 210));
    driver->Step();
    EXPECT_TRUE(Input::GetMouseButtonUp());

    // The first finger is the pointer; a second one only counts as a touch.
    Push(Finger(SDL_FINGERDOWN, 11, 0.5f, 0.25f));
    driver->Step();
    EXPECT_TRUE(Input::GetMouseButtonDown());
    // 0.5 of 800 is 400 and 0.25 of 600 is 150.
    EXPECT_EQ(Input::mousePosition(), (Vec3{400, 150, 0}));
    Push(Finger(SDL_FINGERDOWN, 12, 0.9f, 0.9f));
    driver->Step();
    EXPECT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::mousePosition().x, 400);
    Push(Finger(SDL_FINGERMOTION, 11, 0.25f, 0.5f));
    driver->Step();
    EXPECT_EQ(Input::mousePosition(), (Vec3{200, 300, 0}));
    Push(Finger(SDL_FINGERUP, 12, 0.9f, 0.9f));
    Push(Finger(SDL_FINGERUP, 11, 0.25f, 0.5f));
    driver->Step();
    EXPECT_TRUE(Input::GetMouseButtonUp());
    EXPECT_EQ(Input::touchCount(), 0);
    // Mouse events that SDL makes from touches are not counted twice.
    SDL_Event fake = Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    // SDL marks such events with this mouse id. Events from the helper leave it at 0 and count as
    // a real mouse.
    fake.button.which = SDL_TOUCH_MOUSEID;
    Push(fake);
    driver->Step();
    EXPECT_FALSE(Input::GetMouseButton());
}

TEST_F(Windowed, KeysCloseAndFocus) {
    Push(Key(SDL_KEYDOWN, SDLK_LEFT));
    Push(Key(SDL_KEYDOWN, SDLK_q));
    Push(Key(SDL_KEYDOWN, SDLK_AC_BACK));
    Push(Key(SDL_KEYDOWN, SDLK_F5));  // not one the game uses
    driver->Step();
    EXPECT_TRUE(Input::GetKeyDown("Left"));
    EXPECT_TRUE(Input::GetKeyDown("Q"));
    // The Back key of a phone arrives as Escape.
    EXPECT_TRUE(Input::GetKeyDown("Escape"));
    Push(Key(SDL_KEYUP, SDLK_SPACE));
    Push(Key(SDL_KEYUP, SDLK_LEFT));
    driver->Step();
    EXPECT_TRUE(Input::GetKeyUp("Left"));
    EXPECT_FALSE(Input::GetKey("Left"));

    int lost = 0;
    Renderer::onFocusLost = [&] { ++lost; };
    Push(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    driver->Step();
    EXPECT_EQ(lost, 1);
    // The hook is static and its lambda refers to the local counter, so it must be cleared before
    // the test ends.
    Renderer::onFocusLost = nullptr;

    int drawn = Renderer::FramesDrawn();
    driver->Step(3);
    EXPECT_EQ(Renderer::FramesDrawn(), drawn + 3);  // windowed runs draw every frame

    // Checked before the close event too, so the request seen afterwards can only come from that
    // event.
    EXPECT_FALSE(Device::QuitRequested());
    Push(Window(SDL_WINDOWEVENT_CLOSE));
    driver->Step();
    EXPECT_TRUE(Device::QuitRequested());
}
