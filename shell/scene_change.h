#pragma once
// The scene-change routine that almost every scene change follows: wait 0.8 s, cover the screen
// with the fader, wait the fader's time in real seconds, then open the loading screen for the
// scene number.
//
//   StartRoutine(SceneChangeRoutine(1));
//
// Once a scene change has begun, no popup that pauses the game opens any more (a pause would
// stop the change half-way), and every scene load starts with time running and the game not
// paused, whatever the scene before left behind.
#include "engine/time/routine.h"

rt::Routine SceneChangeRoutine(int sceneNumber);

namespace SceneChange {
// Notes that the current scene is being left (the routine does this itself).
void Begin();
// Whether the current scene is being left: a change began or a scene load is waiting.
bool Begun();
}  // namespace SceneChange
