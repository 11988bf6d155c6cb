// The factory rescue level's own rules: driving the truck to its limits, the rocks, the order in
// which the hook takes trees, and what puts the fire out.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/fx/animator.h"
#include "engine/fx/particle_system.h"
#include "engine/ui/input_widgets.h"
#include "engine/input/virtual_input.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "shell/camera_controller_independent_script.h"
#include "shell/game_manager.h"
#include "shell/sound_manager.h"
#include "tests/levels/factory_play.h"
#include "tests/support/fresh_run.h"

using namespace rt;

namespace {
struct FactoryTest : ::testing::Test {
    void SetUp() override {
        d.LoadScene(FactoryPlay::kScene);
        level = play.level();
        ASSERT_NE(level, nullptr);
    }
    GameObject* Truck() const { return level->truck.get(); }
    float EnginePitch() const { return Truck()->GetComponent<AudioSource>()->pitch; }
    void ToTheHose() {
        ASSERT_TRUE(play.WaitForDriving());
        ASSERT_TRUE(play.SmashRocks());
        ASSERT_TRUE(play.WaitForCrane());
        ASSERT_TRUE(play.LiftTrees());
        ASSERT_TRUE(play.WaitForHose());
    }
    FreshRunState fresh;
    Driver d;
    FactoryPlay play{d};
    FactoryRescueScript* level = nullptr;
};
}  // namespace

TEST_F(FactoryTest, ALimitStopsTheTruckUntilARaceButtonIsPressedAgain) {
    ASSERT_TRUE(play.WaitForDriving());
    EXPECT_FLOAT_EQ(Truck()->position().x, -9);
    d.PressWidget(FactoryPlay::kRaceLeft);
    d.Step(10);
    // 0.1 more speed on every frame, and a rising engine.
    EXPECT_NEAR(level->speed, 1.0f, 0.11f);
    EXPECT_GT(EnginePitch(), 1.5f);
    EXPECT_FLOAT_EQ(Truck()->localScale().x, -1);  // faces left
    ASSERT_TRUE(d.Until([&] { return Truck()->position().x == level->minX; }, 5));
    d.Step(2);
    EXPECT_FALSE(level->raceDown);
    EXPECT_TRUE(World::FindPath(FactoryPlay::kRaceLeft)->GetComponent<ArrowButton>()->held());
    d.Seconds(0.5f);
    EXPECT_FLOAT_EQ(Truck()->position().x, level->minX);
    EXPECT_FLOAT_EQ(level->speed, 0);
    EXPECT_FLOAT_EQ(EnginePitch(), 1);
    d.ReleaseWidget();
    EXPECT_FLOAT_EQ(Truck()->localScale().x, -1);  // still facing left

    // Pressed again toward the limit: it stays.
    d.PressWidget(FactoryPlay::kRaceLeft);
    d.Seconds(0.5f);
    EXPECT_FLOAT_EQ(Truck()->position().x, level->minX);
    EXPECT_FALSE(level->raceDown);
    d.ReleaseWidget();

    // The other way it drives off again, and stops at once on release.
    d.PressWidget(FactoryPlay::kRaceRight);
    d.Seconds(0.5f);
    EXPECT_GT(Truck()->position().x, level->minX + 0.5f);
    EXPECT_FLOAT_EQ(Truck()->localScale().x, 1);
    d.ReleaseWidget();
    float x = Truck()->position().x;
    d.Seconds(0.5f);
    EXPECT_FLOAT_EQ(level->speed, 0);
    EXPECT_FLOAT_EQ(EnginePitch(), 1);
    EXPECT_NEAR(Truck()->position().x, x, 1e-3f);
}

