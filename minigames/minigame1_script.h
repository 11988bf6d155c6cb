#pragma once
// The rocket car battle ("15. Minigame 1 Scene"), seen from above: the child drives a car with
// the on-screen joystick and fires rockets with the "Shoot" button; computer cars wander about
// and fire back. Every computer car destroyed wins; one hit loses. Sits on the main camera,
// where the rockets and computer cars find it.
#include <string>
#include <vector>

#include "engine/scene/asset_ref.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/time/routine.h"

namespace rt {
class Button;
class Rigidbody2D;
}  // namespace rt

class Minigame1Script : public rt::Component {
    RT_COMPONENT(Minigame1Script)
public:
    // Scene content.
    rt::ObjectRef car;  // tag "playercar"; its first child is the muzzle
    rt::SpriteRef damagedCar;
    std::vector<rt::ObjectRef> rockets;  // the stock shown on screen
    rt::ObjectRef rocketObject;
    float delayTimeToShoot = 0.5f, delayTimeToReload = 1.5f;
    std::vector<rt::ObjectRef> otherCars;
    float minY = -4, maxY = 4;
    float moveSpeed = 4;
    rt::ObjectRef joystickParent, shootButton, raceButton;
    rt::Ref<rt::Button> backButtonObject;
    rt::ObjectRef backButtonBefore;
    rt::ObjectRef losePopUp;
    rt::Ref<rt::Button> backButton, replayButton;
    rt::ObjectRef textObject;
    std::vector<std::string> textToShowForTask1;
    rt::ObjectRef cheerTextObject;
    std::vector<std::string> cheerTextToShow;
    rt::ClipRef shootSound, emptyShellSound, explosionSound, taskCompleteSound, endSound;
    rt::ObjectRef explosionPS, taskCompletePS, endPS;
    rt::ObjectRef nextButton;
    // Also in this scene: the arena's side walls, placed at the edges of the view when the scene
    // starts so that nothing drives or flies out of sight; a hint on the joystick until the car
    // has moved, then on the "Shoot" button until the first shot.
    std::vector<rt::ObjectRef> sideWalls;  // left, right
    rt::ObjectRef joystickIndicator, shootIndicator;

    void Bind(rt::FieldBinder& b) override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    void AddTextToArray();
    void ShowText();
    void PerformNextTask();
    void ReloadAmmo();
    void DestroyRockets(rt::GameObject* tmp);
    void OtherCarsDestroyed(rt::GameObject* tmp);
    void OwnCarDestroyed();
    void Delay1();
    void ShowCheerText();
    void TaskComplete();
    void BackButtonPressed();
    void ReplayButtonPressed();
    void BackButtonPressedBefore();

    rt::Routine WaitForFewMoments();
    rt::Routine WaitForFewMoment();
    rt::Routine DelayTime();
    rt::Routine NextScene();
    rt::Routine BackScene();
    rt::Routine ReplayScene();

    // The script on the main camera, for rockets and computer cars.
    static Minigame1Script* Find();
    static constexpr const char* kSceneName = "15. Minigame 1 Scene";
    static constexpr int kSelectionScene = 17;

    bool started() const { return gameStart; }
    bool lost() const { return gameLose; }
    bool isLeaving() const { return leaving; }
    bool shotPause() const { return stopShoot; }
    int magazine() const { return rocketCount; }
    float viewMinX() const { return minX; }
    float viewMaxX() const { return maxX; }
    const std::vector<std::string>& pendingTexts() const { return textToShow; }

private:
    void Fire();
    void EndFight();
    void ShowHint(rt::GameObject* hint, bool on);

    int rocketCount = 0;
    rt::Ref<rt::Rigidbody2D> rb;
    bool gameStart = false, stopShoot = false, gameLose = false;
    float dirX = 0, dirY = 0;
    float minX = 0, maxX = 0;
    std::vector<rt::ObjectRef> removeRocket;
    rt::ObjectRef instRocket;
    std::vector<std::string> textToShow;
    bool carHasMoved = false, hasShot = false;
    bool leaving = false;  // a back or replay button was pressed
};
