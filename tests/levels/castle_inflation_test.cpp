// The castle inflation level's own rules: the zip and its sound, taps while a sequence runs,
// and one stroke for every inflation stage.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/fx/animator.h"
#include "engine/render/sprite_renderer.h"
#include "engine/time/clock.h"
#include "shell/game_manager.h"
#include "tests/support/fresh_run.h"
#include "shell/sound_manager.h"
#include "tests/levels/castle_play.h"

using namespace rt;

namespace {
struct CastleTest : ::testing::Test {
    void SetUp() override {
        d.LoadScene(CastlePlay::kScene);
        level = play.level();
        ASSERT_NE(level, nullptr);
    }
    GameObject* Zip() const { return level->zip.get(); }
    static bool ZipHeard() {
        AudioSource* loop = SoundManager::instance->loopSource.get();
        return loop && loop->isPlaying() && loop->clip.name == "zip";
    }
    static bool Shown(const ObjectRef& o) { return o && o->activeSelf(); }
    void ToPumping() {
        ASSERT_TRUE(play.OpenBag());
        ASSERT_TRUE(play.TapCastleOut());
    }
    FreshRunState fresh;
    Driver d;
    CastlePlay play{d};
    CastleInflationScript* level = nullptr;
};
}  // namespace

TEST_F(CastleTest, TheZipSlidesOnlyAlongTheBagAndGoesBackWhenLetGoEarly) {
    ASSERT_TRUE(play.WaitForZip());
    Vec3 rest = Zip()->position();
    EXPECT_TRUE(Shown(level->zipIndicator1));
    Vec2 from = CastlePlay::Middle(Zip());
    d.PointerDown(from);
    EXPECT_TRUE(level->selectedItem == level->zip);
    EXPECT_FALSE(level->stop);
    EXPECT_FALSE(Shown(level->zipIndicator1));
    EXPECT_TRUE(Shown(level->zipIndicator));
    // Up, down and to the right: y never changes and x stays within the range.
    for (Vec2 to : {from + Vec2{-1.5f, 2}, from + Vec2{-2, -3}, from + Vec2{4, 0}}) {
        d.PointerMove(to);
        EXPECT_FLOAT_EQ(Zip()->position().y, rest.y);
        EXPECT_GE(Zip()->position().x, level->minX);
        EXPECT_LE(Zip()->position().x, level->maxX);
    }
    EXPECT_FLOAT_EQ(Zip()->position().x, level->maxX);
    d.PointerMove(from + Vec2{-2, 0});
    d.PointerMove(from + Vec2{-2.5f, 0});
    EXPECT_TRUE(ZipHeard());
    d.PointerUp();
    d.Step();
    EXPECT_EQ(Zip()->position(), rest);
    EXPECT_TRUE(Shown(level->zipIndicator1));
    EXPECT_FALSE(Shown(level->zipIndicator));
    EXPECT_FALSE(ZipHeard());
    EXPECT_TRUE(level->useZip);
    // It can be taken again, and pulled to the end it opens the bag.
    ASSERT_TRUE(play.OpenBag());
    EXPECT_FALSE(level->useZip);
    EXPECT_FLOAT_EQ(Zip()->position().x, level->minX);
    EXPECT_TRUE(level->zipLockBagFront->GetComponent<Animator>()->enabled());
    EXPECT_TRUE(Shown(level->castleIndicator));
}

TEST_F(CastleTest, TheZipIsHeardWhileItMovesAndStopsWhenHeldStill) {
    ASSERT_TRUE(play.WaitForZip());
    Vec2 from = CastlePlay::Middle(Zip());
    d.PointerDown(from);
    d.Step(5);  // pressed and held without moving: no sound
    EXPECT_FALSE(level->startTool);
    EXPECT_FALSE(ZipHeard());
    for (int i = 1; i <= 5; ++i) d.PointerMove(from - Vec2{0.1f * i, 0});
    EXPECT_TRUE(level->startTool);
    EXPECT_TRUE(ZipHeard());
    d.Step(2);  // held still
    EXPECT_FALSE(ZipHeard());
    for (int i = 6; i <= 9; ++i) d.PointerMove(from - Vec2{0.1f * i, 0});
    EXPECT_TRUE(ZipHeard());
    d.PointerUp();
}

