/*
 * Runs the map on which places are tapped, unlocked and shown repaired. Start reads the stored
 * progress, writes a finished chain's reward at once, and then picks one opening: a pan over the
 * map, a reward showing, or a free map. The showings are chains of camera moves, tweens and Invoke
 * calls that end in FreeMap, which clears the stop flag, gives the buttons back and places the
 * hint. While stop is set, taps on places are ignored; leaving the map sets it again. Stored
 * levels count from 1, while the item lists count from 0.
 */
#include "menus/selection_script.h"

#include <algorithm>

#include "engine/fx/particle_system.h"
#include "engine/fx/sprite_access.h"
#include "engine/input/pointer.h"
#include "engine/physics/collider_2d.h"
#include "engine/platform/log.h"
#include "engine/platform/screen.h"
#include "engine/platform/settings.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "menus/enable_disable_items.h"
#include "menus/rate_us_script.h"
#include "shell/camera_controller_independent_script.h"
#include "shell/game_manager.h"
#include "shell/scene_change.h"
#include "shell/screen_fader.h"
#include "shell/sound_manager.h"

using namespace rt;

namespace {

constexpr Color kOpaqueWhite{1, 1, 1, 1};
// How far the pointer may move between press and release for a tap, in screen heights.
constexpr float kTapSlop = 0.03f;

// The tint of the first component of the object that has one (its sprite).
Color* TintOf(GameObject* o) {
    if (!o) return nullptr;
    // The search stops at the first component that offers a tint, so the order of components
    // decides which one is recoloured.
    for (auto& c : o->components())
        if (Color* tint = c->TintColor()) return tint;
    return nullptr;
}

// ItemAt skips disabled colliders, so this switch is what makes a place tappable or not.
void SetColliderEnabled(GameObject* o, bool enabled) {
    if (!o) return;
    for (Collider2D* c : o->GetComponents<Collider2D>()) c->SetEnabled(enabled);
}

void PlaySound(const ClipRef& clip) {
    if (clip.empty()) return;
    if (SoundManager* sm = SoundManager::instance.get()) sm->PlayEffect(clip);
}

void PlayEffectAt(const Ref<ParticleSystem>& effect, GameObject* at) {
    ParticleSystem* ps = effect.get();
    if (!ps || !at) return;
    Vec3 p = at->position();
    // Only x and y follow the target; the effect keeps its own z and so its depth in the scene.
    ps->gameObject()->SetPosition({p.x, p.y, ps->gameObject()->position().z});
    ps->Play();
}

void DisableItems() {
    if (EnableDisableItems* items = EnableDisableItems::instance.get()) items->DisableInteractiveItems();
}

void CountPacedSceneChange() {
    if (GameManager* gm = GameManager::instance.get()) gm->ShowAdsOnScene();
}

}  // namespace

// The names "UnlockLevel" and "DisableButton" are also passed to Invoke further down, so a rename
// has to change both places.
void SelectionScript::Bind(FieldBinder& b) {
    b.Field("content", content);
    b.Field("contentToRepair", contentToRepair);
    b.Field("contentToRepairSprite", contentToRepairSprite);
    b.SceneNumbers("sceneNumberOfContent", sceneNumberOfContent);
    b.Field("unlockSprite", unlockSprite);
    b.Field("selectSound", selectSound);
    b.Field("selectPS", selectPS);
    b.Field("repairCompleteSound", repairCompleteSound);
    b.Field("repairCompletePS", repairCompletePS);
    b.Field("levelUnlockSound", levelUnlockSound);
    b.Field("levelUnlockPS", levelUnlockPS);
    b.Field("levelIndicator", levelIndicator);
    b.Field("titleText", titleText);
    b.Field("finishedTitleText", finishedTitleText);
    b.Method("HomeButtonPressed", [this] { HomeButtonPressed(); });
    b.Method("MoreGamesButtonPressed", [this] { MoreGamesButtonPressed(); });
    b.SceneMethod("MinigamePressed", [this](int number) { MinigamePressed(number); });
    b.Method("UpdateLevel", [this] { UpdateLevel(); });
    b.Method("ShowRepairedContent", [this] { ShowRepairedContent(); });
    b.Method("JustShowRepair", [this] { JustShowRepair(); });
    b.Method("UnlockLevel", [this] { UnlockLevel(); });
    b.Method("DisableButton", [this] { DisableButton(); });
    b.Method("ScrollCamera", [this] { ScrollCamera(); });
}

