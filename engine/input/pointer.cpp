#include "engine/input/pointer.h"

namespace rt {

void Input::Queue(const PointerEvent& e) {
    if (e.finger != 0 && !multiTouchEnabled) return;
    pointerQueue_.push_back(e);
}

void Input::Queue(const KeyEvent& e) { keyQueue_.push_back(e); }

void Input::BeginFrame() {
    wentDown_ = wentUp_ = false;
    // Take pointer events until one changes the button state; the rest wait a frame, so a
    // press and its release are always seen on different frames.
    while (!pointerQueue_.empty()) {
        PointerEvent e = pointerQueue_.front();
        if (e.finger != 0) {
            pointerQueue_.pop_front();
            if (e.type == PointerEvent::Down) extraFingers_++;
            if (e.type == PointerEvent::Up && extraFingers_ > 0) extraFingers_--;
            continue;
        }
        if (e.type == PointerEvent::Down) {
            if (held_) {  // a second down without an up: treat it as a move
                pointerQueue_.pop_front();
                position_ = e.screen;
                continue;
            }
            pointerQueue_.pop_front();
            position_ = e.screen;
            held_ = wentDown_ = true;
            break;
        }
        if (e.type == PointerEvent::Up) {
            pointerQueue_.pop_front();
            position_ = e.screen;
            if (held_) {
                held_ = false;
                wentUp_ = true;
                break;
            }
            continue;
        }
        pointerQueue_.pop_front();
        position_ = e.screen;
    }
    keysDown_.clear();
    keysUp_.clear();
    while (!keyQueue_.empty()) {
        KeyEvent e = keyQueue_.front();
        bool held = keys_.count(e.key) > 0;
        if (e.down == held) {
            keyQueue_.pop_front();
            continue;
        }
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

void Input::Reset() {
    pointerQueue_.clear();
    keyQueue_.clear();
    wentDown_ = wentUp_ = held_ = false;
    extraFingers_ = 0;
    keys_.clear();
    keysDown_.clear();
    keysUp_.clear();
}

}  // namespace rt
