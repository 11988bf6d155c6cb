// The lighthouse level, task 4: the filled cracks are painted over. The brush is dipped in the
// paint bucket, put on a crack and rubbed up and down until the paint covers the patch and the
// crack; crack after crack, dipping again each time. It mirrors the cement tool of task 3.
#include <algorithm>

#include "engine/fx/animator.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_loader.h"
#include "engine/tween/tween.h"
#include "levels/light_house_helpers.h"
#include "levels/light_house_script.h"
#include "shell/game_manager.h"

using namespace rt;
using namespace lighthouse;

namespace {

SpriteRenderer* SpriteOf(GameObject* o) { return o ? o->GetComponent<SpriteRenderer>() : nullptr; }

void DropAlpha(GameObject* o, float by) {
    if (SpriteRenderer* s = SpriteOf(o)) s->SetAlpha(std::max(0.0f, s->color.a - by));
}

void SetAlpha(GameObject* o, float a) {
    if (SpriteRenderer* s = SpriteOf(o)) s->SetAlpha(a);
}

}  // namespace

void LightHouseScript::CheckPaintingContent() const {
    auto need = [](bool ok, const char* field, const std::string& what) {
        if (!ok) throw ContentError("", "", field, what);
    };
    need(paintTool && paintTool->childCount() >= 2, "paintTool",
         "needs the brush, with its tip as first child and the paint on it as second");
    need(paintBucket && paintBucket->childCount() >= 2, "paintBucket",
         "needs the paint bucket, with its paint as first child and its hint as second");
    std::string cracks = " for each of the " + std::to_string(crackArea.size()) + " cracks";
    need(paintToolMinY.size() == crackArea.size(), "paintToolMinY", "needs one lowest point" + cracks);
    need(paintToolMaxY.size() == crackArea.size(), "paintToolMaxY", "needs one highest point" + cracks);
    for (size_t i = 0; i < paintToolMinY.size(); ++i)
        need(paintToolMinY[i] <= paintToolMaxY[i], "paintToolMinY",
             "entry " + std::to_string(i) + " lies above the highest point of its crack");
}

// After the cracks: the cement tools leave, the brush and the paint bucket come in.
Routine LightHouseScript::ToPainting() {
    float t = GameManager::gameSpeed;
    if (GameObject* b = cementBucket.get()) Tween::Move(b, Vec3(-25, b->position().y, 0), t);
    if (GameObject* tool = cementTool.get()) co_await Tween::Move(tool, Vec3(15, tool->position().y, 0), t);
    if (GameObject* b = paintBucket.get()) Tween::Move(b, Vec3(-4.25f, b->position().y, 0), t);
    if (GameObject* brush = paintTool.get()) co_await Tween::Move(brush, Vec3(3.45f, brush->position().y, 0), t);
    AddTextToArray();
    ShowText();
}

// After the painting: the brush and the bucket leave, the first part comes in.
Routine LightHouseScript::ToParts() {
    float t = GameManager::gameSpeed;
    if (GameObject* b = paintBucket.get()) Tween::Move(b, Vec3(-15, b->position().y, 0), t);
    if (GameObject* brush = paintTool.get()) co_await Tween::Move(brush, Vec3(15, brush->position().y, 0), t);
    if (!itemsToPutOn.empty())
        if (GameObject* part = itemsToPutOn.front().get())
            co_await Tween::Move(part, Vec3(3.45f, part->position().y, 0), t);
    AddTextToArray();
    ShowText();
}

Routine LightHouseScript::LoadBrush() {
    SetChildActive(paintBucket, 1, false);
    float t = GameManager::gameSpeed;
    GameObject* b = paintBucket.get();
    GameObject* brush = paintTool.get();
    if (!b || !brush) co_return;
    Vec3 bp = b->position();
    co_await Tween::Move(brush, Vec3(bp.x, bp.y + 2.5f, 0), t);
    if (GameObject* b1 = paintTool.get()) co_await Tween::Rotate(b1, 180, t);
    SetSpritesLayer(paintTool.get(), kDefaultLayer, false);
    if (GameObject* b2 = paintTool.get()) co_await Tween::Move(b2, Vec3(bp.x, bp.y + 1.35f, 0), t);
    if (GameObject* paint = Child(paintTool, 1)) co_await Tween::Alpha(paint, 1, t);
    if (GameObject* inBucket = Child(paintBucket, 0))
        co_await Tween::ScaleY(inBucket, inBucket->localScale().y - 0.2f, t);
    if (GameObject* b3 = paintTool.get()) co_await Tween::Move(b3, Vec3(bp.x, bp.y + 2.5f, 0), t);
    if (GameObject* b4 = paintTool.get()) co_await Tween::Rotate(b4, 0, t);
    SetAnimatorEnabled(paintTool.get(), true);
    applyPaint = true;
    stop = false;
}

void LightHouseScript::Paint(GameObject* brush) {
    startTool = true;
    GameObject* crack = index < static_cast<int>(crackArea.size()) ? crackArea[index].get() : nullptr;
    GameObject* patch = Child(crack, 0);
    SpriteRenderer* sprite = SpriteOf(patch);
    if (!sprite) return;
    DropAlpha(patch, kRubAlpha);
    DropAlpha(crack, kRubAlpha);
    DropAlpha(Child(brush, 1), kRubAlpha);
    // Covered after 100 steps: half a step of slack for the sum of a hundred 0.01s in floats.
    if (sprite->color.a > kRubAlpha / 2) return;
    SetAlpha(patch, 0);
    SetAlpha(crack, 0);
    SetAlpha(Child(brush, 1), 0);
    ShowBrushTipAnimation(false);
    CrackDone(crack);
    StartRoutine(CrackPainted());
}

Routine LightHouseScript::CrackPainted() {
    if (GameObject* brush = paintTool.get()) co_await Tween::Move(brush, toolPosition, GameManager::gameSpeed);
    if (NextCrack(paintToolMinY, paintToolMaxY, paintTool.get(), paintBucket)) {
        applyPaint = false;
        co_return;
    }
    ShowCheerText();
}

// The tip's scrubbing animation runs while the brush rubs.
void LightHouseScript::ShowBrushTipAnimation(bool on) {
    GameObject* tip = Child(paintTool, 0);
    auto* animator = tip ? tip->GetComponent<Animator>() : nullptr;
    if (!animator) return;
    if (on == animator->enabled()) return;
    animator->SetEnabled(on);
    if (on)
        animator->Play("brushAnimation");
    else
        animator->Reset();
}
