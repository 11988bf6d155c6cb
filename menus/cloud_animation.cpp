#include "menus/cloud_animation.h"

#include <algorithm>

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/time/clock.h"
#include "engine/time/random.h"

using namespace rt;

void CloudAnimation::Bind(FieldBinder& b) {
    b.Field("cloudsToInstantiate", cloudsToInstantiate);
    b.Field("clouds", clouds);
    b.Field("minDelay", minDelay);
    b.Field("maxDelay", maxDelay);
    b.Field("minY", minY);
    b.Field("maxY", maxY);
    b.Field("box", box);
    b.Field("speed", speed);
    b.Field("scaleOfCloud", scaleOfCloud);
    b.Field("instantiateCloud", instantiateCloud);
}

void CloudAnimation::Start() { instantiateCloud = true; }

void CloudAnimation::Update() {
    if (instantiateCloud) {
        instantiateCloud = false;
        MakeCloud();
        StartRoutine(WaitForNextCloud());
    }
    GameObject* end = box.get();
    if (!end) return;
    float endX = end->position().x;
    float step = speed * Time::deltaTime;
    for (ObjectRef& ref : clouds) {
        if (GameObject* cloud = ref.get()) {
            Vec3 p = cloud->position();
            cloud->SetPosition(MoveTowards(p, Vec3(endX, p.y, 0), step));
        }
    }
}

void CloudAnimation::MakeCloud() {
    // Only templates that still exist can be copied.
    std::vector<GameObject*> templates;
    for (ObjectRef& ref : cloudsToInstantiate)
        if (GameObject* t = ref.get()) templates.push_back(t);
    if (templates.empty()) return;
    GameObject* pick = templates[Random::Range(0, static_cast<int>(templates.size()))];
    float y = Random::Range(minY, maxY);
    Vec3 at(pick->position().x, y, pick->position().z);
    GameObject* cloud = World::Instantiate(pick, at);
    cloud->SetRotation(0);
    cloud->SetLocalScale(scaleOfCloud);
    cloud->SetActive(true);  // templates usually wait hidden in the scene
    clouds.push_back(cloud->ref());
}

Routine CloudAnimation::WaitForNextCloud() {
    co_await WaitSeconds(Random::Range(minDelay, maxDelay));
    instantiateCloud = true;
}

void CloudAnimation::RemoveCloud(GameObject* cloud) {
    // The list holds the clouds in the order they were made, so the one that arrives is the
    // first entry when every template starts at the same x. Templates that start nearer the box
    // can overtake older clouds; removing the arriving cloud itself (not blindly the first entry)
    // keeps every other cloud drifting.
    ObjectRef arrived = cloud ? cloud->ref() : ObjectRef();
    auto it = std::find(clouds.begin(), clouds.end(), arrived);
    if (it != clouds.end()) clouds.erase(it);
    // Clouds destroyed by anything else leave empty handles behind: drop them too.
    clouds.erase(std::remove_if(clouds.begin(), clouds.end(), [](const ObjectRef& r) { return !r; }),
                 clouds.end());
    if (cloud) World::Destroy(cloud);
}

RT_REGISTER(CloudAnimation);
