#pragma once
// The minigame selection ("18. Minigame Selection Scene"): the minigames as pictures to tap, and
// the back button to the scene that opened it. An item whose lock is showing is not open yet: a
// tap on it shakes the lock and the hint points to an open item instead. Sits on the main camera.
#include <string>
#include <vector>

#include "engine/scene/asset_ref.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace rt {
class Button;
class ParticleSystem;
}  // namespace rt

class MinigameSelectionScript : public rt::Component {
    RT_COMPONENT(MinigameSelectionScript)
public:
    // Scene content.
    std::vector<rt::ObjectRef> content;  // items: a collider, a sprite, first child its picture
    std::vector<std::string> contentSceneName;
    std::vector<int> sceneNumber;  // the scene each item opens, same order
    rt::ClipRef selectSound;
    rt::Ref<rt::ParticleSystem> selectPS;
    rt::Ref<rt::Button> backButton;
    // A lock shown on each item that cannot be played yet (null for an open item), the sound of
    // a tap on a lock, and the bouncing hint over the item to tap.
    std::vector<rt::ObjectRef> locks;
    rt::ClipRef lockedSound;
    rt::ObjectRef itemIndicator;

    // State.
    bool stop = false;
    rt::Vec3 location;
    int index = 0;

    void Bind(rt::FieldBinder& b) override;
    void Start() override;
    void Update() override;

    void OnTouchBegin();
    void MinigamePressed(const std::string& nameOfScene, int sceneNum);
    void BackButtonPressed();

    bool IsLocked(int item) const;

private:
    void TapItem(int item);
    void ShakeLock(int item);
    void ShowIndicator();
    bool shaking_ = false;
};
