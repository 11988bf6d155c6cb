#pragma once
// The jumping runner ("17. Minigame 3 Scene"): the character runs to the right by itself across a
// long course; a tap jumps and a held tap jumps higher. Sweets on the way are counted; a gear or
// the deadly floor knocks the character out and the lose popup offers replay or back; the end
// marker cheers and brings the next button. The camera follows until the view reaches the
// course's end. Sits on the main camera; the character's CharacterScript reports to it.
#include <string>
#include <vector>

#include "engine/scene/asset_ref.h"
#include "engine/time/routine.h"
#include "levels/level_frame.h"

namespace rt {
class Button;
class Rigidbody2D;
}  // namespace rt

class Minigame3Script : public LevelScript {
    RT_COMPONENT(Minigame3Script)
public:
    Minigame3Script();

    // Scene content.
    rt::ObjectRef currentCharacter;  // dynamic body, animator, audio source (the jump), CharacterScript
    rt::ObjectRef deadCharacter;
    float jumpForce = 11, jumpTime = 0.25f, speed = 4;
    std::vector<std::string> WhatIsGround;
    rt::ObjectRef feetPos;
    float checkRadius = 0.15f;
    rt::ObjectRef candyText, heartText, cupcakeText;
    rt::ObjectRef losePopUp;
    rt::Ref<rt::Button> backButton, replayButton;
    rt::ObjectRef backButtonBefore;
    rt::ObjectRef maxBGPosition, bgTransform;
    rt::ClipRef chickSound;
    rt::ObjectRef jumpPS;
    // Also in this scene: a hand on the screen while it waits for the starting tap, and again
    // as the runner nears `firstObstacle` until the child has jumped once.
    rt::ObjectRef tapIndicator;
    rt::ObjectRef firstObstacle;
    float hintDistance = 3.5f;

    // Run state.
    int candyCount = 0, heartCount = 0, cupcakeCount = 0;
    bool startGame = false, stopMove = true, stopJump = false, jump = false, isJumping = false,
         isGrounded = false, firstTime = true, moveCamera = true;
    float jumpTimeCount = 0;
    float offset = 0;  // camera x minus character x at the start
    float horzExtent = 0, minimum_CameraX = 0, maximum_CameraX = 0;
    rt::Vec3 cameraHorPosition;

    static constexpr const char* kSceneName = "17. Minigame 3 Scene";
    static constexpr int kSelectionScene = 17;
    static constexpr const char* kStartText = "Tap Screen To Start";

    void Bind(rt::FieldBinder& b) override;
    void Start() override;
    void Update() override;

    void OnTouchBegin() override;
    void CallForJump(bool isJump);
    void PerformNextTask() override;
    void GetCandy();
    void GetHeart();
    void GetCupcake();
    void HitGear();
    void HitFloor();
    void FinishedLevel();
    void Delay1();
    void Delay2();
    void BackButtonPressedBefore();
    void BackButtonPressed();
    void ReplayButtonPressed();
    void SetCameraRelatedSettings();

    bool lost() const { return knockedOut; }
    bool finished() const { return reachedEnd; }

private:
    void Lose(const char* delayedCall);
    void StopRunner();
    rt::Routine Fall();
    rt::Routine ReplayScene();
    rt::Rigidbody2D* Body() const;
    void SetSwitch(const char* name, bool on);

    bool knockedOut = false, reachedEnd = false, leaving = false, hasJumped = false, musicHushed = false;
};
