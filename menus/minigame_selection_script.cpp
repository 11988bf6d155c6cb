/*
 * Turns taps on scene objects into scene changes. Update hands a press to OnTouchBegin, which
 * finds the item under it and goes on to TapItem or ShakeLock; TapItem blinks the item and then
 * MinigamePressed starts the change. content, contentSceneName, sceneNumber and locks are matched
 * by position and may differ in length. stop is set once an item or the back button is chosen and
 * is cleared only in Start, so later taps on items do nothing.
 */
#include "menus/minigame_selection_script.h"

#include "engine/audio/audio_source.h"
#include "engine/fx/particle_system.h"
#include "engine/input/pointer.h"
#include "engine/physics/physics_2d.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/ui.h"
#include "menus/enable_disable_items.h"
#include "shell/game_manager.h"
#include "shell/scene_change.h"
#include "shell/sound_manager.h"

using namespace rt;

namespace {

void PlaySound(const ClipRef& clip) {
    if (clip.empty()) return;
    if (SoundManager* sm = SoundManager::instance.get()) sm->PlayEffect(clip);
}

void DisableItems() {
    if (EnableDisableItems* items = EnableDisableItems::instance.get()) items->DisableInteractiveItems();
}

void CountPacedSceneChange() {
    if (GameManager* gm = GameManager::instance.get()) gm->ShowAdsOnScene();
}

}  // namespace

void MinigameSelectionScript::Bind(FieldBinder& b) {
    b.Field("content", content);
    b.Field("contentSceneName", contentSceneName);
    b.SceneNumbers("sceneNumber", sceneNumber);
    b.Field("selectSound", selectSound);
    b.Field("selectPS", selectPS);
    b.Field("backButton", backButton);
    b.Field("locks", locks);
    b.Field("lockedSound", lockedSound);
    b.Field("itemIndicator", itemIndicator);
    b.Method("BackButtonPressed", [this] { BackButtonPressed(); });
}

void MinigameSelectionScript::Start() {
    stop = false;
    if (sceneNumber.size() < content.size())
        Log::Error("MinigameSelectionScript on '" + gameObject()->Path() + "': content (" +
                   std::to_string(content.size()) + ") has more items than sceneNumber (" +
                   std::to_string(sceneNumber.size()) + "); the items without a scene stay locked");
    Input::multiTouchEnabled = false;
    if (!GameManager::soundState) {
        // Switched off, not only muted: they stay silent for the whole visit, even if the sound
        // is switched on in the settings popup.
        for (AudioSource* s : World::FindAll<AudioSource>(true))
            if (s->gameObject()->name != "BGMusic") s->SetEnabled(false);
        if (SoundManager* sm = SoundManager::instance.get()) sm->ChangeVolume(0);
    }
    ShowIndicator();
}

void MinigameSelectionScript::Update() {
    // Popups such as GrownUpGate set this flag, which keeps taps made over them from reaching the
    // items behind.
    if (GameManager::gamePaused) return;
    if (Input::GetMouseButtonDown(0)) OnTouchBegin();
}

// A missing scene number locks an item whatever its lock shows, while a missing or hidden lock
// leaves it open. With five items, four scene numbers and two locks, item 4 is locked, items 2 and
// 3 are open, and items 0 and 1 depend on their locks.
bool MinigameSelectionScript::IsLocked(int item) const {
    if (item < 0 || item >= static_cast<int>(sceneNumber.size())) return true;  // nowhere to go
    if (item >= static_cast<int>(locks.size())) return false;
    const GameObject* lock = locks[item].get();
    return lock && lock->activeInHierarchy();
}

void MinigameSelectionScript::OnTouchBegin() {
    Camera* camera = Camera::main();
    if (!camera) return;
    Vec3 world = camera->ScreenToWorldPoint(Input::mousePosition());
    // Stored before stop is tested, so location follows presses even after a choice has been made.
    location = {world.x, world.y, 0};
    if (stop || content.empty()) return;
    // A tap on the back or settings button belongs to the button.
    if (UI::IsPointerOverWidget()) return;
    // Where items overlap, the first in the list takes the tap, and the return keeps one tap to
    // one item.
    for (int i = 0; i < static_cast<int>(content.size()); ++i) {
        if (!BoundsContain(content[i].get(), location.xy())) continue;
        if (IsLocked(i))
            ShakeLock(i);
        else
            TapItem(i);
        return;
    }
}

