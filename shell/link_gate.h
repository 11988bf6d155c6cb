#pragma once
// What stands between a child and everything that leaves the game (the store listing, web
// pages): a link out opens only after a grown-up has passed the scene's gate. The gate itself is
// a popup of the menus (GrownUpGate); scripts of every folder reach it through this base.
#include <functional>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

class LinkGate : public rt::Component {
    RT_COMPONENT(LinkGate)
public:
    // Puts a question to the grown-up. `passed` runs once, after the gate has closed, and only
    // on a right answer; a wrong answer, the close button or the back key drop it.
    virtual void Ask(std::function<void()> passed) = 0;

    // The call sites' one way out of the game: `open` runs once the grown-up has passed `gate`.
    // Without a gate nothing opens.
    static void Through(const rt::Ref<LinkGate>& gate, std::function<void()> open);
};
