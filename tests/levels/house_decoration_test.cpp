// The house decoration level's rules that a straight playthrough does not show: the panel's own
// scroll, which colour buttons can be pressed after each pick, decorations let go short or over
// another place, and when the level's end and its next button come.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/physics_2d.h"
#include "engine/platform/device.h"
#include "engine/render/sprite_renderer.h"
#include "engine/time/clock.h"
#include "engine/ui/button.h"
#include "engine/ui/scroll_view.h"
#include "tests/levels/house_decoration_play.h"
#include "tests/support/fresh_run.h"

using namespace rt;

namespace {

// Loads the decoration scene afresh for each test, drives it with simulated pointer input and
// simulated time, and reads the level script's public state to judge the result. The driver owns
// the screen and the clock, and the play object turns it into level steps such as waiting for the
// colours, confirming or dragging. The steps have an order: the colours must be open before the
// choice is confirmed, and only then can decorations be dragged. Two parameterised fixtures build
// on this one, for colour picks and for failed drops.
class DecorationTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so this one outlives the driver,
    // and the play object, which is built from the driver, has to come after it.
    FreshRunState fresh;
    Driver d{OnScreen(kPlaythroughScreens[0])};
    HouseDecorationPlay play{d};

    void SetUp() override { d.LoadScene(HouseDecorationPlay::kScene); }
    HouseDecorationScript* level() const { return play.level(); }

    bool Pressable(int index) const {
        auto* b = level()->ColorButtons()[index]->GetComponent<Button>();
        return b->interactable;
    }
    bool AnyColourPressable() const {
        for (GameObject* b : level()->ColorButtons())
            if (b->GetComponent<Button>()->interactable) return true;
        return false;
    }
    // No colour is tapped on the way, so the house keeps the colour it starts with. False means
    // either the wait ran out or the confirmation failed.
    bool ToTheDecorations() {
        if (!play.WaitForColours()) return false;
        return play.Confirm();
    }
};

}  // namespace

TEST_F(DecorationTest, ThePanelScrollsDownInTenthsThenBackToTheTopBeforeAnyColourCanBePicked) {
    ScrollView* scroll = level()->Scroll();
    // The panel rests at 1, the top. Without waiting for it to leave, the loop below would see 1
    // at once and end with nothing recorded.
    ASSERT_TRUE(d.Until([&] { return scroll->verticalNormalizedPosition < 1; }, 15));
    std::vector<float> seen{scroll->verticalNormalizedPosition};
    while (seen.back() < 1 && seen.size() < 40) {
        EXPECT_FALSE(AnyColourPressable()) << "a colour was live during the scroll";
        d.Seconds(1.0f / 60);
        // Only changes are recorded, so a position held over several frames counts once and the
        // differences below are whole steps.
        if (scroll->verticalNormalizedPosition != seen.back()) seen.push_back(scroll->verticalNormalizedPosition);
    }
    ASSERT_EQ(seen.back(), 1.0f);
    // Three values are the least that hold one downward step and the return; this also keeps the
    // index size - 2 valid.
    ASSERT_GE(seen.size(), 3u);
    // The last pair is left out because it is the jump back up. With 0.9, 0.8, 1.0 only i = 1 is
    // compared, giving 0.1.
    for (size_t i = 1; i + 1 < seen.size(); ++i) EXPECT_NEAR(seen[i - 1] - seen[i], 0.1f, 1e-4f) << "step " << i;
    // The value before the return is the lowest one reached. Either 0.1 or 0 passes, with a little
    // room for float rounding.
    EXPECT_LT(seen[seen.size() - 2], 0.1f + 1e-4f) << "it went back to the top before reaching the bottom";
    d.Seconds(0.05f);
    EXPECT_TRUE(level()->tickButton->activeInHierarchy());
    EXPECT_TRUE(AnyColourPressable());
}

struct ColourPicks {
    const char* name;
    std::vector<int> taps;  // colour buttons tapped in turn
    int shown;              // the colour the house shows after
};

class DecorationColours : public DecorationTest, public ::testing::WithParamInterface<ColourPicks> {};

TEST_P(DecorationColours, OnlyTheColourShownCannotBePressed) {
    const ColourPicks& c = GetParam();
    ASSERT_TRUE(play.WaitForColours());
    // No tap is judged by itself, since a case may tap the colour already shown; only the state
    // after the last tap counts.
    for (int i : c.taps) play.PickColour(i);
    d.Seconds(0.1f);
    EXPECT_EQ(level()->house->GetComponent<SpriteRenderer>()->sprite.path,
              level()->houseColorSprite[c.shown].path);
    EXPECT_EQ(level()->previousIndex, c.shown);
    // Checks every button, so a pick must also free the one before: after taps 2 then 1, button 1
    // is dead and button 2 is live again.
    for (size_t i = 0; i < level()->ColorButtons().size(); ++i)
        EXPECT_EQ(Pressable(static_cast<int>(i)), static_cast<int>(i) != c.shown) << "button " << i;
}

