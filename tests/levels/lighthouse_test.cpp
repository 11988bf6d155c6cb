// The lighthouse level's own rules: which tree the hook takes, the crane while paused, the
// movement record that makes a rub count (every second frame of steady movement, nothing while
// still or pressed against the end of the range), the loop sound of the rubbing tools, the
// release rules of the cement tool and the brush, the sockets and wires of the lamp, and the
// current counter.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/fx/animator.h"
#include "engine/render/camera.h"
#include "engine/render/text_label.h"
#include "shell/camera_controller_independent_script.h"
#include "shell/sound_manager.h"
#include "engine/scene/world.h"
#include "engine/time/clock.h"
#include "shell/game_manager.h"
#include "tests/levels/lighthouse_play.h"
#include "tests/support/fresh_run.h"

using namespace rt;

namespace {
struct LighthouseTest : ::testing::Test {
    void SetUp() override {
        d.LoadScene(LighthousePlay::kScene);
        level = play.level();
        ASSERT_NE(level, nullptr);
        ASSERT_TRUE(play.WaitForSteering());
    }
    // Plays on to the cracks, the tool loaded and put down on the first crack.
    void ToTheFirstCrack() {
        ASSERT_TRUE(play.LiftTrees());
        ASSERT_TRUE(play.MakeCement());
        ASSERT_TRUE(d.Until([&] { return level->useCementTool && !level->stop; }, 40));
        play.DragOnto(play.Tool(), play.ToolBlade(), level->cementBucket.get());
        ASSERT_TRUE(d.Until([&] { return level->applyCement && !level->stop; }, 20));
        play.DragOnto(play.Tool(), play.ToolBlade(), level->crackArea.front().get());
        ASSERT_TRUE(d.Until([&] { return level->moveTool && !level->stop; }, 20));
    }
    // Plays on to the painting, the brush ready.
    void ToThePainting() {
        ASSERT_TRUE(play.LiftTrees());
        ASSERT_TRUE(play.MakeCement());
        ASSERT_TRUE(d.Until([&] { return level->useCementTool; }, 40));
        ASSERT_TRUE(play.FillCracks());
        ASSERT_TRUE(d.Until([&] { return level->usePaintTool && !level->stop; }, 40));
    }
    // Plays on to the new lights of the lamp popup, the first one ready.
    void ToTheNewLights() {
        ASSERT_NO_FATAL_FAILURE(ToThePainting());
        ASSERT_TRUE(play.PaintCracks());
        ASSERT_TRUE(play.PlaceParts());
        ASSERT_TRUE(d.Until([&] { return level->tapLight && !level->stop; }, 40));
        d.Tap(LighthousePlay::Centre(level->lightObject.get()));
        ASSERT_TRUE(d.Until([&] { return level->dragCover && level->removeCover && !level->stop; }, 10));
        d.Tap(LighthousePlay::Centre(level->lightCover.get()));
        ASSERT_TRUE(d.Until([&] { return level->tapBrokenLights && !level->stop; }, 10));
        while (!level->brokenLight.empty()) {
            size_t before = level->brokenLight.size();
            d.Tap(LighthousePlay::Centre(level->brokenLight.front().get()));
            ASSERT_TRUE(d.Until([&] { return level->brokenLight.size() < before && !level->stop; }, 10));
        }
        ASSERT_TRUE(d.Until([&] { return level->dragLights && !level->stop; }, 10));
    }
    // Plays on to the wires, both waiting to be plugged in.
    void ToTheWires() {
        ASSERT_NO_FATAL_FAILURE(ToTheNewLights());
        while (!level->newLight.empty()) {
            ASSERT_TRUE(play.WaitForHands());
            size_t before = level->newLight.size();
            play.FitLightInto(level->lightArea.front().get());
            ASSERT_TRUE(d.Until([&] { return level->newLight.size() < before; }, 10));
        }
        ASSERT_TRUE(d.Until([&] { return level->dragWire && !level->stop; }, 10));
    }
    void PlugIn(size_t wire) {
        play.DragPartOnto(level->wires[wire].get(), level->wires[wire]->GetChild(0), level->wirePoints[wire].get());
    }
    static void ExpectAt(const GameObject* o, const GameObject* place) {
        EXPECT_NEAR(o->position().x, place->position().x, 1e-4f) << o->name;
        EXPECT_NEAR(o->position().y, place->position().y, 1e-4f) << o->name;
    }
    std::string Count() const { return level->numberText->GetComponent<TextLabel>()->text; }

