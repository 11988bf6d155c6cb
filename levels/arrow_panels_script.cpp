/*
 * Relays button events by method name to the other components on the main camera's object, so no
 * level type is named here.
 */
#include "levels/arrow_panels_script.h"

#include <vector>

#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"

using namespace rt;

void ArrowPanelsScript::Bind(FieldBinder& b) {
    b.Method("ArrowButtonPressed", [](ObjectRef button) { Forward("ArrowButtonPressed", button); });
    b.Method("ArrowButtonReleased", [] { Forward("ArrowButtonReleased", {}); });
}

bool ArrowPanelsScript::Forward(const std::string& method, ObjectRef arg) {
    Camera* cam = Camera::main();
    if (!cam) return false;
    GameObject* target = cam->gameObject();
    ObjectId id = target->id();
    std::vector<Component*> list;
    // A called method may change the object's component list, so the loop runs over a copy.
    for (auto& c : target->components()) list.push_back(c.get());
    bool called = false;
    for (Component* c : list) {
        // A call may have destroyed the object, and the copied pointers with it.
        if (!World::Get(id)) break;
        // Another forwarder binds the same names and would call back into here without end.
        if (dynamic_cast<ArrowPanelsScript*>(c)) continue;
        if (c->HasMethod(method)) called = c->CallMethod(method, arg) || called;
    }
    if (!called) Log::Warn("arrow panels: no script on the main camera has a method '" + method + "'");
    return called;
}

RT_REGISTER(ArrowPanelsScript);
