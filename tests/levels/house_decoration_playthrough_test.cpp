// The house decoration level from its start to the next button, through input alone, on a
// 16:9 screen, a 4:3 tablet and a 19.5:9 phone.
#include <gtest/gtest.h>

#include "engine/render/sprite_renderer.h"
#include "engine/scene/world.h"
#include "engine/ui/ui.h"
#include "engine/ui/widget.h"
#include "shell/loading_scene.h"
#include "tests/levels/house_decoration_play.h"
#include "tests/support/fresh_run.h"

using namespace rt;

// Plays the level once per screen shape through HouseDecorationPlay: wait for the colours, pick,
// confirm, place the decorations, wait for the button. Confirm also waits for the first
// decoration, so the dragging can follow directly. Between the steps the test checks that the
// colour panel fits the screen, and at the end it reads the house and the loose decorations from
// the scene.
class HouseDecorationPlaythrough : public ::testing::TestWithParam<ScreenShape> {};

TEST_P(HouseDecorationPlaythrough, PaintedDecoratedThenTheNextButtonOpensThePoolLevel) {
    ResetRunState();
    Driver d(OnScreen(GetParam()));
    d.LoadScene(HouseDecorationPlay::kScene);
    HouseDecorationPlay play(d);
    ASSERT_NE(play.level(), nullptr);
    const std::string shot = std::string("decoration-") + GetParam().name + "-";
    d.Seconds(2);
    play.Shot(shot + "1-intro");

    ASSERT_TRUE(play.WaitForColours());
    play.Shot(shot + "2-colours");
    {
        // The panel has slid in whole onto the screen (it waits off screen before).
        WidgetPlacement p;
        ASSERT_TRUE(UI::Layout(play.level()->selectionScrollObject.get(), p));
        // Opposite corners of the panel, half its size either way from its centre. The checks take
        // the min and max of both, so they hold whichever way the screen's y axis runs.
        Vec2 a = p.LocalToScreen(p.size * -0.5f), b = p.LocalToScreen(p.size * 0.5f);
        EXPECT_GE(std::min(a.x, b.x), 0);
        // Keeps a margin of 20 at the right: on a screen 1000 wide the panel must end by 980.
        EXPECT_LE(std::max(a.x, b.x), GetParam().width - 20);
        EXPECT_GE(std::min(a.y, b.y), 0);
        EXPECT_LE(std::max(a.y, b.y), GetParam().height);
    }
    play.PickColour(3);
    // Two picks in a row show that the last one counts. Index 2 is the button Colour3, and the
    // blue house checked below belongs to it.
    play.PickColour(2);
    d.Seconds(0.5f);
    play.Shot(shot + "3-painted");
    ASSERT_TRUE(play.Confirm());
    play.Shot(shot + "4-door");
    ASSERT_TRUE(play.PutDecorations());
    ASSERT_TRUE(play.WaitForNextButton());
    play.Shot(shot + "5-end");

    // The house stands painted in the colour picked last with every decoration in its place.
    HouseDecorationScript* l = play.level();
    EXPECT_EQ(l->house->GetComponent<SpriteRenderer>()->sprite.path, "decoration/house-blue.svg");
    GameObject* house = World::FindPath("House");
    for (size_t i = 0; i < house->childCount(); ++i) {
        GameObject* place = house->GetChild(i);
        auto* s = place->GetComponent<SpriteRenderer>();
        EXPECT_TRUE(s->enabled()) << place->name;
        // Full white at full alpha means the sprite is drawn untinted and opaque, not as a faint
        // placeholder.
        EXPECT_EQ(s->color, Color(1, 1, 1, 1)) << place->name;
    }
    GameObject* items = World::FindPath("Decorations");
    // The dragged pieces must all be switched off, since the places on the house now show the
    // decorations.
    for (size_t i = 0; i < items->childCount(); ++i) EXPECT_FALSE(items->GetChild(i)->activeSelf()) << i;
    EXPECT_FALSE(l->itemIndicator->activeSelf());
    // The tick may be gone in either of two ways: inactive, or still active but shrunk to zero.
    EXPECT_FALSE(l->tickButton->activeInHierarchy() && l->tickButton->localScale().x > 0);

    d.TapWidget("Canvas/NextButton");
    ASSERT_TRUE(d.Until([&] { return d.SceneName() == "LoadingScene"; }, 5));
    EXPECT_EQ(LoadingScene::SceneNumber, 11);
}

INSTANTIATE_TEST_SUITE_P(Screens, HouseDecorationPlaythrough, ::testing::ValuesIn(kPlaythroughScreens),
                         [](const auto& info) { return std::string(info.param.name); });
