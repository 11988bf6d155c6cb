#pragma once
// The level selection map ("2. Selection Scene"): a wide map of the town's places, scrolled by
// the camera controller. Each place opens the first level of its chain; places unlock one after
// the other as chains are finished. Sits on the main camera beside the camera controller.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/asset_ref.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/time/routine.h"
#include "engine/tween/tween.h"

namespace rt {
class ParticleSystem;
}

class SelectionScript : public rt::Component {
    RT_COMPONENT(SelectionScript)
public:
    // Scene content.
    std::vector<rt::ObjectRef> content;          // map items in unlock order
    std::vector<rt::ObjectRef> contentToRepair;  // their repair pictures, same order
    std::vector<rt::SpriteRef> contentToRepairSprite;  // the repaired look of each picture
    std::vector<int> sceneNumberOfContent;       // the scene each map item opens
    rt::SpriteRef unlockSprite;                  // the opened lock
    rt::ClipRef selectSound, repairCompleteSound, levelUnlockSound;
    rt::Ref<rt::ParticleSystem> selectPS, repairCompletePS, levelUnlockPS;
    // A bouncing hint over the place to play next, shown while the map is free (may be empty).
    rt::ObjectRef levelIndicator;
    // The ribbon's words: what to do, and, once every place is repaired, the praise that takes
    // their place (either may be empty).
    rt::ObjectRef titleText, finishedTitleText;

    void Bind(rt::FieldBinder& b) override;
    void Start() override;
    void Update() override;

    // The pointer went down: remembers the place under it. The place opens when the pointer
    // comes up again near where it went down, so a drag that starts on a place scrolls the map.
    void OnTouchBegin();
    void OnTouchEnd();
    // Opens map item k: the blink, the effect, "LevelPlayed" and the scene change.
    void TapItem(int k);
    void MinigamePressed(int number);
    void HomeButtonPressed();
    void MoreGamesButtonPressed();

    // Steps of the progression. They only show: the keys are written when the map opens.
    void UpdateLevel();
    void ShowRepairedContent();
    void JustShowRepair();
    void UnlockLevel();
    void DisableButton();
    void ScrollCamera();

    bool stopped() const { return stop; }
    int sceneNumberToOpen() const { return sceneNumber; }
    float minX() const { return minCameraX; }
    float maxX() const { return maxCameraX; }

private:
    int ItemCount() const;
    int ItemAt(rt::Vec2 world) const;  // -1 when no unlocked item is there
    // "CurrentLevel" and "LevelPlayed" limited to the map's items (a bad stored value is logged).
    int StoredLevel(const char* key) const;
    float ClampToMap(float x) const;
    rt::TweenHandle MoveCamera(float x, float duration, std::function<void()> onArrival);
    void ShowRepaired(int i);
    void ShowPlayedRepairedThen(std::function<void()> then);
    void FreeMap();
    rt::Routine ShowReward(bool unlockNext);
    void ShowIndicator();
    void HideIndicator();
    void ShowTitle();

    int sceneNumber = 0;
    float minCameraX = 0, maxCameraX = 0;
    bool stop = true;
    rt::Vec3 location;
    bool contentValid = false;
    int unlockingItem = -1;    // the item the showing opens (already stored as unlocked)
    bool buttonsHeld = false;  // the scene's buttons are hidden while a reward is shown
    int pressedItem = -1;  // the item under the pointer when it went down
    rt::Vec2 pressScreen;
    mutable std::set<std::string> warnedKeys;  // bad stored values are reported once
};
