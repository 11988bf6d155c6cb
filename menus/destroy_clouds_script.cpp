/*
 * Takes a cloud out of the scene when it enters this object's trigger, going through the
 * CloudAnimation that lists it where one is found.
 */
#include "menus/destroy_clouds_script.h"

#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "menus/cloud_animation.h"

using namespace rt;

void DestroyCloudsScript::OnTriggerEnter(const Contact& contact) {
    GameObject* other = contact.other.get();
    if (!other || other->tag != "cloud" || other->destroyed()) return;
    CloudAnimation* animation = nullptr;
    if (Camera* cam = Camera::main()) animation = cam->gameObject()->GetComponent<CloudAnimation>();
    // A scenery prefab may carry the clouds on an object of its own.
    if (!animation) animation = World::FindFirst<CloudAnimation>();
    // RemoveCloud also destroys the cloud, so Destroy is called directly only without a list.
    if (animation)
        animation->RemoveCloud(other);
    else
        World::Destroy(other);
}

RT_REGISTER(DestroyCloudsScript);