// Counts as 0 when the four item lists differ in length. Loops and range checks that use it then
// never index a shorter list, and no place can be opened.
int SelectionScript::ItemCount() const { return contentValid ? static_cast<int>(content.size()) : 0; }

// Limits what is returned but leaves the stored value alone. With 5 items, a stored 9 gives 5 and
// a stored -2 gives 0; the warning appears once per key for this component.
int SelectionScript::StoredLevel(const char* key) const {
    int value = Settings::GetInt(key);
    int count = ItemCount();
    if (value < 0 || value > count) {
        if (warnedKeys.insert(key).second)
            Log::Warn(std::string("SelectionScript: stored \"") + key + "\" is " + std::to_string(value) +
                      ", outside 0.." + std::to_string(count) + "; using " +
                      std::to_string(value < 0 ? 0 : count));
        return value < 0 ? 0 : count;
    }
    return value;
}

void SelectionScript::Start() {
    const size_t n = content.size();
    contentValid = contentToRepair.size() == n && contentToRepairSprite.size() == n &&
                   sceneNumberOfContent.size() == n;
    if (!contentValid)
        Log::Error("SelectionScript on '" + gameObject()->Path() + "': content (" + std::to_string(n) +
                   "), contentToRepair (" + std::to_string(contentToRepair.size()) +
                   "), contentToRepairSprite (" + std::to_string(contentToRepairSprite.size()) +
                   ") and sceneNumberOfContent (" + std::to_string(sceneNumberOfContent.size()) +
                   ") must have the same length; the map items stay locked");

    // 1. Camera limits from the controller; the map holds still until the opening is shown.
    stop = true;
    GameObject* cam = gameObject();
    // Without a controller both limits stay at the camera's own x, so ClampToMap returns that x
    // for every target.
    minCameraX = maxCameraX = cam->position().x;
    if (auto* controller = CameraControllerIndependentScript::instance.get()) {
        controller->SetCameraRelatedSettings();
        minCameraX = controller->minimum_CameraX;
        maxCameraX = controller->maximum_CameraX;
    } else {
        Log::Warn("SelectionScript: no camera controller in the scene; the map does not scroll");
    }
    // The controller has its own stop flag beside this script's; FreeMap clears the two together.
    CameraControllerIndependentScript::stop = true;
    cam->SetPosition({minCameraX, cam->position().y, -10});
    HideIndicator();

    // 2. Unlocked items.
    UpdateLevel();

    // Places whose chain was finished earlier keep their repaired look: every item before the
    // newest unlocked one, and the last one once its repair has been shown.
    const int count = ItemCount();
    // Read after UpdateLevel, which may just have raised a stored 0 to 1. With 5 items and a
    // current level of 3, items 0 and 1 get their repaired look and item 2 keeps its old one. A
    // place whose reward is about to be shown therefore still looks broken when the camera reaches
    // it.
    const int current = StoredLevel(StoredKeys::CurrentLevel);
    for (int k = 0; k < count; ++k) {
        bool finished = k < current - 1 ||
                        (k == count - 1 && Settings::GetInt(StoredKeys::LastLevelRepaired) == 1);
        if (finished) SetSpriteOf(contentToRepair[k].get(), contentToRepairSprite[k].path);
    }

    // 3./4. What this opening shows. A finished chain's reward is stored here, in one write
    // with the cleared "LevelComplete", before any of it is shown: the showing that follows
    // only shows it, so leaving the map or losing the app halfway through keeps it.
    if (Settings::GetInt(StoredKeys::FirstTime) == 1) {
        if (Settings::GetInt(StoredKeys::LevelComplete) == 1) {
            const int p = Settings::GetInt(StoredKeys::LevelPlayed);
            const int c = Settings::GetInt(StoredKeys::CurrentLevel);
            // The last place has no successor to unlock, so its reward is recorded in
            // LastLevelRepaired instead. Once that is 1, finishing the place again shows nothing
            // new.
            if (count > 0 && c >= count && p == c &&
                Settings::GetInt(StoredKeys::LastLevelRepaired) == 0) {
                Settings::SetInts({{StoredKeys::LevelComplete, 0}, {StoredKeys::LastLevelRepaired, 1}});
                StartRoutine(ShowReward(false));
            } else if (count > 0 && c < count && p == c) {
                // The old level is also the index of the next place: with c at 3, item 3 is the
                // fourth place, and 4 is stored. The index is kept because CurrentLevel no longer
                // points to it during the showing.
                unlockingItem = c;
                Settings::SetInts({{StoredKeys::LevelComplete, 0}, {StoredKeys::CurrentLevel, c + 1}});
                StartRoutine(ShowReward(true));
            } else {
                // A replay of an earlier place ends here: the flag is cleared, so it cannot count
                // as a finish of the newest place later.
                Settings::SetInt(StoredKeys::LevelComplete, 0);
                FreeMap();
            }
        } else {
            FreeMap();
        }
    } else {
        // Stored before the pan starts, so the pan is not repeated at the next opening even if the
        // player leaves halfway.
        Settings::SetInt(StoredKeys::FirstTime, 1);
        ScrollCamera();
    }
    // Comes after the reward is stored, so the praise is already up while the last repair is being
    // shown.
    ShowTitle();
}