    FreshRunState fresh;
    Driver d;
    LighthousePlay play{d};
    LightHouseScript* level = nullptr;
};
}  // namespace

TEST_F(LighthouseTest, AHookOverTwoTreesTakesTheOneEarlierInTheList) {
    ObjectRef first = level->fallenTrees[0], second = level->fallenTrees[1];
    second->SetPosition(first->position() + Vec3(0.3f, 0, 0));
    ASSERT_TRUE(play.SteerOnto(first.get()));
    ASSERT_TRUE(d.Until([&] { return level->moveCrane; }, 10));
    EXPECT_FALSE(first->activeSelf());
    EXPECT_TRUE(second->activeSelf());
    EXPECT_EQ(level->fallenTrees.front(), second);
}

TEST_F(LighthouseTest, WhilePausedTheCraneNeitherMovesNorHooksATree) {
    GameManager::gamePaused = true;
    Time::timeScale = 0;
    GameObject* tree = level->fallenTrees[0].get();
    Vec2 hook = LighthousePlay::Centre(play.Hook());
    tree->SetPosition(Vec3(hook.x, hook.y, 0));
    Vec3 at = level->crane->position();
    d.PressWidget(LighthousePlay::kRight);
    d.Step(20);
    EXPECT_TRUE(level->moveCrane);
    EXPECT_EQ(level->crane->position(), at);
    d.ReleaseWidget();
    GameManager::gamePaused = false;
    Time::timeScale = 1;
    d.Step(2);
    EXPECT_FALSE(level->moveCrane);  // the tree under the hook is taken at once
}

namespace {
// Pointer moves after pressing the tool on its crack, from the top of its range.
struct RubCase {
    const char* name;
    float stepPerFrame;  // pointer movement each frame (negative: down)
    int frames;
    float alpha;         // the patch's alpha after them
};
const RubCase kRubCases[] = {
    {"HeldStill", 0, 60, 0},
    {"PressedAgainstTheTop", 0.05f, 60, 0},  // the tool is at the top: only the pointer moves
    {"SteadyDown", -0.02f, 40, 0.20f},       // a fresh record on every other frame
    {"SlowerThanTheSoundThreshold", -0.005f, 40, 0.20f},
};
struct LighthouseRub : LighthouseTest, ::testing::WithParamInterface<RubCase> {};
}  // namespace

TEST_P(LighthouseRub, OnlySteadyMovementWithinTheRangeFillsTheCrack) {
    ToTheFirstCrack();
    const RubCase& c = GetParam();
    ObjectRef crack = level->crackArea.front();
    Vec2 grip = LighthousePlay::At(play.Tool());
    d.PointerDown(grip);
    for (int f = 1; f <= c.frames; ++f) d.PointerMove({grip.x, grip.y + c.stepPerFrame * f});
    EXPECT_NEAR(play.PatchAlpha(crack), c.alpha, 1e-4f);
    EXPECT_EQ(play.Tool()->position().x, grip.x);  // the tool keeps to its crack
    EXPECT_GE(play.Tool()->position().y, level->cementToolMinY[0]);
    EXPECT_LE(play.Tool()->position().y, level->cementToolMaxY[0]);
    d.PointerUp();
}

