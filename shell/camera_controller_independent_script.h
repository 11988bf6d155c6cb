#pragma once
// Lets the child scroll a wide scene left and right by dragging anywhere on it, within limits
// that follow from the width of the background picture. Scene scripts hold scrolling off with
// the static `stop`, or switch the component off during their own camera moves.
#include "engine/render/camera.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/math.h"

class CameraControllerIndependentScript : public rt::Component {
    RT_COMPONENT(CameraControllerIndependentScript)
public:
    // The controller of the current scene.
    static inline rt::Ref<CameraControllerIndependentScript> instance;
    // While true a new drag does not start and a running drag does not move the camera.
    // Not reset by a scene load: each scene script sets or clears it itself.
    static inline bool stop = false;

    rt::Ref<rt::Camera> myCamera;  // empty: the main camera
    rt::ObjectRef bgTransform;     // the background picture whose width bounds the scrolling
    float minimum_CameraX = 0, maximum_CameraX = 0;
    rt::Vec3 TouchStartingPosition;
    rt::Vec3 currentTouchPosition;
    rt::Vec3 CameraStartingPostion;
    bool onTouchMove = false;

    void Bind(rt::FieldBinder& b) override;
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    // Computes minimum_CameraX and maximum_CameraX from the view and the background.
    void SetCameraRelatedSettings();

private:
    rt::Camera* CameraInUse() const;
};