void SelectionScript::ShowTitle() {
    const int count = ItemCount();
    const bool allDone = count > 0 && StoredLevel(StoredKeys::CurrentLevel) >= count &&
                         Settings::GetInt(StoredKeys::LastLevelRepaired) == 1;
    // Without a finished text the usual title is left as it is, so the ribbon does not go blank.
    if (GameObject* finished = finishedTitleText.get()) {
        if (GameObject* title = titleText.get()) title->SetActive(!allDone);
        finished->SetActive(allDone);
    }
}

void SelectionScript::Update() {
    if (GameManager::gamePaused) {
        // The press is forgotten, so a release after the pause does not open a place that was
        // touched before it.
        pressedItem = -1;
        return;
    }
    if (Input::GetMouseButtonDown(0)) {
        OnTouchBegin();
    } else if (pressedItem >= 0) {
        // Moved too far: the child is scrolling the map, not tapping a place.
        Vec2 moved = Input::mousePosition().xy() - pressScreen;
        // On a screen 1000 pixels high the limit is 30 pixels. Going past it drops the press for
        // good, even if the pointer comes back. Distance is tested before the release, so a long
        // move that ends in this frame is no tap.
        if (moved.Length() > kTapSlop * static_cast<float>(Screen::height)) pressedItem = -1;
        else if (Input::GetMouseButtonUp(0)) OnTouchEnd();
    }
}