const ColourPicks kColourPicks[] = {
    {"NoneTappedTheFirstCountsAsPicked", {}, 0},
    {"OneTapped", {2}, 2},
    {"SecondPickFreesTheFirst", {2, 1}, 1},
    {"BackToTheFirst", {2, 0}, 0},
    {"TheShownColourTappedAgainDoesNothing", {1, 1}, 1},
};
INSTANTIATE_TEST_SUITE_P(Cases, DecorationColours, ::testing::ValuesIn(kColourPicks),
                         [](const auto& info) { return std::string(info.param.name); });

struct ShortDrop {
    const char* name;
    int placeIndex;  // -1: let go in the sky; else dropped over this place
};

class DecorationShortDrop : public DecorationTest, public ::testing::WithParamInterface<ShortDrop> {};

TEST_P(DecorationShortDrop, TheDecorationGoesBackAndItsPlaceHidesAgain) {
    ASSERT_TRUE(ToTheDecorations());
    HouseDecorationScript* l = level();
    // A copy of the list, so the indexes and the count compared at the end hold even if the level
    // removes a place from its own.
    std::vector<ObjectRef> places = l->itemsArea;
    GameObject* item = l->itemsToPut.front().get();
    const Vec3 home = item->position();
    // A negative index stands for a fixed point in the sky; any other takes the middle of that
    // place's collider.
    Vec2 to = GetParam().placeIndex < 0 ? Vec2(4, 3.5f)
                                        : ColliderBounds(places[GetParam().placeIndex].get()).Center();
    Vec2 from = ColliderBounds(item).Center();
    d.PointerDown(from);
    ASSERT_EQ(l->selectedItem.get(), item);
    EXPECT_TRUE(places[0]->GetComponent<SpriteRenderer>()->enabled()) << "its place shows while it is held";
    // Up first, then across: the way never crosses the decoration's own place.
    Vec2 corner(from.x, to.y);
    for (int i = 1; i <= 12; ++i) d.PointerMove(from + (corner - from) * (i / 12.0f));
    for (int i = 1; i <= 24; ++i) d.PointerMove(corner + (to - corner) * (i / 24.0f));
    // Time passes with the pointer still down, so a place that would take the decoration a few
    // frames late is caught too.
    d.Seconds(0.2f);
    EXPECT_EQ(l->selectedItem.get(), item) << "another place took it";
    d.PointerUp();
    d.Seconds(0.1f);
    EXPECT_EQ(item->position(), home);
    EXPECT_FALSE(places[0]->GetComponent<SpriteRenderer>()->enabled());
    // Nothing was used up: there are still as many decorations waiting as there were places at the
    // start.
    EXPECT_EQ(l->itemsToPut.size(), places.size());
    EXPECT_TRUE(l->itemIndicator->activeSelf());
    EXPECT_FALSE(l->stop);
}

// Index 0 is absent because that is the held decoration's own place, where a drop would succeed.
const ShortDrop kShortDrops[] = {{"LetGoInTheSky", -1}, {"OverTheSecondPlace", 1}, {"OverTheLastPlace", 3}};
INSTANTIATE_TEST_SUITE_P(Cases, DecorationShortDrop, ::testing::ValuesIn(kShortDrops),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DecorationTest, TheEndComesASecondAfterTheLastDecorationSettlesAndTheNextButtonThreeSeconds) {
    ASSERT_TRUE(ToTheDecorations());
    // Stops with one decoration left, because the last one is dropped separately and timed.
    while (level()->itemsToPut.size() > 1) {
        size_t before = level()->itemsToPut.size();
        ASSERT_TRUE(play.WaitForDecoration());
        play.DragTo(ColliderBounds(level()->itemsArea.front().get()).Center());
        ASSERT_TRUE(d.Until([&] { return level()->itemsToPut.size() < before; }, 10));
    }
    ASSERT_TRUE(play.WaitForDecoration());
    // Read before the last drop, so that a vibration at any moment after it shows as a rise.
    int vibrations = Device::VibrationCount();
    play.DragTo(ColliderBounds(level()->itemsArea.front().get()).Center());
    ASSERT_TRUE(d.Until([&] { return level()->itemsToPut.empty(); }, 10));
    // Both delays below are measured from the frame on which the list is first seen empty, so the
    // button comes about two seconds after the vibration.
    const double settled = Time::time;
    GameObject* next = level()->nextButton.get();

    ASSERT_TRUE(d.Until([&] { return Device::VibrationCount() > vibrations; }, 5));
    EXPECT_NEAR(Time::time - settled, 1.0, 0.05);
    EXPECT_FALSE(next->activeSelf());
    ASSERT_TRUE(d.Until([&] { return next->activeSelf(); }, 5));
    EXPECT_NEAR(Time::time - settled, 3.0, 0.05);
    EXPECT_FALSE(next->GetComponent<Button>()->interactable) << "pressable before it has scaled in";
}
