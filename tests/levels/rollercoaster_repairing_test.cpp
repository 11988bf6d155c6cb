// The rollercoaster level's own rules: where a plank counts as placed, what a release away from
// every target restores, the turning handle's direction and strokes, and the pause.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/platform/log.h"
#include "engine/render/sprite_renderer.h"
#include "engine/time/clock.h"
#include "levels/handle_rotation.h"
#include "shell/game_manager.h"
#include "shell/sound_manager.h"
#include "tests/levels/rollercoaster_play.h"
#include "tests/support/fresh_run.h"

using namespace rt;

namespace {
struct RollercoasterTest : ::testing::Test {
    void SetUp() override {
        d.LoadScene(RollercoasterPlay::kScene);
        level = play.level();
        ASSERT_NE(level, nullptr);
        ASSERT_TRUE(play.WaitFor([&] { return bool(level->repairingArea); }));
    }
    void ToPlanks() {
        ASSERT_TRUE(play.OpenRepairView());
        ASSERT_TRUE(play.TapBrokenPlanks());
        ASSERT_TRUE(play.WaitFor([&] { return level->putPlanks; }));
    }
    void ToScrews() {
        ToPlanks();
        ASSERT_TRUE(play.PlacePlanks());
        ASSERT_TRUE(play.WaitFor([&] { return level->useScrews; }));
    }
    void ToHandle() {
        ToScrews();
        ASSERT_TRUE(play.PutScrews());
        ASSERT_TRUE(play.ScrewDriverOntoNextHole());
        ASSERT_TRUE(d.Until([&] { return play.HandleUp(); }, 3));
    }
    static bool TurningHeard() {
        AudioSource* loop = SoundManager::instance->loopSource.get();
        return loop && loop->isPlaying() && loop->clip.name == "screw";
    }
    static bool Shown(const ObjectRef& o) { return o && o->activeSelf(); }
    FreshRunState fresh;
    Driver d;
    RollercoasterPlay play{d};
    RollercoasterRepairingScript* level = nullptr;
};
}  // namespace

TEST_F(RollercoasterTest, APlankIsPlacedWhenItsOwnPositionEntersThePlaceNotWhenItMerelyOverlaps) {
    ToPlanks();
    GameObject* plank = level->newPlanks.front().get();
    GameObject* place = level->planksArea.front().get();
    Vec2 grab = plank->position().xy();
    d.PointerDown(grab);
    ASSERT_EQ(level->selectedItem, ObjectRef(plank));
    // Beside the place: the plank's picture overlaps it, its middle is outside.
    Vec2 beside = place->position().xy() + Vec2{1.0f, 0};
    for (int i = 1; i <= 20; ++i) d.PointerMove(grab + (beside - grab) * (i / 20.0f));
    d.Step(5);
    ASSERT_TRUE(RollercoasterPlay::Middle(plank).x - 0.7f < RollercoasterPlay::Middle(place).x + 0.6f);
    EXPECT_EQ(level->selectedItem, ObjectRef(plank));
    EXPECT_TRUE(Shown(level->plankIndicator.front()));
    d.PointerMove(place->position().xy() + Vec2{0.3f, 0});
    EXPECT_FALSE(level->selectedItem);
    d.PointerUp();
    ASSERT_TRUE(d.Until([&] { return level->newPlanks.size() == 1; }, 3));
    EXPECT_NEAR(plank->position().x, place->position().x, 1e-4);
}

TEST_F(RollercoasterTest, ReleasedAwayFromEveryTargetAPlankAScrewOrTheScrewdriverGoesBackWithItsHints) {
    auto dropAway = [&](GameObject* o) {
        Vec3 was = o->position();
        Vec2 grab = RollercoasterPlay::Middle(o);
        d.PointerDown(grab);
        ASSERT_EQ(level->selectedItem, ObjectRef(o));
        for (int i = 1; i <= 10; ++i) d.PointerMove(grab + Vec2{0, 3.2f} * (i / 10.0f));
        EXPECT_NE(o->position(), was);
        d.PointerUp();
        EXPECT_EQ(o->position(), was);
        EXPECT_FALSE(level->selectedItem);
        EXPECT_FALSE(level->stop);
    };
    ToPlanks();
    {
        SCOPED_TRACE("plank");
        dropAway(level->newPlanks.front().get());
        EXPECT_FALSE(Shown(level->plankIndicator.front()));
    }
    ASSERT_TRUE(play.PlacePlanks());
    ASSERT_TRUE(play.WaitFor([&] { return level->useScrews; }));
    {
        SCOPED_TRACE("screw");
        GameObject* screw = level->screws.front().get();
        dropAway(screw);
        EXPECT_TRUE(screw->GetChild(0)->activeSelf());  // its own hint again
        for (const ObjectRef& hole : level->screwArea) EXPECT_FALSE(hole->GetChild(0)->activeSelf());
    }
    ASSERT_TRUE(play.PutScrews());
    ASSERT_TRUE(play.WaitFor([&] { return level->useScrewDriver; }));
    {
        SCOPED_TRACE("screwdriver");
        dropAway(level->screwDriver.get());
        for (const ObjectRef& hole : level->screwArea) EXPECT_FALSE(hole->GetChild(0)->activeSelf());
        EXPECT_EQ(level->screwDriver->GetComponent<SpriteRenderer>()->drawLayer, "Default_Layer");
    }
}

