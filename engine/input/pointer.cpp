/*
 * Turns queued pointer and key events into a snapshot that stays fixed until the next BeginFrame.
 * BeginFrame clears the old one-frame flags, then takes events as long as no finger or key would
 * change twice, and leaves the rest queued. All state is static, so every reader shares it.
 */
#include "engine/input/pointer.h"

#include <algorithm>

namespace rt {

void Input::Queue(const PointerEvent& e) {
    if (e.finger != 0 && !multiTouchEnabled) return;
    pointerQueue_.push_back(e);
}

void Input::Queue(const KeyEvent& e) { keyQueue_.push_back(e); }

void Input::BeginFrame() {
    wentDown_ = wentUp_ = false;
    // Fingers that went up last frame are gone; the others lose their one-frame flags.
    std::vector<Touch> kept;
    for (Touch t : touches_)
        if (t.held) {
            t.down = t.up = false;
            kept.push_back(t);
        }
    touches_ = kept;
    auto touchOf = [](int finger) -> Touch& {
        for (auto& t : touches_)
            if (t.finger == finger) return t;
        touches_.push_back(Touch{finger, {}, false, false, false});
        return touches_.back();
    };
    // Take events until one would hide another change of the same finger: those wait a frame,
    // so a press and its release are always seen on different frames.
    std::deque<PointerEvent> later;
    std::vector<int> changed;
    while (!pointerQueue_.empty()) {
        PointerEvent e = pointerQueue_.front();
        pointerQueue_.pop_front();
        bool blocked = std::find(changed.begin(), changed.end(), e.finger) != changed.end();
        if (blocked) {
            // Moves wait as well, which keeps the finger's events in order: of Down, Move, Up, the
            // Down is taken now and the other two next frame.
            later.push_back(e);
            continue;
        }
        Touch& t = touchOf(e.finger);
        t.screen = e.screen;
        if (e.finger == 0) position_ = e.screen;
        if (e.type == PointerEvent::Down && !t.held) {
            t.held = t.down = true;
            changed.push_back(e.finger);
        } else if (e.type == PointerEvent::Up && t.held) {
            t.held = false;
            t.up = true;
            changed.push_back(e.finger);
        }
    }
    pointerQueue_ = std::move(later);
    // A hovering mouse gets an entry without being held; it is dropped here, while position_ keeps
    // the point.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) { return !t.held && !t.up; }),
                   touches_.end());
    for (const Touch& t : touches_)
        if (t.finger == 0) {
            wentDown_ = t.down;
            wentUp_ = t.up;
        }
    held_ = false;
    for (const Touch& t : touches_)
        if (t.finger == 0) held_ = t.held;
    keysDown_.clear();
    keysUp_.clear();
    while (!keyQueue_.empty()) {
        KeyEvent e = keyQueue_.front();
        bool held = keys_.count(e.key) > 0;
        // Repeats of the state a key already has are discarded, so they raise no new down flag.
        if (e.down == held) {
            keyQueue_.pop_front();
            continue;
        }
        // Unlike a finger, one blocked key holds up the whole queue, keeping the order between
        // keys: after A down, A up, B down, B also waits a frame.
        if ((e.down && keysUp_.count(e.key)) || (!e.down && keysDown_.count(e.key))) break;
        keyQueue_.pop_front();
        if (e.down) {
            keys_.insert(e.key);
            keysDown_.insert(e.key);
        } else {
            keys_.erase(e.key);
            keysUp_.insert(e.key);
        }
    }
}

// The last pointer position and multiTouchEnabled survive a reset.
void Input::Reset() {
    pointerQueue_.clear();
    keyQueue_.clear();
    wentDown_ = wentUp_ = held_ = false;
    touches_.clear();
    keys_.clear();
    keysDown_.clear();
    keysUp_.clear();
}

}  // namespace rt
