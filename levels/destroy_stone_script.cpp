/*
 * Hands each object the truck hits to the level before destroying it, as the level plays the smash
 * at the rock's position.
 */
#include "levels/destroy_stone_script.h"

#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "levels/factory_rescue_script.h"

using namespace rt;

void DestroyStoneScript::OnCollisionEnter(const Contact& contact) {
    GameObject* other = contact.other.get();
    // A further contact with a rock already destroyed is ignored.
    if (!other || other->destroyed()) return;
    if (Camera* cam = Camera::main())
        if (auto* level = cam->gameObject()->GetComponent<FactoryRescueScript>())
            level->DestroyRocks(contact.other);
    World::Destroy(other);
}

RT_REGISTER(DestroyStoneScript);
