#pragma once
// What players expect of a phone game: the back key (Escape on desktop) does what the nearest
// "back" button on screen does, and when the app goes to the background the game waits paused
// behind its settings popup.
//
// A scene may hold several of these (the settings popup brings one, the rate-us popup another,
// the main menu its own). On a back press they are asked in order of `priority`, highest first,
// and within one script `backButtons` in list order: the first button that a child could press
// right now (shown, interactable, not faded out) is pressed, and nothing else happens for that
// press. When the window loses focus, the first `pauseButton` that can be pressed is pressed,
// unless the game is already paused.
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

class BackKeyScript : public rt::Component {
    RT_COMPONENT(BackKeyScript)
public:
    std::vector<rt::ObjectRef> backButtons;
    rt::ObjectRef pauseButton;
    int priority = 0;

    void Bind(rt::FieldBinder& b) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // A back press: asks every enabled script of the scene; false when no button was pressed.
    static bool BackPressed();
    // The app lost focus: opens the pause popup when one can be opened; false when none was.
    static bool FocusLost();

    // This script's own part of a back press.
    bool PressFirstUsable();
    // A button that a tap would press now.
    static bool Usable(const rt::GameObject* button);

private:
    static std::vector<BackKeyScript*> ByPriority();
    static inline bool focusLostPending_ = false;
    static inline std::vector<BackKeyScript*> enabled_;  // in the order they were enabled
};