void MinigameSelectionScript::TapItem(int i) {
    GameObject* item = content[i].get();
    // Set before the blink begins, so a second tap during it cannot choose another item.
    stop = true;
    if (GameObject* hint = itemIndicator.get()) hint->SetActive(false);
    PlaySound(selectSound);
    if (ParticleSystem* ps = selectPS.get()) {
        Vec3 p = item->position();
        ps->gameObject()->SetPosition({p.x, p.y, ps->gameObject()->position().z});
        ps->Play();
    }
    DisableItems();
    const float blink = GameManager::gameSpeed - 0.25f;
    const std::string name = i < static_cast<int>(contentSceneName.size()) ? contentSceneName[i] : "";
    // The callbacks hold handles rather than pointers, because the objects may be gone when a
    // tween ends.
    ObjectRef itemRef = item;
    ObjectRef picture = item->childCount() > 0 ? item->GetChild(0) : nullptr;
    Tween::Alpha(item, 0.5f, blink).OnComplete([itemRef, blink] { Tween::Alpha(itemRef.get(), 1.0f, blink); });
    auto open = [this, name, i] { MinigamePressed(name, i); };
    // The picture's second fade opens the scene; the item's own blink only runs alongside it.
    if (GameObject* p = picture.get()) {
        Tween::Alpha(p, 0.5f, blink).OnComplete([picture, blink, open] {
            Tween::Alpha(picture.get(), 1.0f, blink).OnComplete(open);
        });
    } else {
        // Without a picture a timer stands in for its two fades. With a gameSpeed of 0.75, blink
        // is 0.5 and the scene opens after 1.0 either way.
        Invoke("OpenItem", 2 * blink, open);
    }
}

void MinigameSelectionScript::ShakeLock(int i) {
    // Not open yet: the lock wiggles and the hint jumps to an item that is.
    PlaySound(lockedSound);
    ShowIndicator();
    GameObject* lock = i < static_cast<int>(locks.size()) ? locks[i].get() : nullptr;
    // One flag serves all the locks: while one wiggles, a tap on any locked item gives only the
    // sound and the hint.
    if (!lock || shaking_) return;
    shaking_ = true;
    ObjectRef ref = lock;
    const float step = 0.08f;
    Tween::RotateLocal(lock, 18, step).OnComplete([this, ref, step] {
        // This swing covers 36 degrees, twice the first one, so it gets twice the time. The whole
        // wiggle lasts 0.08 + 0.16 + 0.08 = 0.32.
        Tween::RotateLocal(ref.get(), -18, 2 * step).OnComplete([this, ref, step] {
            Tween::RotateLocal(ref.get(), 0, step).OnComplete([this] { shaking_ = false; });
        });
    });
}

// Puts the hint above the first open item in list order, or hides it when there is none. The locks
// are read afresh on each call, so the hint follows locks that have changed since Start.
void MinigameSelectionScript::ShowIndicator() {
    GameObject* hint = itemIndicator.get();
    if (!hint) return;
    for (int i = 0; i < static_cast<int>(content.size()); ++i) {
        GameObject* item = content[i].get();
        if (!item || IsLocked(i)) continue;
        Bounds b = ColliderBounds(item);
        // Without valid collider bounds the item's own position counts as its top. A top at 1.5
        // puts the hint at 1.6.
        float top = b.valid ? b.max.y : item->position().y;
        hint->SetPosition({item->position().x, top + 0.1f, hint->position().z});
        hint->SetActive(true);
        return;
    }
    hint->SetActive(false);
}

// Despite its name, sceneNum is the item's position in content. With sceneNumber {4, 6, 9},
// position 2 opens scene 9.
void MinigameSelectionScript::MinigamePressed(const std::string& /*nameOfScene*/, int sceneNum) {
    if (Button* back = backButton.get()) back->SetInteractable(false);
    index = sceneNum;
    if (index < 0 || index >= static_cast<int>(sceneNumber.size())) return;
    CountPacedSceneChange();
    StartRoutine(SceneChangeRoutine(sceneNumber[index]));
}

void MinigameSelectionScript::BackButtonPressed() {
    // From here taps on items are ignored. Unlike TapItem, this starts the scene change without
    // waiting for a blink.
    stop = true;
    if (GameObject* hint = itemIndicator.get()) hint->SetActive(false);
    DisableItems();
    if (Button* back = backButton.get()) back->SetInteractable(false);
    CountPacedSceneChange();
    StartRoutine(SceneChangeRoutine(GameManager::sceneToReturnTo));
}

RT_REGISTER(MinigameSelectionScript);