TEST_F(RollercoasterTest, OnlyClockwiseTurnsCountAndTurnTheScrewNinetyClockwiseFramesInAnyStrokesTightenIt) {
    struct Stroke {
        int frames;
        bool clockwise;
    };
    struct Case {
        const char* name;
        std::vector<Stroke> strokes;
        int count;  // clockwise frames counted after the strokes
        bool tight;
    };
    const Case cases[] = {
        {"backwards", {{40, false}}, 0, false},
        {"held still", {{0, true}}, 0, false},
        {"one short stroke", {{40, true}}, 40, false},
        {"three strokes", {{30, true}, {30, false}, {30, true}, {30, true}}, 0, true},
        {"one long stroke", {{95, true}}, 0, true},
    };
    ToHandle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(play.HandleUp());
        size_t loose = level->screwArea.size();
        float angle = level->screwdriverFrontView->rotation();
        Log::Clear();
        for (const Stroke& s : c.strokes) {
            if (s.frames == 0) {
                // Pressed on the knob and held without moving.
                GameObject* h = level->screwdriverFrontView.get();
                d.PointerDown(h->position().xy() + Vec2{0.9f, 0});
                d.Step(20);
                EXPECT_FALSE(TurningHeard());
                d.PointerUp();
            } else {
                play.TurnHandle(s.frames, s.clockwise);
            }
            EXPECT_FALSE(TurningHeard());  // let go: silent
        }
        EXPECT_EQ(Log::Contains("destroy"), c.tight);
        EXPECT_EQ(level->screwArea.size(), c.tight ? loose - 1 : loose);
        if (c.tight) {
            EXPECT_FALSE(play.HandleUp());
            ASSERT_TRUE(play.ScrewDriverOntoNextHole());
            ASSERT_TRUE(d.Until([&] { return play.HandleUp(); }, 3));
        } else {
            EXPECT_EQ(handleRotation::count, c.count);
            if (c.count == 0) {
                EXPECT_EQ(level->screwdriverFrontView->rotation(), angle);
            }
            handleRotation::resetcount();
        }
    }
}

TEST_F(RollercoasterTest, TheTurningSoundPlaysOnlyWhileTheHandleGoesClockwise) {
    ToHandle();
    GameObject* h = level->screwdriverFrontView.get();
    const float kRad = 0.0174532925f;
    auto knob = [&](float deg) { return h->position().xy() + Vec2{std::cos(deg * kRad), std::sin(deg * kRad)} * 0.9f; };
    d.PointerDown(knob(0));
    d.PointerMove(knob(-5));
    EXPECT_TRUE(TurningHeard());
    d.PointerMove(knob(-10));
    EXPECT_TRUE(TurningHeard());
    d.PointerMove(knob(-10));  // held still
    EXPECT_FALSE(TurningHeard());
    d.PointerMove(knob(-15));
    EXPECT_TRUE(TurningHeard());
    d.PointerMove(knob(-5));  // back the other way
    EXPECT_FALSE(TurningHeard());
    // The screw's head turns with the handle.
    EXPECT_EQ(level->screwTemp->rotation(), h->rotation());
    d.PointerUp();
}

TEST_F(RollercoasterTest, WhilePausedTheLevelIgnoresThePointer) {
    GameManager::gamePaused = true;
    Time::timeScale = 0;
    d.Tap(RollercoasterPlay::Middle(level->repairingArea.get()));
    EXPECT_FALSE(level->repairingPopUp->activeSelf());
    EXPECT_TRUE(level->repairingArea);
    GameManager::gamePaused = false;
    Time::timeScale = 1;
    d.Tap(RollercoasterPlay::Middle(level->repairingArea.get()));
    EXPECT_TRUE(level->repairingPopUp->activeSelf());
}
