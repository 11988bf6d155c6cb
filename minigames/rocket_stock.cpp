/*
 * Treats the two lists as stacks, with objects passing between their back ends. The rocket that
 * flies is a separate copy, so stock objects only show what is left.
 */
#include "minigames/rocket_stock.h"

#include "engine/fx/particle_system.h"
#include "engine/scene/world.h"

using namespace rt;

namespace RocketStock {

GameObject* Fire(GameObject* shooter, GameObject* rocketTemplate, std::vector<ObjectRef>& stock,
                 std::vector<ObjectRef>& fired) {
    GameObject* rocket = nullptr;
    if (shooter && rocketTemplate && shooter->childCount() > 0) {
        GameObject* muzzle = shooter->GetChild(0);
        rocket = World::Instantiate(rocketTemplate, muzzle->position());
        rocket->SetRotation(muzzle->rotation());
        rocket->SetActive(true);
        if (rocket->childCount() > 0)
            if (auto* ps = rocket->GetChild(0)->GetComponent<ParticleSystem>()) ps->Play();
    }
    if (!stock.empty()) {
        ObjectRef last = stock.back();
        stock.pop_back();
        if (GameObject* o = last.get()) o->SetActive(false);
        fired.push_back(last);
    }
    return rocket;
}

bool Reload(std::vector<ObjectRef>& stock, std::vector<ObjectRef>& fired, int magazine) {
    if (!fired.empty()) {
        stock.push_back(fired.back());
        fired.pop_back();
        if (GameObject* o = stock.back().get()) o->SetActive(true);
    }
    // With magazine 3, an empty stock and three fired, successive calls return true, true and
    // false. An empty fired list also gives false, so a caller that repeats on true comes to an
    // end.
    return static_cast<int>(stock.size()) < magazine && !fired.empty();
}

}  // namespace RocketStock
