#include "menus/car_info_script.h"

#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "menus/cars_animation_script.h"

using namespace rt;

void CarInfoScript::Bind(FieldBinder& b) {
    b.Field("carAnimationClipToPlay", carAnimationClipToPlay);
    b.Method("EndAnimation", [this] { EndAnimation(); });
}

void CarInfoScript::EndAnimation() {
    CarsAnimationScript* cars = nullptr;
    if (Camera* cam = Camera::main()) cars = cam->gameObject()->GetComponent<CarsAnimationScript>();
    // A scenery prefab may carry the cars' script on an object of its own.
    if (!cars) cars = rt::World::FindFirst<CarsAnimationScript>();
    if (cars) cars->NextAnimation();
}

RT_REGISTER(CarInfoScript);