TEST_F(FactoryTest, RocksGoInAnyOrderAndOnlyTheLastEndsTheTask) {
    ASSERT_TRUE(play.WaitForDriving());
    ObjectRef r1 = World::FindPath("Rocks/Rock1"), r2 = World::FindPath("Rocks/Rock2"),
              r3 = World::FindPath("Rocks/Rock3");
    level->DestroyRocks(r3);
    level->DestroyRocks(r3);  // reported twice
    level->DestroyRocks(World::FindPath("Factory"));  // not a rock
    level->DestroyRocks(r1);
    EXPECT_TRUE(level->gameStart);
    EXPECT_TRUE(level->moveTruck);
    EXPECT_EQ(level->rocksToDestroy.size(), 1u);
    level->DestroyRocks(r2);
    EXPECT_FALSE(level->gameStart);
    EXPECT_FALSE(level->moveTruck);
    EXPECT_FLOAT_EQ(Truck()->localScale().x, 1);
    // The race buttons go down, the truck drives off the view to the right and is put away (it
    // waits nowhere in the play area), and the cheer text follows.
    GameObject* cam = World::FindPath("Main Camera");
    float viewRight = cam->position().x + cam->GetComponent<Camera>()->HalfWidth();
    ASSERT_TRUE(d.Until([&] { return !Truck()->activeSelf(); }, 3));
    float left = 1e9f;
    for (SpriteRenderer* s : Truck()->GetComponentsInChildren<SpriteRenderer>(true)) left = std::min(left, s->WorldBounds().min.x);
    EXPECT_GT(left, viewRight);
    EXPECT_GE(Truck()->position().x, 20);
    d.Step();
    EXPECT_FLOAT_EQ(World::FindPath(FactoryPlay::kRaceLeft)->localPosition().y, -529);
    EXPECT_FALSE(Truck()->GetComponent<AudioSource>()->isPlaying());
    d.Seconds(0.6f);
    EXPECT_FLOAT_EQ(World::FindPath("Canvas/TaskTexts/CheerTextObject")->localScale().x, 1);
    EXPECT_EQ(level->taskCount, 0);
}

TEST_F(FactoryTest, WhenTwoTreesTouchTheHookTheEarlierInTheListGoesFirst) {
    ASSERT_TRUE(play.WaitForDriving());
    ASSERT_TRUE(play.SmashRocks());
    ASSERT_TRUE(play.WaitForCrane());
    GameObject* first = World::FindPath("Trees/FallenTree1");
    GameObject* third = World::FindPath("Trees/FallenTree3");
    // Both under the hook in the same frame: the third laid on the first, tops level.
    Bounds b1 = ColliderBounds(first), b3 = ColliderBounds(third);
    third->SetPosition(third->position() + Vec3(b1.Center().x - b3.Center().x, b1.max.y - b3.max.y, 0));
    GameObject* crane = level->crane.get();
    GameObject* hook = crane->GetChild(0);
    float target = ColliderBounds(first).Center().x;
    d.PressWidget(FactoryPlay::kLeft);
    ASSERT_TRUE(d.Until([&] { return crane->position().x <= target + 0.1f; }, 10));
    d.ReleaseWidget();
    d.PressWidget(FactoryPlay::kDown);
    ASSERT_TRUE(d.Until([&] { return !level->moveCrane; }, 10));
    d.ReleaseWidget();
    EXPECT_TRUE(BoundsOverlap(hook, first));
    EXPECT_TRUE(BoundsOverlap(hook, third));
    EXPECT_FALSE(World::FindPath("Trees/FallenTree1/Marker")->activeSelf());  // markers hidden
    ASSERT_TRUE(d.Until([&] { return first->parent() == hook; }, 3));
    EXPECT_EQ(third->parent(), World::FindPath("Trees"));
    EXPECT_EQ(first->GetComponent<SpriteRenderer>()->order, 19);
    ASSERT_TRUE(d.Until([&] { return level->moveCrane; }, 5));
    EXPECT_FALSE(first->activeSelf());
    EXPECT_TRUE(third->activeSelf());
    ASSERT_EQ(level->fallenTrees.size(), 2u);
    EXPECT_TRUE(level->fallenTrees[0] == ObjectRef(World::FindPath("Trees/FallenTree2")));
    EXPECT_TRUE(level->fallenTrees[1] == ObjectRef(third));
    EXPECT_FLOAT_EQ(crane->position().y, 6);
    EXPECT_TRUE(World::FindPath("Trees/FallenTree3/Marker")->activeSelf());
}