// Opens the first CurrentLevel items and never closes one: later items keep the state the scene
// gave them. A level of 0 means no progress is stored yet, so the first item is opened and 1 is
// stored.
void SelectionScript::UpdateLevel() {
    const int count = ItemCount();
    if (count == 0) return;
    const int c = StoredLevel(StoredKeys::CurrentLevel);
    if (c == 0) {
        GameObject* first = content[0].get();
        if (Color* tint = TintOf(first)) *tint = kOpaqueWhite;
        SetColliderEnabled(first, true);
        // The first place is open from the start: its lock sign, if it has one, goes too.
        if (first && first->childCount() == 1) first->GetChild(0)->SetActive(false);
        Settings::SetInt(StoredKeys::CurrentLevel, 1);
        return;
    }
    for (int k = 0; k < c; ++k) {
        GameObject* item = content[k].get();
        if (!item) continue;
        if (Color* tint = TintOf(item)) *tint = kOpaqueWhite;
        SetColliderEnabled(item, true);
        // The lock is hidden only when it is the single child; an item with several children keeps
        // them as they are.
        if (item->childCount() == 1) item->GetChild(0)->SetActive(false);
    }
}

float SelectionScript::ClampToMap(float x) const {
    if (x <= minCameraX) return minCameraX;
    if (x >= maxCameraX) return maxCameraX;
    return x;
}

// Keeps the height the camera has at the call and moves only along x. The handle is returned so
// that a caller can still set the easing.
TweenHandle SelectionScript::MoveCamera(float x, float duration, std::function<void()> onArrival) {
    GameObject* cam = gameObject();
    return Tween::Move(cam, {x, cam->position().y, -10}, duration).OnComplete(std::move(onArrival));
}

// Indexes both lists unchecked, so i must already be in range; ShowPlayedRepairedThen makes sure
// of it.
void SelectionScript::ShowRepaired(int i) {
    GameObject* picture = contentToRepair[i].get();
    SetSpriteOf(picture, contentToRepairSprite[i].path);
    PlayEffectAt(repairCompletePS, picture);
    PlaySound(repairCompleteSound);
}

// Moves the camera to the place that was just played, shows it repaired, then goes on.
void SelectionScript::ShowPlayedRepairedThen(std::function<void()> then) {
    // LevelPlayed counts from 1, so a stored 3 means item 2, and 0 gives -1, which is no item. The
    // map is then freed at once, since nothing else would end the hold.
    const int i = StoredLevel(StoredKeys::LevelPlayed) - 1;
    if (i < 0 || i >= ItemCount()) {
        FreeMap();
        return;
    }
    GameObject* picture = contentToRepair[i].get();
    // A missing picture gives the camera its own x as target, so the chain still reaches the next
    // step.
    float x = picture ? picture->position().x : gameObject()->position().x;
    MoveCamera(ClampToMap(x), GameManager::gameSpeed, [this, i, then] {
        ShowRepaired(i);
        then();
    });
}

void SelectionScript::ShowRepairedContent() {
    // The repaired place stays in view for a second before the camera moves on to the next one.
    ShowPlayedRepairedThen([this] { Invoke("UnlockLevel", 1.0f); });
}

// Moves to the new place, fades its tint to white, then swaps in the opened lock with sound and
// effect. DisableButton follows a quarter of a second later, so the opened lock can be seen before
// it goes. A missing item skips the show but still reaches DisableButton, which frees the map.
void SelectionScript::UnlockLevel() {
    const int c = unlockingItem;
    if (c < 0 || c >= ItemCount()) {
        FreeMap();
        return;
    }
    GameObject* item = content[c].get();
    float x = item ? item->position().x : gameObject()->position().x;
    MoveCamera(ClampToMap(x), GameManager::gameSpeed, [this, c] {
        GameObject* item = content[c].get();
        if (!item) {
            Invoke("DisableButton", 0.25f);
            return;
        }
        Tween::ColorTo(item, kOpaqueWhite, GameManager::gameSpeed).OnComplete([this, c] {
            GameObject* item = content[c].get();
            if (item && item->childCount() > 0) SetSpriteOf(item->GetChild(0), unlockSprite.path);
            PlaySound(levelUnlockSound);
            PlayEffectAt(levelUnlockPS, item);
            Invoke("DisableButton", 0.25f);
        });
    });
}

