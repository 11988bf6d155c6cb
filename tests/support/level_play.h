#pragma once
// The base of every level's playthrough helper: the driver, the level script on the main camera,
// pictures of the screen on request, and the level's end (the next button ready). A level's
// helper derives from it and adds its own steps, played through input alone the way a child
// plays (see tests/levels/factory_play.h and docs/levels.md).
#include <cstdlib>
#include <string>

#include "engine/driver.h"
#include "engine/render/renderer.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"

// The three screen shapes every playthrough runs on: 16:9, a 4:3 tablet and a 19.5:9 phone.
struct ScreenShape {
    int width, height;
    const char* name;
    bool touchOnly = false;  // a phone: finger events alone, through SDL's event queue
};
inline constexpr ScreenShape kPlaythroughScreens[] = {{1280, 720, "16x9"}, {1024, 768, "4x3"}, {1560, 720, "19x9"}};
inline constexpr ScreenShape kTouchOnlyScreens[] = {
    {1280, 720, "16x9_touch", true}, {1024, 768, "4x3_touch", true}, {1560, 720, "19x9_touch", true}};

// Engine options for a screen of that shape.
inline rt::EngineOptions OnScreen(const ScreenShape& shape) {
    rt::EngineOptions options;
    options.screenWidth = shape.width;
    options.screenHeight = shape.height;
    options.touchOnly = shape.touchOnly;
    return options;
}

template <class Script>
class LevelPlay {
public:
    explicit LevelPlay(rt::Driver& driver) : d(driver) {}
    virtual ~LevelPlay() = default;

    Script* level() const {
        rt::GameObject* cam = rt::World::FindPath("Main Camera");
        return cam ? cam->GetComponent<Script>() : nullptr;
    }

    // Saves a picture of the screen when RT_SHOTS names a folder (to look at each task).
    void Shot(const std::string& name) const {
        if (const char* dir = std::getenv("RT_SHOTS")) rt::Renderer::SaveScreenshot(std::string(dir) + "/" + name + ".png");
    }

    // The next button has scaled in and takes presses.
    bool WaitForNextButton(float timeout = 30) {
        return d.Until([&] {
            rt::GameObject* b = level()->nextButton.get();
            auto* button = b ? b->GetComponent<rt::Button>() : nullptr;
            return b && b->activeInHierarchy() && button && button->interactable && b->localScale().x == 1;
        }, timeout);
    }

    // Every step of the level up to the next button; stops at the first that does not happen.
    virtual bool PlayToTheNextButton() = 0;

    rt::Driver& d;
};