TEST_F(FactoryTest, TheArrowToPressNextPulsesAndTheHookTakesATreeOnlyWhenLoweredOntoIt) {
    ASSERT_TRUE(play.WaitForDriving());
    ASSERT_TRUE(play.SmashRocks());
    ASSERT_TRUE(play.WaitForCrane());
    auto pulsing = [](const char* path) { return World::FindPath(path)->GetComponent<Animator>()->enabled(); };
    auto onlyPulsing = [&](const char* path) {
        for (const char* b : {FactoryPlay::kLeft, FactoryPlay::kRight, FactoryPlay::kUp, FactoryPlay::kDown})
            if (pulsing(b) != (b == path)) return false;
        return true;
    };
    GameObject* crane = level->crane.get();
    GameObject* second = World::FindPath("Trees/FallenTree2");
    // The crane waits left of the nearest tree: the right arrow pulses, and stops while held.
    ASSERT_LT(crane->position().x, ColliderBounds(second).min.x);
    d.Step();
    EXPECT_TRUE(onlyPulsing(FactoryPlay::kRight));
    d.PressWidget(FactoryPlay::kRight);
    EXPECT_TRUE(onlyPulsing(nullptr));
    EXPECT_FLOAT_EQ(World::FindPath(FactoryPlay::kRight)->localScale().x, 0.95f);
    // At its resting height the hook passes over every tree without taking one.
    float pastAll = 0;
    for (const ObjectRef& t : level->fallenTrees) pastAll = std::max(pastAll, ColliderBounds(t.get()).max.x + 1);
    ASSERT_TRUE(d.Until([&] { return crane->position().x >= pastAll; }, 15));
    EXPECT_TRUE(level->moveCrane);
    EXPECT_EQ(level->fallenTrees.size(), 3u);
    d.ReleaseWidget();
    EXPECT_FLOAT_EQ(World::FindPath(FactoryPlay::kRight)->localScale().x, 1);
    // Back over the middle of a tree, the down arrow pulses; lowered onto the tree, the hook takes it.
    d.Step();
    EXPECT_TRUE(onlyPulsing(FactoryPlay::kLeft));
    GameObject* third = World::FindPath("Trees/FallenTree3");
    float middle = ColliderBounds(third).Center().x;
    d.PressWidget(FactoryPlay::kLeft);
    ASSERT_TRUE(d.Until([&] { return crane->position().x <= middle; }, 10));
    d.ReleaseWidget();
    d.Step();
    EXPECT_TRUE(onlyPulsing(FactoryPlay::kDown));
    EXPECT_EQ(level->fallenTrees.size(), 3u);
    d.PressWidget(FactoryPlay::kDown);
    ASSERT_TRUE(d.Until([&] { return !level->moveCrane; }, 10));
    d.ReleaseWidget();
    EXPECT_LT(crane->position().y, 6 - 0.5f);
    EXPECT_TRUE(onlyPulsing(nullptr));
    ASSERT_TRUE(d.Until([&] { return level->fallenTrees.size() == 2u; }, 5));
    EXPECT_FALSE(third->activeSelf());
}

TEST_F(FactoryTest, TheHoseHeldStillOrBesideTheFireDoesNotShrinkIt) {
    ToTheHose();
    GameObject* hose = level->hose.get();
    GameObject* fire = level->fire.get();
    EXPECT_FLOAT_EQ(fire->localScale().x, 1);
    // A big enough place to take it: 140 canvas units (1.4 world units) or more both ways.
    Vec2 pick = ColliderBounds(hose).Size();
    EXPECT_GE(std::min(pick.x, pick.y), 1.4f);
    Vec3 rest = hose->position();
    Vec2 spot = fire->position().xy() + Vec2{2.0f, 0.6f};
    d.PointerDown(rest.xy());
    ASSERT_TRUE(level->selectedItem == level->hose);
    EXPECT_TRUE(World::FindPath("Hints/FireIndicator")->activeSelf());
    EXPECT_TRUE(level->waterPS->GetComponent<ParticleSystem>()->isPlaying());
    EXPECT_TRUE(CameraControllerIndependentScript::stop);
    d.PointerMove(spot);
    d.Step(2);  // the frame after a move still counts it
    float s = fire->localScale().x;
    d.Seconds(2);  // held still over the fire
    EXPECT_FLOAT_EQ(fire->localScale().x, s);
    Vec2 beside{8, -3};
    for (int i = 0; i < 120; ++i) d.PointerMove(beside + Vec2{(i % 2) ? 0.2f : -0.2f, 0});
    EXPECT_FLOAT_EQ(fire->localScale().x, s);
    for (int i = 0; i < 20; ++i) d.PointerMove(spot + Vec2{(i % 2) ? 0.2f : -0.2f, 0});
    float smaller = fire->localScale().x;
    EXPECT_LT(smaller, s - 0.05f);

    // Let go: back to its place, water and its sound off, the fire keeps its size.
    d.PointerUp();
    EXPECT_EQ(hose->position(), rest);
    EXPECT_FALSE(level->selectedItem);
    EXPECT_FALSE(level->stop);
    EXPECT_FALSE(level->waterPS->GetComponent<ParticleSystem>()->isPlaying());
    EXPECT_FALSE(World::FindPath("pipe/Water/Jet")->activeSelf());
    EXPECT_FALSE(SoundManager::instance->loopSource->isPlaying());
    EXPECT_FALSE(World::FindPath("Hints/FireIndicator")->activeSelf());
    EXPECT_FALSE(CameraControllerIndependentScript::stop);
    d.Seconds(1);
    EXPECT_FLOAT_EQ(fire->localScale().x, smaller);
}