// Last step of an unlock: it hides the lock and switches the new place's colliders on. That waits
// until here so the place cannot be hit earlier. The index is reset before the map is freed, so a
// further call would only free the map.
void SelectionScript::DisableButton() {
    const int c = unlockingItem;
    if (c >= 0 && c < ItemCount()) {
        if (GameObject* item = content[c].get()) {
            if (item->childCount() > 0) item->GetChild(0)->SetActive(false);
            SetColliderEnabled(item, true);
        }
    }
    unlockingItem = -1;
    FreeMap();
}

void SelectionScript::JustShowRepair() {
    ShowPlayedRepairedThen([this] { FreeMap(); });
}

// Pans from the left end to the right one, then puts the camera back on the left in a single step
// before play starts.
void SelectionScript::ScrollCamera() {
    MoveCamera(maxCameraX, GameManager::gameSpeed + 2.5f, [this] {
        GameObject* cam = gameObject();
        cam->SetPosition({minCameraX, cam->position().y, -10});
        FreeMap();
    }).SetEase(Ease::InOutQuad);
}

void SelectionScript::FreeMap() {
    stop = false;
    CameraControllerIndependentScript::stop = false;
    // Only a reward showing takes the hold, so the flag keeps Release matched to its one Hold; the
    // pan and the plain opening skip this part.
    if (buttonsHeld) {
        buttonsHeld = false;
        if (EnableDisableItems* items = EnableDisableItems::instance.get()) items->EnableInteractiveItems();
        if (RateUsScript* rateUs = RateUsScript::instance.get()) rateUs->Release();
    }
    ShowIndicator();
}

Routine SelectionScript::ShowReward(bool unlockNext) {
    // The reward is the child's to watch: the home, minigame and settings buttons and the
    // rate-us popup wait until the map is free again, and the showing waits for the screen to
    // clear.
    buttonsHeld = true;
    DisableItems();
    if (RateUsScript* rateUs = RateUsScript::instance.get()) rateUs->Hold();
    while (ScreenFader::Clearing()) co_await NextFrame();
    // Both ways lead through ShowPlayedRepairedThen; only the first goes on to UnlockLevel.
    if (unlockNext)
        ShowRepairedContent();
    else
        JustShowRepair();
}

// Where colliders overlap, the item earlier in the list wins. Locked places with disabled
// colliders are passed over, so a touch on them gives -1.
int SelectionScript::ItemAt(Vec2 world) const {
    for (int k = 0; k < ItemCount(); ++k) {
        GameObject* item = content[k].get();
        if (!item) continue;
        for (Collider2D* c : item->GetComponents<Collider2D>())
            if (c->enabled() && c->bounds().Contains(world)) return k;
    }
    return -1;
}

void SelectionScript::OnTouchBegin() {
    // Cleared first, so that each early return below leaves no older press behind.
    pressedItem = -1;
    Camera* camera = Camera::main();
    if (!camera) return;
    Vec3 world = camera->ScreenToWorldPoint(Input::mousePosition());
    location = {world.x, world.y, 0};
    if (stop || ItemCount() == 0) return;
    // A tap on a button over the map (home, minigames, settings) is the button's alone.
    if (UI::IsPointerOverWidget()) return;
    pressedItem = ItemAt(location.xy());
    pressScreen = Input::mousePosition().xy();
}

// Needs the same item under the pointer at press and release, since even a short move can cross
// from one place to its neighbour. The world point is worked out afresh because pointer and camera
// may both have moved.
void SelectionScript::OnTouchEnd() {
    const int k = pressedItem;
    pressedItem = -1;
    if (k < 0 || stop) return;
    Camera* camera = Camera::main();
    if (!camera) return;
    Vec3 world = camera->ScreenToWorldPoint(Input::mousePosition());
    location = {world.x, world.y, 0};
    if (ItemAt(location.xy()) == k) TapItem(k);
}

