/*
 * Checks each new press against this object's bounds, after turning the pointer's screen position
 * into world coordinates.
 */
#include "props/thread_handler.h"

#include "engine/input/pointer.h"
#include "engine/physics/physics_2d.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/scene/world.h"

using namespace rt;

void ThreadHandler::Update() {
    if (!Input::GetMouseButtonDown(0)) return;
    Camera* cam = Camera::main();
    if (!cam) return;
    Vec3 p = cam->ScreenToWorldPoint(Input::mousePosition());
    if (BoundsContain(gameObject(), Vec2{p.x, p.y})) LiftThreads();
}

// Makes no press test of its own, and tagged objects without a LineRenderer are skipped.
void ThreadHandler::LiftThreads() {
    for (GameObject* t : World::FindAllWithTag(kThreadTag))
        if (auto* line = t->GetComponent<LineRenderer>()) line->drawLayer = kDragLayer;
}

RT_REGISTER(ThreadHandler);