TEST_F(FactoryTest, AHundredShrinksPutTheFireOutAndLaterPressesAreIgnored) {
    ToTheHose();
    GameObject* hose = level->hose.get();
    GameObject* fire = level->fire.get();
    Vec2 spot = fire->position().xy() + Vec2{2.0f, 0.6f};
    d.PointerDown(hose->position().xy());
    int shrinks = 0;
    bool shrankLastFrame = false;
    float last = fire->localScale().x;
    for (int i = 0; i < 600 && level->selectedItem; ++i) {
        d.PointerMove(spot + Vec2{(i % 2) ? 0.2f : -0.2f, 0});
        float now = fire->localScale().x;
        bool shrank = now < last;
        if (shrank) ++shrinks;
        // At most one shrink of 0.01 in a frame, and never on two frames running.
        if (now > 0) {
            EXPECT_NEAR(last - now, shrank ? 0.01f : 0.0f, 1e-5f);
        }
        EXPECT_FALSE(shrank && shrankLastFrame) << "frame " << i;
        shrankLastFrame = shrank;
        last = now;
    }
    EXPECT_EQ(shrinks, 100);
    EXPECT_FLOAT_EQ(fire->localScale().x, 0);
    EXPECT_FALSE(level->selectedItem);
    EXPECT_TRUE(level->stop);
    EXPECT_FALSE(fire->GetComponent<AudioSource>()->isPlaying());
    EXPECT_FALSE(level->waterPS->GetComponent<ParticleSystem>()->isPlaying());
    d.PointerUp();
    // The hose leaves; presses on its old place or anywhere do nothing.
    ASSERT_TRUE(d.Until([&] { return hose->position().x == 20; }, 2));
    d.Tap(spot);
    d.Tap({2, -4.3f});
    EXPECT_FALSE(level->selectedItem);
    EXPECT_EQ(level->taskCount, 2);
}

TEST_F(FactoryTest, WhileTheSettingsPopupIsOpenTheHoseCannotBeTaken) {
    ToTheHose();
    Vec2 hose = level->hose->position().xy();
    d.TapWidget("Settings/SettingButton");
    ASSERT_TRUE(GameManager::gamePaused);
    d.PointerDown(hose);
    EXPECT_FALSE(level->selectedItem);
    d.PointerUp();
    d.TapWidget("Settings/Popup/Panel/CrossButton");
    ASSERT_FALSE(GameManager::gamePaused);
    d.PointerDown(hose);
    EXPECT_TRUE(level->selectedItem == level->hose);
    d.PointerUp();
}

TEST_F(FactoryTest, TheCameraKeepsTheDrivenTruckInViewUnlessTheSceneSaysNo) {
    ASSERT_TRUE(play.WaitForDriving());
    GameObject* cam = World::FindPath("Main Camera");
    float half = cam->GetComponent<Camera>()->HalfWidth();
    float start = cam->position().x;
    // Without following, the truck may leave the view (here it drives left and stops at the limit).
    level->followMachine = false;
    d.PressWidget(FactoryPlay::kRaceLeft);
    d.Seconds(2);
    d.ReleaseWidget();
    EXPECT_FLOAT_EQ(cam->position().x, start);
    // Following, the whole truck stays in view at full speed, the camera easing after it.
    level->followMachine = true;
    d.PressWidget(FactoryPlay::kRaceRight);
    for (int i = 0; i < 150; ++i) {
        d.Step();
        float right = 0;
        for (SpriteRenderer* s : Truck()->GetComponentsInChildren<SpriteRenderer>()) right = std::max(right, s->WorldBounds().max.x);
        EXPECT_LE(right, cam->position().x + half) << i;
    }
    d.ReleaseWidget();
    EXPECT_GT(cam->position().x, start + 0.5f);
}

TEST_F(FactoryTest, AReleaseWhileTheCameraControllerWasOffDoesNotStopTheCameraFollowingTheCrane) {
    ASSERT_TRUE(play.WaitForDriving());
    ASSERT_TRUE(play.SmashRocks());
    ASSERT_TRUE(play.WaitForCrane());
    auto* cc = CameraControllerIndependentScript::instance.get();
    // The child starts to drag the view, the level switches the controller off (as for a lift),
    // and the finger is lifted meanwhile.
    d.ScreenDown({static_cast<float>(Screen::width) / 2, 60});
    ASSERT_TRUE(cc->onTouchMove);
    cc->SetEnabled(false);
    d.ScreenUp();
    cc->SetEnabled(true);
    GameObject* cam = World::FindPath("Main Camera");
    float half = cam->GetComponent<Camera>()->HalfWidth();
    d.PressWidget(FactoryPlay::kRight);
    for (int i = 0; i < 240 && level->moveCrane; ++i) {
        d.Step();
        EXPECT_LE(level->crane->position().x, cam->position().x + half - 1) << i;
    }
    d.ReleaseWidget();
}
