// Everything a child touches in the minigame selection and the rocket car battle is at least 140
// canvas units both ways: every button and control, every item to tap.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/physics_2d.h"
#include "engine/ui/ui.h"
#include "tests/minigames/battle_play.h"
#include "tests/minigames/minigame_env.h"

using namespace rt;

namespace {

// Every active widget that takes a finger, with its size in canvas units (its own scale included).
void ExpectWidgetsBigEnough() {
    int seen = 0;
    World::ForEach(
        [&](GameObject* o) {
            if (!o->activeInHierarchy() || !UI::CanvasOf(o)) return;
            for (auto& c : o->components())
                if (c->enabled() && dynamic_cast<PointerHandler*>(c.get())) {
                    WidgetPlacement p;
                    ASSERT_TRUE(UI::Layout(o, p)) << o->Path();
                    const Vec2 size{std::abs(p.size.x * p.scale.x), std::abs(p.size.y * p.scale.y)};
                    EXPECT_GE(std::min(size.x, size.y), 140) << o->Path();
                    ++seen;
                    return;
                }
        },
        false);
    EXPECT_GT(seen, 0);
}

}  // namespace

TEST(TouchTargets, SelectionItemsAndButtons) {
    MinigameAssets assets;
    Driver d(FreshMinigameRun(assets));
    d.LoadScene("18. Minigame Selection Scene");
    d.Seconds(1.5f);
    ExpectWidgetsBigEnough();
    for (int k = 1; k <= 3; ++k) {
        const Vec2 size = ColliderBounds(d.Find("Items/Minigame" + std::to_string(k))).Size();
        EXPECT_GE(std::min(size.x, size.y), 1.4f);  // 100 canvas units a world unit
    }
}

TEST(TouchTargets, BattleControlsLosePopupAndNextButton) {
    MinigameAssets assets;
    Driver d(FreshMinigameRun(assets));
    d.LoadScene(BattlePlay::kScene);
    BattlePlay play(d);
    ASSERT_TRUE(play.WaitForFight());
    ExpectWidgetsBigEnough();
    d.Find("Canvas/LosePopUp")->SetActive(true);
    d.Find("Canvas/NextButton")->SetActive(true);
    d.Find("Canvas/NextButton")->SetLocalScale(Vec3(1, 1, 1));
    d.Step();
    ExpectWidgetsBigEnough();
}
