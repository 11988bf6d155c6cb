/*
 * Turns a horizontal drag into movement of this component's object, held between two limits. A
 * press that is not on a widget records the pointer and the object's position; later frames place
 * the object relative to those records, and a release ends the drag. Update only reads the limits.
 * SetCameraRelatedSettings computes them, so it has to be called again whenever the view size or
 * the background changes.
 */
#include "shell/camera_controller_independent_script.h"

#include <algorithm>

#include "engine/input/pointer.h"
#include "engine/platform/screen.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui.h"
#include "shell/game_manager.h"

using namespace rt;

void CameraControllerIndependentScript::Bind(FieldBinder& b) {
    b.Field("myCamera", myCamera);
    b.Field("bgTransform", bgTransform);
    b.Field("minimum_CameraX", minimum_CameraX);
    b.Field("maximum_CameraX", maximum_CameraX);
    b.Field("TouchStartingPosition", TouchStartingPosition);
    b.Field("currentTouchPosition", currentTouchPosition);
    b.Field("CameraStartingPostion", CameraStartingPostion);
    b.Field("onTouchMove", onTouchMove);
    b.Method("SetCameraRelatedSettings", [this] { SetCameraRelatedSettings(); });
}

void CameraControllerIndependentScript::Awake() {
    instance = Ref<CameraControllerIndependentScript>(gameObject());
}

// Switched off, the controller sees no release: a drag it was following is over, so that a
// finger lifted meanwhile neither keeps the view on a stale drag nor makes it jump later.
void CameraControllerIndependentScript::OnDisable() { onTouchMove = false; }

void CameraControllerIndependentScript::OnDestroy() {
    // Clears the static only if it still points here, so a controller that registered itself in
    // the meantime keeps its place.
    if (instance.get() == this) instance = {};
}

Camera* CameraControllerIndependentScript::CameraInUse() const {
    if (Camera* c = myCamera.get()) return c;
    return Camera::main();
}

void CameraControllerIndependentScript::SetCameraRelatedSettings() {
    Camera* cam = CameraInUse();
    float ortho = cam ? cam->orthographicSize : 5.4f;
    // Half the view's width in world units: 5.4 on a 1920 by 1080 screen gives 9.6.
    float h = Screen::height > 0 ? ortho * static_cast<float>(Screen::width) / static_cast<float>(Screen::height)
                                 : ortho;
    float b = 0, c = 0;
    if (GameObject* bg = bgTransform.get()) {
        c = bg->position().x;
        if (auto* sprite = bg->GetComponent<SpriteRenderer>()) {
            Bounds bounds = sprite->WorldBounds();
            if (bounds.valid) b = bounds.Size().x;
        }
    }
    // The camera centre stays half a view inside each edge: a background 30 wide centred on 0,
    // with h = 9.6, gives -5.4 to 5.4.
    minimum_CameraX = h + (c - 0.5f * b);
    maximum_CameraX = (c + 0.5f * b) - h;
}

void CameraControllerIndependentScript::Update() {
    if (GameManager::gamePaused) return;
    Camera* cam = CameraInUse();
    if (Input::GetMouseButtonDown(0)) {
        if (UI::IsPointerOverWidget() || UI::SelectedWidget() || stop) return;
        TouchStartingPosition = Input::mousePosition();
        currentTouchPosition = TouchStartingPosition;
        CameraStartingPostion = gameObject()->position();
        onTouchMove = true;
    } else if (Input::GetMouseButtonUp(0)) {
        onTouchMove = false;
    } else if (onTouchMove) {
        // The drag stays active under `stop` and goes on from its original start point once that
        // clears.
        if (stop || !cam) return;
        currentTouchPosition = Input::mousePosition();
        // Both points are converted with the camera where it is now, so its own movement since the
        // press cancels out in the difference.
        float current = cam->ScreenToWorldPoint(currentTouchPosition).x;
        float start = cam->ScreenToWorldPoint(TouchStartingPosition).x;
        // Minus, so the scene follows the finger: a drag 2 units to the right from camera x 3
        // gives 1.
        float x = CameraStartingPostion.x - (current - start);
        // A background narrower than the view pins the camera: the lower bound wins.
        x = std::max(minimum_CameraX, std::min(x, maximum_CameraX));
        GameObject* o = gameObject();
        o->SetPosition(Vec3(x, o->position().y, -10));
    }
}

RT_REGISTER(CameraControllerIndependentScript);
