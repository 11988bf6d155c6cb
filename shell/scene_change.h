#pragma once
// The scene-change routine that almost every scene change follows: wait 0.8 s, cover the screen
// with the fader, wait the fader's time in real seconds, then open the loading screen for the
// scene number.
//
//   StartRoutine(SceneChangeRoutine(1));
#include "engine/time/routine.h"

rt::Routine SceneChangeRoutine(int sceneNumber);