TEST_F(CastleTest, WhilePausedNoPressIsHandled) {
    ASSERT_TRUE(play.WaitForZip());
    GameManager::gamePaused = true;
    Time::timeScale = 0;
    d.PointerDown(CastlePlay::Middle(Zip()));
    d.PointerMove(CastlePlay::Middle(Zip()) - Vec2{2, 0});
    EXPECT_FALSE(level->selectedItem);
    d.PointerUp();
    GameManager::gamePaused = false;
    Time::timeScale = 1;
}

TEST_F(CastleTest, TapsWhileASequenceRunsDoNothingAndEveryStageTakesOneStroke) {
    ASSERT_TRUE(play.OpenBag());
    d.Tap(CastlePlay::Middle(level->castle.get()));
    EXPECT_TRUE(level->stop);
    // A second tap on the rising castle starts nothing new.
    d.Tap(CastlePlay::Middle(level->castle.get()));
    ASSERT_TRUE(d.Until([&] { return level->inflateCastle && !level->stop; }, 8));
    EXPECT_EQ(level->castle->parent(), nullptr);
    EXPECT_FLOAT_EQ(level->castle->position().y, CastleInflationScript::kCastleGroundY);
    EXPECT_FLOAT_EQ(level->pump->position().x, CastleInflationScript::kPumpX);
    EXPECT_TRUE(Shown(level->pumpRodIndicator));

    auto* sprite = level->castle->GetComponent<SpriteRenderer>();
    const size_t strokes = level->castleSprite.size();
    ASSERT_EQ(strokes, 4u);
    for (size_t k = 1; k <= strokes; ++k) {
        SCOPED_TRACE("stroke " + std::to_string(k));
        Vec2 rod = CastlePlay::Middle(level->pumpRod.get());
        d.Tap(rod);
        EXPECT_TRUE(level->stop);
        EXPECT_FALSE(Shown(level->pumpRodIndicator));
        // A stroke during the stroke: the rod is on its way down and up, nothing more happens.
        d.Seconds(0.3f);
        d.Tap(rod);
        ASSERT_TRUE(d.Until([&] { return level->castleSprite.size() == strokes - k; }, 2));
        EXPECT_EQ(sprite->sprite.path, "castle/castle-stage-" + std::to_string(k) + ".svg");
        d.Seconds(0.2f);
        d.Tap(CastlePlay::Middle(level->pumpRod.get()));
        EXPECT_EQ(level->castleSprite.size(), strokes - k);
        if (k < strokes) {
            ASSERT_TRUE(d.Until([&] { return !level->stop; }, 2));
            EXPECT_FLOAT_EQ(level->pumpRod->localPosition().y, CastleInflationScript::kRodUpY);
            EXPECT_TRUE(Shown(level->pumpRodIndicator));
        }
    }
    // The last stroke ends the level: the pump leaves and the next button comes.
    ASSERT_TRUE(d.Until([&] { return level->pump->position().x == CastleInflationScript::kPumpGoneX; }, 3));
    EXPECT_FALSE(level->inflateCastle);
    EXPECT_TRUE(play.WaitForNextButton());
}

TEST_F(CastleTest, EveryThingToTouchIsAtLeast140CanvasUnitsEachWay) {
    // At the usual camera a world unit is 100 canvas units.
    for (const ObjectRef* o : {&level->zip, &level->castle, &level->pumpRod}) {
        SCOPED_TRACE((*o)->name);
        Vec2 size = ColliderBounds(o->get()).Size();
        EXPECT_GE(size.x, 1.4f);
        EXPECT_GE(size.y, 1.4f);
    }
}
