#include "menus/car_info_script.h"

#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "menus/cars_animation_script.h"

using namespace rt;

void CarInfoScript::Bind(FieldBinder& b) {
    b.Field("carAnimationClipToPlay", carAnimationClipToPlay);
    b.Method("EndAnimation", [this] { EndAnimation(); });
}

void CarInfoScript::EndAnimation() {
    Camera* cam = Camera::main();
    if (!cam) return;
    if (auto* cars = cam->gameObject()->GetComponent<CarsAnimationScript>()) cars->NextAnimation();
}

RT_REGISTER(CarInfoScript);
