/*
 * Restores the rotation in LateUpdate, after the frame's Update calls may have turned the parent.
 */
#include "props/keep_upright_script.h"

#include "engine/scene/game_object.h"

using namespace rt;

void KeepUprightScript::Bind(FieldBinder& b) { b.Field("angle", angle); }

void KeepUprightScript::LateUpdate() {
    if (gameObject()->rotation() != angle) gameObject()->SetRotation(angle);
}

RT_REGISTER(KeepUprightScript);
