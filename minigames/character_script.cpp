/*
 * Passes the character's contacts on to the Minigame3Script on the main camera, choosing the call
 * by the other object's tag. Trigger contacts give pickups, solid collisions give knocks and the
 * finish.
 */
#include "minigames/character_script.h"

#include "levels/level_frame.h"
#include "minigames/minigame3_script.h"
#include "engine/render/camera.h"

using namespace rt;

namespace {

// Gives null without a main camera or without the script on it, and both handlers then do nothing.
Minigame3Script* Game() {
    Camera* cam = Camera::main();
    return cam ? cam->gameObject()->GetComponent<Minigame3Script>() : nullptr;
}

}  // namespace

void CharacterScript::Bind(FieldBinder& b) {
    b.Field("getSound", getSound);
    b.Field("getPS", getPS);
}

void CharacterScript::OnTriggerEnter(const Contact& contact) {
    GameObject* o = contact.other.get();
    Minigame3Script* game = Game();
    // A sweet is deactivated once taken, so a further contact with it stops here and it is counted
    // once.
    if (!o || !game || !o->activeInHierarchy()) return;
    const std::string& tag = o->tag;
    if (tag != "candy" && tag != "heart" && tag != "cupcake") return;
    o->SetActive(false);
    LevelScript::PlayEffect(getSound);
    LevelScript::PlayEffectAt(getPS, o->position());
    if (tag == "candy")
        game->GetCandy();
    else if (tag == "heart")
        game->GetHeart();
    else
        game->GetCupcake();
}

void CharacterScript::OnCollisionEnter(const Contact& contact) {
    GameObject* o = contact.other.get();
    Minigame3Script* game = Game();
    if (!o || !game) return;
    if (o->tag == "gear")
        game->HitGear();
    else if (o->tag == "hitFloor")
        game->HitFloor();
    else if (o->tag == "end")
        game->FinishedLevel();
}

RT_REGISTER(CharacterScript);
