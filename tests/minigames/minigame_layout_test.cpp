// The minigames' layout on a tablet, a 16:9 screen and a tall phone: the fish bowl's shelf and
// window are whole inside the view and clear of the corner buttons, and the pipe's hose runs off
// the right edge from anywhere the pipe can be dragged to; no tyre stack of the battle lies under
// its joystick or its buttons.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui.h"
#include "engine/physics/physics_2d.h"
#include "tests/minigames/battle_play.h"
#include "tests/minigames/fish_bowl_play.h"
#include "tests/minigames/minigame_env.h"

using namespace rt;

namespace {

// Where a widget lies in the world, as the camera sees the screen.
Bounds WorldRectOf(const GameObject* widget) {
    WidgetPlacement p;
    EXPECT_TRUE(UI::Layout(widget, p)) << widget->Path();
    const Vec2 c = p.ScreenCenter(), s = p.ScreenSize();
    const Camera* cam = Camera::main();
    const Vec3 a = cam->ScreenToWorldPoint(Vec3(c.x - s.x / 2, c.y - s.y / 2, 0));
    const Vec3 b = cam->ScreenToWorldPoint(Vec3(c.x + s.x / 2, c.y + s.y / 2, 0));
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}, true};
}

class FishBowlRoom : public ::testing::TestWithParam<ScreenShape> {};
class BattleArena : public ::testing::TestWithParam<ScreenShape> {};

}  // namespace

TEST_P(FishBowlRoom, TheShelfAndTheWindowAreWholeInViewAndClearOfTheCornerButtons) {
    MinigameAssets assets;
    Driver d{FreshMinigameRun(assets, GetParam().width, GetParam().height)};
    d.LoadScene(FishBowlPlay::kScene);
    d.Step();
    const Camera* cam = Camera::main();
    const Vec3 c = cam->gameObject()->position();
    const float halfWidth = cam->HalfWidth(), halfHeight = cam->orthographicSize;
    const Bounds buttons[] = {WorldRectOf(d.Find("Canvas/BackButton")), WorldRectOf(d.Find("Settings/SettingButton"))};
    for (const char* name : {"Shelf", "Window"}) {
        SCOPED_TRACE(name);
        GameObject* o = d.Find(name);
        ASSERT_NE(o, nullptr);
        const Bounds b = o->GetComponent<SpriteRenderer>()->WorldBounds();
        EXPECT_GE(b.min.x, c.x - halfWidth);
        EXPECT_LE(b.max.x, c.x + halfWidth);
        EXPECT_GE(b.min.y, c.y - halfHeight);
        EXPECT_LE(b.max.y, c.y + halfHeight);
        for (const Bounds& button : buttons) EXPECT_FALSE(b.Intersects(button));
    }
    Minigame2Script* m = FishBowlPlay(d).level();
    GameObject* pipe = m->waterPipe.get();
    pipe->SetPosition(Vec3(m->wpMinX, m->wpMinY, 0));
    EXPECT_GT(pipe->GetComponent<SpriteRenderer>()->WorldBounds().max.x, c.x + halfWidth);
}

TEST_P(BattleArena, NoTyreStackLiesUnderTheJoystickOrTheButtons) {
    MinigameAssets assets;
    Driver d{FreshMinigameRun(assets, GetParam().width, GetParam().height)};
    d.LoadScene(BattlePlay::kScene);
    d.Step();
    const Bounds controls[] = {WorldRectOf(d.Find(BattlePlay::kJoystick)), WorldRectOf(d.Find(BattlePlay::kShoot)),
                               WorldRectOf(d.Find("Canvas/RaceButton")), WorldRectOf(d.Find("Canvas/BackButton"))};
    int stacks = 0;
    World::ForEach(
        [&](GameObject* o) {
            if (o->name.rfind("TyreStack", 0) != 0) return;
            ++stacks;
            for (const Bounds& control : controls) EXPECT_FALSE(ColliderBounds(o).Intersects(control)) << o->Path();
        },
        false);
    EXPECT_EQ(stacks, 4);
}

INSTANTIATE_TEST_SUITE_P(Screens, BattleArena, ::testing::ValuesIn(kPlaythroughScreens),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Screens, FishBowlRoom, ::testing::ValuesIn(kPlaythroughScreens),
                         [](const auto& info) { return std::string(info.param.name); });
