#pragma once
// What players expect of a phone game: the back key (Escape on desktop) does what the nearest
// "back" button on screen does, and when the app goes to the background the game waits paused
// behind its settings popup.
//
// `backButtons` are tried in order and the first that a child could press right now (shown and
// interactable) is pressed: a popup's close or no button first, the scene's own button (exit on
// the main menu, settings elsewhere) last. `pauseButton` (the settings button) is pressed when
// the window loses focus, unless the game is already paused.
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

class BackKeyScript : public rt::Component {
    RT_COMPONENT(BackKeyScript)
public:
    std::vector<rt::ObjectRef> backButtons;
    rt::ObjectRef pauseButton;

    void Bind(rt::FieldBinder& b) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // The back key: presses the first usable back button; false when none could be pressed.
    bool BackPressed();
    // The app lost focus: opens the pause popup when it can; false when it did nothing.
    bool FocusLost();

    // A button that a tap would press now.
    static bool Usable(const rt::GameObject* button);

private:
    bool focusLost_ = false;
};