// Expects an index that ItemAt has returned, so the item exists and its scene number is in range.
void SelectionScript::TapItem(int k) {
    GameObject* item = content[k].get();
    // Set before anything else, so a second tap cannot start another scene change.
    stop = true;
    HideIndicator();
    // Each of the three legs, to 1, to 0.8 and back to 1, takes this long, so gameSpeed has to
    // stay above 0.25.
    const float blink = GameManager::gameSpeed - 0.25f;
    ObjectRef itemRef = item;
    Tween::Alpha(item, 1.0f, blink).OnComplete([itemRef, blink] {
        Tween::Alpha(itemRef.get(), 0.8f, blink).OnComplete([itemRef, blink] {
            Tween::Alpha(itemRef.get(), 1.0f, blink);
        });
    });
    PlayEffectAt(selectPS, item);
    // Stored as a level, so a tap on item 2 writes 3. The next Start compares it with CurrentLevel
    // to decide whether a reward is due.
    Settings::SetInt(StoredKeys::LevelPlayed, k + 1);
    DisableItems();
    MinigamePressed(sceneNumberOfContent[k]);
}

void SelectionScript::MinigamePressed(int number) {
    sceneNumber = number;
    PlaySound(selectSound);
    CountPacedSceneChange();
    StartRoutine(SceneChangeRoutine(sceneNumber));
}

void SelectionScript::HomeButtonPressed() {
    // The map holds still from here on, as for the minigame button: a place tapped during the
    // fade would start a second scene change.
    stop = true;
    HideIndicator();
    DisableItems();
    CountPacedSceneChange();
    // Scene 0 is passed directly, so sceneNumberToOpen still reports the last number given to
    // MinigamePressed.
    StartRoutine(SceneChangeRoutine(0));
}

void SelectionScript::MoreGamesButtonPressed() {
    stop = true;
    HideIndicator();
    DisableItems();
    // Set before the change begins, so the value is in place by the time the next scene runs.
    GameManager::sceneToReturnTo = 1;
    CountPacedSceneChange();
    StartRoutine(SceneChangeRoutine(17));
}

void SelectionScript::ShowIndicator() {
    GameObject* hint = levelIndicator.get();
    if (!hint) return;
    const int count = ItemCount();
    const int current = StoredLevel(StoredKeys::CurrentLevel);
    // At the last level the hint still points to the last place until its repair is recorded.
    const bool allDone = current >= count && Settings::GetInt(StoredKeys::LastLevelRepaired) == 1;
    if (count == 0 || current == 0 || allDone) {
        hint->SetActive(false);
        return;
    }
    GameObject* item = content[current - 1].get();
    if (!item) return;
    // Above the place, over the top of its collider, but never above the top of the view.
    float top = item->position().y;
    for (Collider2D* c : item->GetComponents<Collider2D>()) {
        Bounds b = c->bounds();
        if (b.valid) top = b.max.y;
    }
    if (Camera* camera = Camera::main()) {
        float height = 0;
        for (SpriteRenderer* s : hint->GetComponentsInChildren<SpriteRenderer>(true)) {
            Bounds b = s->WorldBounds();
            // Measures how far the hint's tallest sprite reaches above the hint's own position,
            // since that position is what gets set below.
            if (b.valid) height = std::max(height, b.max.y - hint->position().y);
        }
        const float bounce = 0.35f;
        const float viewTop = gameObject()->position().y + camera->orthographicSize;
        // Leaves room for the hint and its bounce. With the view top at 5 and a height of 1.2, the
        // limit is 3.45, so a collider top of 4 is lowered to 3.45 and one of 2 stays.
        top = std::min(top, viewTop - height - bounce);
    }
    hint->SetPosition({item->position().x, top, hint->position().z});
    hint->SetActive(true);
}

void SelectionScript::HideIndicator() {
    if (GameObject* hint = levelIndicator.get()) hint->SetActive(false);
}

RT_REGISTER(SelectionScript);