INSTANTIATE_TEST_SUITE_P(Cases, LighthouseRub, ::testing::ValuesIn(kRubCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LighthouseTest, ACrackIsFilledByTheHundredthCountedRubAndTheNextNeedsTheBucketAgain) {
    ToTheFirstCrack();
    ObjectRef crack = level->crackArea.front();
    int counted = 0;
    ASSERT_TRUE(play.Rub([&] {
        counted = static_cast<int>(std::lround(play.PatchAlpha(crack) / LightHouseScript::kRubAlpha));
        return counted >= 99;
    }, 10));
    EXPECT_TRUE(level->moveTool);
    EXPECT_EQ(level->crackArea.size(), 3u);
    ASSERT_TRUE(play.Rub([&] { return !level->moveTool; }, 2));
    EXPECT_FLOAT_EQ(play.PatchAlpha(crack), 1);
    ASSERT_TRUE(d.Until([&] { return !level->stop; }, 10));
    EXPECT_EQ(level->crackArea.size(), 2u);
    EXPECT_FALSE(level->applyCement);
    EXPECT_EQ(play.Tool()->GetChild(0)->localScale().x, 0);  // the dab is used up, never turned inside out
}

TEST_F(LighthouseTest, TheRubbingSoundLoopsWhileTheToolMovesAndStopsWhenItIsHeldStill) {
    ToTheFirstCrack();
    Vec2 grip = LighthousePlay::At(play.Tool());
    d.PointerDown(grip);
    for (int f = 1; f <= 6; ++f) d.PointerMove({grip.x, grip.y - 0.05f * f});
    EXPECT_TRUE(SoundManager::instance->loopSource->isPlaying());
    for (int f = 0; f < 3; ++f) d.PointerMove({grip.x, grip.y - 0.3f});
    EXPECT_FALSE(SoundManager::instance->loopSource->isPlaying());
    for (int f = 1; f <= 4; ++f) d.PointerMove({grip.x, grip.y - 0.3f + 0.05f * f});
    EXPECT_TRUE(SoundManager::instance->loopSource->isPlaying());
    // A release stops it, and the next rub starts it again straight away.
    d.PointerUp();
    EXPECT_FALSE(SoundManager::instance->loopSource->isPlaying());
    grip = LighthousePlay::At(play.Tool());
    d.PointerDown(grip);
    for (int f = 1; f <= 4; ++f) d.PointerMove({grip.x, grip.y - 0.05f * f});
    EXPECT_TRUE(SoundManager::instance->loopSource->isPlaying());
    d.PointerUp();
}

TEST_F(LighthouseTest, TheLoadedToolDroppedOnNoCrackGoesBackAndTheCrackHintsHide) {
    ASSERT_TRUE(play.LiftTrees());
    ASSERT_TRUE(play.MakeCement());
    ASSERT_TRUE(d.Until([&] { return level->useCementTool && !level->stop; }, 40));
    GameObject* bucketHint = level->cementBucket->GetChild(1);
    // Unloaded, let go short of the bucket: back, and the bucket's hint is hidden.
    Vec3 rest = play.Tool()->position();
    d.Drag(LighthousePlay::At(play.Tool()), LighthousePlay::At(play.Tool()) + Vec2{0, 2.5f});
    EXPECT_EQ(play.Tool()->position(), rest);
    EXPECT_FALSE(bucketHint->activeSelf());
    EXPECT_FALSE(level->stop);
    // Loaded: pressed, the crack hints show; let go on the sky, they hide and the tool is back.
    play.DragOnto(play.Tool(), play.ToolBlade(), level->cementBucket.get());
    ASSERT_TRUE(d.Until([&] { return level->applyCement && !level->stop; }, 20));
    rest = play.Tool()->position();
    d.PointerDown(LighthousePlay::At(play.Tool()));
    for (const ObjectRef& crack : level->crackArea) EXPECT_TRUE(crack->GetChild(1)->activeSelf());
    d.PointerMove(LighthousePlay::At(play.Tool()) + Vec2{0, 3.5f});
    d.PointerUp();
    EXPECT_EQ(play.Tool()->position(), rest);
    for (const ObjectRef& crack : level->crackArea) EXPECT_FALSE(crack->GetChild(1)->activeSelf());
    EXPECT_TRUE(level->applyCement);
    EXPECT_FALSE(level->moveTool);
    EXPECT_FALSE(level->stop);
}

TEST_F(LighthouseTest, WhilePausedARubbingToolKeepsItsSoundAndFillsNothing) {
    ToTheFirstCrack();
    ObjectRef crack = level->crackArea.front();
    Vec2 grip = LighthousePlay::At(play.Tool());
    d.PointerDown(grip);
    for (int f = 1; f <= 6; ++f) d.PointerMove({grip.x, grip.y - 0.05f * f});
    ASSERT_TRUE(SoundManager::instance->loopSource->isPlaying());
    float alpha = play.PatchAlpha(crack);
    GameManager::gamePaused = true;
    Time::timeScale = 0;
    for (int f = 1; f <= 20; ++f) d.PointerMove({grip.x, grip.y - 0.3f - 0.02f * f});
    EXPECT_TRUE(SoundManager::instance->loopSource->isPlaying());
    EXPECT_EQ(play.PatchAlpha(crack), alpha);
    GameManager::gamePaused = false;
    Time::timeScale = 1;
    d.PointerUp();
}

TEST_F(LighthouseTest, EveryThingToTouchIsAtLeast140CanvasUnitsEachWay) {
    // At the usual camera a world unit is 100 canvas units. (The popups open for their own tasks.)
    level->cementMakingPopUp->SetActive(true);
    level->lightRepairPopUp->SetActive(true);
    std::vector<ObjectRef> touched = {level->shovel, level->waterCan, level->cementTool, level->paintTool,
                                      level->lightObject, level->lightCover};
    for (const auto* list : {&level->itemsToPutOn, &level->brokenLight, &level->newLight, &level->wires})
        touched.insert(touched.end(), list->begin(), list->end());
    for (const ObjectRef& o : touched) {
        SCOPED_TRACE(o->name);
        Vec2 size = ColliderBounds(o.get()).Size();
        EXPECT_GE(size.x, 1.4f);
        EXPECT_GE(size.y, 1.4f);
    }
}

TEST_F(LighthouseTest, WhatWaitsForALaterTaskIsOutOfViewWhereverTheCraneTakesTheView) {
    auto* cc = World::FindPath("Main Camera")->GetComponent<CameraControllerIndependentScript>();
    float half = World::FindPath("Main Camera")->GetComponent<Camera>()->HalfWidth();
    float left = cc->minimum_CameraX - half, right = cc->maximum_CameraX + half;
    std::vector<ObjectRef> waiting = {level->cementBucket, level->cementTool, level->paintBucket, level->paintTool};
    waiting.insert(waiting.end(), level->itemsToPutOn.begin(), level->itemsToPutOn.end());
    for (const ObjectRef& o : waiting) {
        Bounds b = LevelScript::SpriteBounds(o.get());
        ASSERT_TRUE(b.valid) << o->name;
        EXPECT_TRUE(b.max.x < left || b.min.x > right) << o->name << " shows while the crane works";
    }
}

TEST_F(LighthouseTest, TheWateringCanGoesBackToWhereItWasTakenBeforeItLeavesThePopup) {
    ASSERT_TRUE(play.LiftTrees());
    ASSERT_TRUE(d.Until([&] { return level->useShovel && !level->stop; }, 40));
    while (!level->itemsToPut.empty()) {
        size_t before = level->itemsToPut.size();
        GameObject* shovel = level->shovel.get();
        play.DragOnto(shovel, shovel->GetChild(0), level->itemsToPut.front().get());
        ASSERT_TRUE(d.Until([&] { return level->pourItem && !level->stop; }, 20));
        play.DragOnto(shovel, shovel->GetChild(0), play.Mouth());
        ASSERT_TRUE(d.Until([&] { return level->itemsToPut.size() < before && !level->stop; }, 20));
    }
    ASSERT_TRUE(d.Until([&] { return level->useWaterCan && !level->stop; }, 20));
    GameObject* can = level->waterCan.get();
    Vec3 taken = can->position();
    play.DragOnto(can, can, play.Mouth());
    ASSERT_TRUE(level->stop);
    bool backWhereTaken = false;
    ASSERT_TRUE(d.Until([&] {
        Vec3 p = can->position();
        // During the pouring sequence, after the can had left the spot for the mixer.
        backWhereTaken = backWhereTaken || (level->stop && std::abs(p.x - taken.x) < 1e-3f && std::abs(p.y - taken.y) < 1e-3f);
        return !level->useWaterCan;
    }, 20));
    EXPECT_TRUE(backWhereTaken);
    EXPECT_FLOAT_EQ(can->localPosition().x, 20);  // then out of the popup
}

// ---- painting, the lamp and the counter ---------------------------------------------------------

TEST_F(LighthouseTest, TheBrushLetGoShortOfTheBucketOrOfACrackGoesBackAndItsHintsStay) {
    ASSERT_NO_FATAL_FAILURE(ToThePainting());
    GameObject* brush = play.Brush();
    GameObject* bucketHint = level->paintBucket->GetChild(1);
    Vec3 rest = brush->position();
    // Not loaded: let go on the sky; the bucket keeps its hint.
    d.Drag(LighthousePlay::At(brush), LighthousePlay::At(brush) + Vec2{0, 2.5f});
    EXPECT_EQ(brush->position(), rest);
    EXPECT_TRUE(bucketHint->activeSelf());
    EXPECT_FALSE(level->applyPaint);
    EXPECT_FALSE(level->stop);
    // Loaded: let go on the sky; every crack keeps its hint.
    play.DragOnto(brush, play.BrushTip(), level->paintBucket.get());
    ASSERT_TRUE(d.Until([&] { return level->applyPaint && !level->stop; }, 20));
    EXPECT_FALSE(bucketHint->activeSelf());
    EXPECT_FLOAT_EQ(brush->GetChild(1)->GetComponent<SpriteRenderer>()->color.a, 1);  // paint on the brush
    rest = brush->position();
    d.Drag(LighthousePlay::At(brush), LighthousePlay::At(brush) + Vec2{0, 3.5f});
    EXPECT_EQ(brush->position(), rest);
    for (const ObjectRef& crack : level->crackArea) EXPECT_TRUE(crack->GetChild(1)->activeSelf()) << crack->name;
    EXPECT_FALSE(level->moveTool);
    EXPECT_FALSE(level->stop);
}

TEST_F(LighthouseTest, TheBrushScrubsWithItsSoundWhileItMovesAndCoversACrackInAHundredRubs) {
    ASSERT_NO_FATAL_FAILURE(ToThePainting());
    play.DragOnto(play.Brush(), play.BrushTip(), level->paintBucket.get());
    ASSERT_TRUE(d.Until([&] { return level->applyPaint && !level->stop; }, 20));
    ObjectRef crack = level->crackArea.front();
    play.DragOnto(play.Brush(), play.BrushTip(), crack.get());
    ASSERT_TRUE(d.Until([&] { return level->moveTool && !level->stop; }, 20));
    auto* tip = play.BrushTip()->GetComponent<Animator>();
    auto* loop = SoundManager::instance->loopSource.get();
    Vec2 grip = LighthousePlay::At(play.Brush());
    d.PointerDown(grip);
    for (int f = 1; f <= 6; ++f) d.PointerMove({grip.x, grip.y - 0.05f * f});
    EXPECT_TRUE(loop->isPlaying());
    EXPECT_TRUE(tip->enabled());
    EXPECT_EQ(tip->currentState(), "brushAnimation");
    for (int f = 0; f < 3; ++f) d.PointerMove({grip.x, grip.y - 0.3f});
    EXPECT_FALSE(loop->isPlaying());
    EXPECT_FALSE(tip->enabled());
    d.PointerUp();
    // Steady rubbing: 100 counted rubs take the patch, the crack and the paint on the brush away.
    int counted = 0;
    ASSERT_TRUE(play.Rub([&] {
        counted = static_cast<int>(std::lround((1 - play.PatchAlpha(crack)) / LightHouseScript::kRubAlpha));
        return counted >= 99;
    }, 10));
    EXPECT_TRUE(level->moveTool);
    ASSERT_TRUE(play.Rub([&] { return !level->moveTool; }, 2));
    EXPECT_FLOAT_EQ(play.PatchAlpha(crack), 0);
    EXPECT_FLOAT_EQ(crack->GetComponent<SpriteRenderer>()->color.a, 0);
    EXPECT_FLOAT_EQ(play.Brush()->GetChild(1)->GetComponent<SpriteRenderer>()->color.a, 0);
    ASSERT_TRUE(d.Until([&] { return !level->stop; }, 10));
    EXPECT_EQ(level->crackArea.size(), 2u);
    EXPECT_FALSE(level->applyPaint);  // dipped again for the next crack
    EXPECT_TRUE(level->paintBucket->GetChild(1)->activeSelf());
}

TEST_F(LighthouseTest, ANewLightGoesIntoAnyFreeSocketAndEachSocketTakesOnlyOne) {
    ASSERT_NO_FATAL_FAILURE(ToTheNewLights());
    std::vector<ObjectRef> sockets = level->lightArea, lights = level->newLight;
    ASSERT_EQ(sockets.size(), 2u);
    // The first light into the second socket.
    play.FitLightInto(sockets[1].get());
    ASSERT_TRUE(d.Until([&] { return level->newLight.size() == 1 && !level->stop; }, 10));
    ExpectAt(lights[0].get(), sockets[1].get());
    // The second light onto the filled socket: it goes back and waits.
    Vec3 waiting = lights[1]->position();
    play.FitLightInto(sockets[1].get());
    EXPECT_EQ(lights[1]->position(), waiting);
    EXPECT_EQ(level->newLight.size(), 1u);
    EXPECT_FALSE(level->stop);
    for (const ObjectRef& hint : level->areaIndicator) EXPECT_FALSE(hint->activeSelf());
    // Into the free one.
    play.FitLightInto(sockets[0].get());
    ASSERT_TRUE(d.Until([&] { return level->newLight.empty(); }, 10));
    ExpectAt(lights[1].get(), sockets[0].get());
    ExpectAt(lights[0].get(), sockets[1].get());
    ASSERT_TRUE(d.Until([&] { return level->dragWire && !level->stop; }, 10));
}

TEST_F(LighthouseTest, AWireLetGoAwayFromItsTerminalGoesBackAndItsHintStaysUntilTheNextPick) {
    ASSERT_NO_FATAL_FAILURE(ToTheWires());
    ObjectRef first = level->wires[0], second = level->wires[1];
    GameObject* hint0 = level->wireIndicator[0].get();
    GameObject* hint1 = level->wireIndicator[1].get();
    Vec3 rest = first->position();
    // Over the other wire's terminal is away from its own.
    play.DragPartOnto(first.get(), first->GetChild(0), level->wirePoints[1].get());
    EXPECT_EQ(first->position(), rest);
    EXPECT_TRUE(hint0->activeSelf());
    EXPECT_EQ(level->wires.size(), 2u);
    EXPECT_FALSE(level->stop);
    // Picking the other wire shows its own terminal instead.
    d.PointerDown(LighthousePlay::Centre(second.get()));
    EXPECT_FALSE(hint0->activeSelf());
    EXPECT_TRUE(hint1->activeSelf());
    d.PointerUp();
    PlugIn(0);
    ASSERT_TRUE(d.Until([&] { return level->wires.size() == 1 && !level->stop; }, 10));
    EXPECT_FALSE(hint0->activeSelf());
    EXPECT_NEAR(first->GetChild(0)->position().y, LighthousePlay::At(level->wirePoints[0].get()).y, 1e-4f);
}

TEST_F(LighthouseTest, TheCounterShowsEachWholeNumberUpToItsMaximumATenthOfASecondApartAndIgnoresPresses) {
    ASSERT_NO_FATAL_FAILURE(ToTheWires());
    PlugIn(0);
    ASSERT_TRUE(d.Until([&] { return level->wires.size() == 1 && !level->stop; }, 10));
    PlugIn(1);
    ASSERT_TRUE(d.Until([&] { return level->wires.empty(); }, 10));
    // Every press while it counts: the cover, the lights, the lamp, the wires that went in.
    std::vector<Vec2> presses = {LighthousePlay::Centre(level->lightCover.get()),
                                 LighthousePlay::Centre(level->lightObject.get())};
    for (const ObjectRef& w : level->wiresTemp) presses.push_back(LighthousePlay::Centre(w.get()));
    std::vector<std::string> shown;
    std::vector<float> at;
    std::string last = Count();  // what the counter showed before
    const double start = Time::time;
    float t = 0;  // game seconds since the last plug went in (a press takes a frame of its own)
    size_t press = 0;
    const int maxAmps = static_cast<int>(level->maxAmps);
    while (t < maxAmps * LightHouseScript::kCountStep + 1 && level->amps < level->maxAmps) {
        if (press < presses.size() * 2) {
            Vec2 p = presses[(press / 2) % presses.size()];
            press % 2 ? d.PointerUp() : d.PointerDown(p);
            ++press;
        }
        d.Step();
        t = static_cast<float>(Time::time - start);
        EXPECT_FALSE(level->selectedItem) << "a press picked something up at " << t << " s";
        EXPECT_TRUE(level->stop);
        if (Count() != last) {
            last = Count();
            shown.push_back(last);
            at.push_back(t);
        }
    }
    d.PointerUp();
    ASSERT_EQ(static_cast<int>(shown.size()), maxAmps);
    for (int i = 0; i < maxAmps; ++i) {
        EXPECT_EQ(shown[i], std::to_string(i + 1));
        EXPECT_NEAR(at[i], (i + 1) * LightHouseScript::kCountStep, 1.5f / 60) << shown[i];
    }
    EXPECT_FALSE(level->dragCover);
    EXPECT_FALSE(level->tapLight);
    // Then the transmitter leaves with its wires and the cover comes back to be put on.
    ASSERT_TRUE(d.Until([&] { return level->dragCover && !level->removeCover && !level->stop; }, 10));
    EXPECT_EQ(level->wires.size(), 2u);
    EXPECT_NEAR(level->lightCover->position().x, -5.45f, 1e-4f);
}
