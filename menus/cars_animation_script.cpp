/*
 * Keeps scenery cars moving one at a time. Start makes the first pick; later picks come through
 * NextAnimation, which CarInfoScript::EndAnimation calls when a clip has ended. randNum carries
 * the playing car's position from one pick to the next, so the car that has just finished can be
 * found again.
 */
#include "menus/cars_animation_script.h"

#include "engine/fx/animator.h"
#include "engine/platform/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/random.h"
#include "menus/car_info_script.h"

using namespace rt;

void CarsAnimationScript::Bind(FieldBinder& b) {
    b.Field("cars", cars);
    b.Field("randNum", randNum);
    b.Field("randAnimationNumber", randAnimationNumber);
    b.Field("animationClipToPlay", animationClipToPlay);
    b.Method("SelectAnimation", [this] { SelectAnimation(); });
    b.Method("NextAnimation", [this] { NextAnimation(); });
}

void CarsAnimationScript::Start() { SelectAnimation(); }

void CarsAnimationScript::SelectAnimation() {
    if (cars.empty()) return;
    // The upper bound is excluded: three cars give 0, 1 or 2. Nothing prevents the same car from
    // being drawn twice running.
    randNum = Random::Range(0, static_cast<int>(cars.size()));
    GameObject* car = cars[randNum].get();
    CarInfoScript* info = car ? car->GetComponent<CarInfoScript>() : nullptr;
    Animator* animator = car ? car->GetComponent<Animator>() : nullptr;
    if (!info || !animator || info->carAnimationClipToPlay.empty()) {
        Log::Warn("CarsAnimationScript: car " + std::to_string(randNum) +
                  " needs an Animator and a CarInfoScript with animations");
        return;
    }
    randAnimationNumber = Random::Range(0, static_cast<int>(info->carAnimationClipToPlay.size()));
    animationClipToPlay = info->carAnimationClipToPlay[randAnimationNumber];
    animator->Play(animationClipToPlay);
}

void CarsAnimationScript::NextAnimation() {
    // The finished car is reset before the new pick, because SelectAnimation overwrites randNum.
    if (randNum >= 0 && randNum < static_cast<int>(cars.size()))
        if (GameObject* car = cars[randNum].get())
            if (Animator* animator = car->GetComponent<Animator>()) animator->Reset();
    SelectAnimation();
}

RT_REGISTER(CarsAnimationScript);
