#pragma once
// The orthographic camera. The main camera is the active camera on the object tagged
// "MainCamera" (or the first camera found).
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace rt {

class Camera : public Component {
    RT_COMPONENT(Camera)
public:
    float orthographicSize = 5.4f;  // half of the view's height in world units
    Color background{0.5f, 0.8f, 1.0f, 1.0f};
    void Bind(FieldBinder& b) override;
    void OnEnable() override;
    void OnDisable() override;

    // Looked up among the enabled cameras, without a search of the scene.
    static Camera* main();
    // Screen pixels (origin top-left) <-> world point at z 0.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    float HalfWidth() const;  // half of the view's width in world units

private:
    static inline std::vector<Camera*> enabled_;  // in the order they were enabled
};

}  // namespace rt
