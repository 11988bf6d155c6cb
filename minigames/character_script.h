#pragma once
// On the runner's character: sweets touched ("candy", "heart", "cupcake") are hidden, sparkle and
// are counted by the minigame; a gear or the deadly floor ("gear", "hitFloor") knocks it out; the
// end marker ("end") finishes the run.
#include "engine/scene/asset_ref.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

class CharacterScript : public rt::Component {
    RT_COMPONENT(CharacterScript)
public:
    rt::ClipRef getSound;
    rt::ObjectRef getPS;

    void Bind(rt::FieldBinder& b) override;
    void OnTriggerEnter(const rt::Contact& contact) override;
    void OnCollisionEnter(const rt::Contact& contact) override;
};
