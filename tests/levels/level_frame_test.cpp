// The level frame: pointer dispatch, picking and letting go, the task text list, the cheer text and
// the level end, and steering a machine with the arrow panels. A small level script built on the
// frame drives the fixture scene: one tool to drag onto one target.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/driver.h"
#include "engine/fx/animator.h"
#include "engine/input/virtual_input.h"
#include "engine/platform/device.h"
#include "engine/platform/settings.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/world.h"
#include "engine/time/clock.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/input_widgets.h"
#include "engine/ui/text.h"
#include "levels/level_frame.h"
#include "shell/game_manager.h"
#include "shell/sound_manager.h"
#include "tests/support/fresh_run.h"

using namespace rt;

// Task 1: the tool may be dragged onto the target once its texts have gone; the step moves it
// into place and then the cheer text closes the level.
class FrameProbeLevel : public LevelScript {
    RT_COMPONENT(FrameProbeLevel)
public:
    ObjectRef tool, target;
    bool toolOn = false;
    int tasksStarted = 0, steps = 0;
    double startedAt = 0, taskAt = 0;

    void Bind(FieldBinder& b) override {
        LevelScript::Bind(b);
        b.Field("tool", tool);
        b.Field("target", target);
    }
    void Start() override {
        LevelScript::Start();
        startedAt = Time::time;
        AddTextToArray();
        ShowText();
    }
    void PerformNextTask() override {
        ++tasksStarted;
        taskAt = Time::time;
        toolOn = true;
        stop = false;
    }

protected:
    GameObject* FindPickable(Vec3 p) override { return toolOn && IsInside(tool.get(), p) ? tool.get() : nullptr; }
    void OnDragged(GameObject* o) override {
        if (!Overlaps(o, target.get())) return;
        LetGo();
        ++steps;
        toolOn = false;
        Tween::Move(o, target->position(), GameManager::gameSpeed).OnComplete([this] {
            SetSpritesLayer(tool.get(), kDefaultLayer, true);
            stop = false;
            ShowCheerText();
        });
    }
};
RT_REGISTER(FrameProbeLevel);

// The same level with the frame option that leaves listed indicators on their layer.
class KeepingProbeLevel : public FrameProbeLevel {
    RT_COMPONENT(KeepingProbeLevel)
public:
    KeepingProbeLevel() { frame.releaseKeepsIndicators = true; }
};
RT_REGISTER(KeepingProbeLevel);

namespace {
const std::string kFixture = RT_TEST_DIR "/fixtures/level_frame.json";

FrameProbeLevel* Level() { return World::FindPath("Main Camera")->GetComponent<FrameProbeLevel>(); }
GameObject* Tool() { return World::FindPath("Tool"); }
std::string LayerOf(const std::string& path) { return World::FindPath(path)->GetComponent<SpriteRenderer>()->drawLayer; }
std::string Label(const std::string& path) { return World::FindPath(path)->GetComponent<Text>()->text; }
AudioSource* LoopChannel() { return SoundManager::instance->loopSource.get(); }

struct FrameTest : ::testing::Test {
    void SetUp() override {
        d.LoadSceneFile(kFixture);
    }
    // Past the three task texts.
    void WaitForTask() { ASSERT_TRUE(d.Until([] { return Level()->tasksStarted == 1; }, 20)); }
    FreshRunState fresh;
    Driver d;
};
}  // namespace

TEST_F(FrameTest, AListOfThreeTextsShowsEachInTurnAndStartsTheTaskAfterEighteenSeconds) {
    const char* text = "Canvas/TaskTexts/TextObject";
    GameObject* label = World::FindPath(text);
    d.Seconds(0.6f);
    EXPECT_EQ(Label(text), "First text");
    EXPECT_FLOAT_EQ(label->localScale().x, 1);
    d.Seconds(5.6f);  // 6.2 s: the second has popped in
    EXPECT_EQ(Label(text), "Second text");
    d.Seconds(6.0f);  // 12.2 s
    EXPECT_EQ(Label(text), "Third text");
    d.Seconds(5.6f);  // 17.8 s: the third is on its way out, the task has not begun
    EXPECT_EQ(Level()->tasksStarted, 0);
    EXPECT_TRUE(Level()->stop);
    WaitForTask();
    // Three times 0.5 + 5 + 0.5 s; each tween that starts between frames may end a frame early.
    EXPECT_NEAR(Level()->taskAt - Level()->startedAt, 18.0, 0.1);
    EXPECT_FLOAT_EQ(label->localScale().x, 0);
    EXPECT_TRUE(Level()->textToShow.empty());
}

TEST_F(FrameTest, APressWhileStopIsSetOrThePopupPausesIsIgnored) {
    Vec3 start = Tool()->position();
    // During the texts.
    d.Seconds(2);
    d.PointerDown({-5, -2});
    EXPECT_FALSE(Level()->selectedItem);
    EXPECT_NEAR(Level()->location.x, -5, 0.02f);  // the press is still located
    d.PointerMove({0, 0});
    d.PointerUp();
    EXPECT_EQ(Tool()->position(), start);
    WaitForTask();

    // While the settings popup has paused the game, nothing is picked.
    GameManager::gamePaused = true;
    d.Tap({-5, -2});
    EXPECT_FALSE(Level()->selectedItem);
    GameManager::gamePaused = false;

    // During the step that runs once the tool has reached the target.
    d.Drag({-5, -2}, {5, -2}, 20, false);
    ASSERT_EQ(Level()->steps, 1);
    EXPECT_FALSE(Level()->selectedItem);
    EXPECT_TRUE(Level()->stop);
    d.PointerUp();
    d.PointerDown(Tool()->position().xy());
    EXPECT_FALSE(Level()->selectedItem);
    d.PointerUp();
}

TEST_F(FrameTest, AReleaseBeforeTheTargetSnapsBackAndRestoresTheLayersAndTheIdleAnimation) {
    WaitForTask();
    Vec3 start = Tool()->position();
    Animator* idle = Tool()->GetComponent<Animator>();
    d.PointerDown({-4.8f, -2.1f});
    ASSERT_TRUE(Level()->selectedItem == ObjectRef(Tool()));
    EXPECT_TRUE(Level()->stop);
    EXPECT_FALSE(idle->enabled());
    d.PointerMove({-1.8f, 0.9f});
    // The tool keeps its offset from the finger and rides above everything.
    EXPECT_NEAR(Tool()->position().x, -2.0f, 1e-4f);
    EXPECT_NEAR(Tool()->position().y, 1.0f, 1e-4f);
    EXPECT_EQ(LayerOf("Tool"), LevelScript::kDragLayer);
    EXPECT_EQ(LayerOf("Tool/Shine"), LevelScript::kDragLayer);
    World::FindPath("Tool/Shine")->SetActive(false);  // hidden while held: still put back
    d.PointerUp();
    EXPECT_EQ(Tool()->position(), start);
    EXPECT_TRUE(idle->enabled());
    EXPECT_EQ(LayerOf("Tool"), LevelScript::kDefaultLayer);
    EXPECT_EQ(LayerOf("Tool/Shine"), LevelScript::kDefaultLayer);
    EXPECT_EQ(LayerOf("Tool/Hidden"), LevelScript::kDefaultLayer);
    EXPECT_FALSE(Level()->selectedItem);
    EXPECT_FALSE(Level()->stop);
    EXPECT_EQ(Level()->steps, 0);
    // A release with nothing held does nothing.
    d.Tap({3, 3});
    EXPECT_EQ(Tool()->position(), start);
}

TEST_F(FrameTest, AReleaseLeavesTheListedIndicatorsOnTheirLayerAndALevelThatNeedsThemMustListThem) {
    std::string fixture;
    {
        std::ifstream in(kFixture);
        fixture.assign(std::istreambuf_iterator<char>(in), {});
    }
    auto variant = [&](const std::string& name, const std::string& extra) {
        std::string text = fixture;
        text.replace(text.find("\"FrameProbeLevel\","), 18, "\"KeepingProbeLevel\"," + extra);
        std::filesystem::path file = std::filesystem::temp_directory_path() / ("rt-frame-" + name + ".json");
        std::ofstream(file) << text;
        return file.string();
    };
    std::string unlisted = variant("unlisted", "");
    try {
        SceneLoader::LoadFile(unlisted);
        ADD_FAILURE() << "a level keeping indicators loaded without a list of them";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.field, "indicators");
        EXPECT_EQ(e.objectPath, "Main Camera");
    }
    std::string listed = variant("listed", R"( "indicators": ["Tool/Shine"],)");
    d.LoadSceneFile(listed);
    ASSERT_TRUE(d.Until([] { return World::FindPath("Main Camera")->GetComponent<KeepingProbeLevel>()->tasksStarted == 1; }, 20));
    d.PointerDown({-4.8f, -2.1f});
    d.PointerMove({-1.8f, 0.9f});
    EXPECT_EQ(LayerOf("Tool/Shine"), LevelScript::kDragLayer);
    d.PointerUp();
    EXPECT_EQ(LayerOf("Tool"), LevelScript::kDefaultLayer);
    EXPECT_EQ(LayerOf("Tool/Shine"), LevelScript::kDragLayer);  // the indicator stays in front
    std::filesystem::remove(unlisted);
    std::filesystem::remove(listed);
}

TEST_F(FrameTest, PickingTestsTheLevelsBoundsColliderOrSprite) {
    WaitForTask();
    // Inside the tool's 1 x 1 collider, outside its 0.72 x 0.72 picture.
    const Vec2 corner{-4.58f, -1.58f};
    for (auto bounds : {LevelScript::PickBounds::Sprite, LevelScript::PickBounds::Collider}) {
        Level()->frame.pickBounds = bounds;
        d.PointerDown(corner);
        bool picked = static_cast<bool>(Level()->selectedItem);
        d.PointerUp();
        EXPECT_EQ(picked, bounds == LevelScript::PickBounds::Collider);
    }
}

TEST_F(FrameTest, OnlyAFullAxisSteersAndALimitStopsTheMachineAndItsSound) {
    FrameProbeLevel* level = Level();
    GameObject* crane = World::FindPath("Crane");
    level->moveCrane = true;
    level->cranePosition = crane->position();
    for (float v : {0.5f, -0.5f, 0.99f, -0.999f}) {
        VirtualInput::SetAxis("Horizontal", v);
        VirtualInput::SetAxis("Vertical", v);
        d.Seconds(0.5f);
        EXPECT_EQ(crane->position(), Vec3(0, 2, 0)) << "axis " << v;
    }
    VirtualInput::SetAxis("Horizontal", 0);
    VirtualInput::SetAxis("Vertical", 0);

    // The panels come in by 300 units each.
    GameObject* left = World::FindPath("Canvas/ArrowPanels/ArrowController1");
    GameObject* right = World::FindPath("Canvas/ArrowPanels/ArrowController");
    float leftX = left->localPosition().x, rightX = right->localPosition().x;
    level->MoveArrowPanels(true);
    d.Seconds(0.6f);
    EXPECT_FLOAT_EQ(left->localPosition().x, leftX + 300);
    EXPECT_FLOAT_EQ(right->localPosition().x, rightX - 300);

    const char* rightButton = "Canvas/ArrowPanels/ArrowController1/RightButton";
    GameObject* button = World::FindPath(rightButton);
    d.PressWidget(rightButton);
    EXPECT_TRUE(level->tempButton == ObjectRef(button));
    EXPECT_FLOAT_EQ(button->localScale().x, 0.95f);
    EXPECT_EQ(LoopChannel()->playingClip(), "crane-motor");
    ASSERT_TRUE(d.Until([&] { return crane->position().x == 2.0f; }, 3));
    EXPECT_TRUE(LoopChannel()->isPlaying());  // it stops at the next physics step
    d.Step(3);
    EXPECT_TRUE(button->GetComponent<ArrowButton>()->held());
    EXPECT_FALSE(LoopChannel()->isPlaying());
    d.Seconds(0.5f);
    EXPECT_EQ(crane->position(), Vec3(2, 2, 0));
    d.ReleaseWidget();
    EXPECT_FLOAT_EQ(button->localScale().x, 1);
    EXPECT_FALSE(level->tempButton);

    d.PressWidget("Canvas/ArrowPanels/ArrowController/DownButton");
    ASSERT_TRUE(d.Until([&] { return crane->position().y == -1.0f; }, 3));
    d.Step(3);
    EXPECT_FALSE(LoopChannel()->isPlaying());
    EXPECT_EQ(crane->position(), Vec3(2, -1, 0));
    d.ReleaseWidget();

    // Not steering: an arrow press is not taken.
    level->moveCrane = false;
    d.PressWidget("Canvas/ArrowPanels/ArrowController/UpButton");
    EXPECT_FALSE(level->tempButton);
    EXPECT_FALSE(LoopChannel()->isPlaying());
    d.ReleaseWidget();
    EXPECT_EQ(crane->position(), Vec3(2, -1, 0));
}

TEST_F(FrameTest, TheLastStepEndsWithTheCheerTheEndOfTheLevelAndTheNextButton) {
    for (bool vibrationOff : {false, true}) {
        if (vibrationOff) {
            ResetRunState();
            d.LoadSceneFile(kFixture);
        }
        GameManager::disableVibration = vibrationOff;
        WaitForTask();
        int vibrations = Device::VibrationCount();
        int ends = Audio::CountPlays("level-end");
        d.Drag({-5, -2}, {5, -2}, 20);
        ASSERT_EQ(Level()->steps, 1);
        d.Seconds(1.1f);
        const char* cheer = "Canvas/TaskTexts/CheerTextObject";
        EXPECT_EQ(Label(cheer), "Only cheer");
        EXPECT_FLOAT_EQ(World::FindPath(cheer)->localScale().x, 1);
        GameObject* next = World::FindPath("Canvas/NextButton");
        EXPECT_FALSE(next->activeSelf());
        // Cheer 0.5 + 5 + 0.5 s, then the end; the next button comes 2 s later and grows in.
        ASSERT_TRUE(d.Until([] { return Level()->taskCount == 1; }, 6));
        EXPECT_EQ(Audio::CountPlays("level-end"), ends + 1);
        EXPECT_EQ(Device::VibrationCount(), vibrations + (vibrationOff ? 0 : 1)) << vibrationOff;
        EXPECT_EQ(Settings::GetInt("LevelComplete"), 0);  // only the last level of a chain writes it
        d.Seconds(1.9f);
        EXPECT_FALSE(next->activeSelf());
        d.Seconds(0.7f);
        EXPECT_TRUE(next->activeSelf());
        // Grown in; its pulse (1 to 1.1) has started.
        EXPECT_GE(next->localScale().x, 1.0f);
        EXPECT_LE(next->localScale().x, 1.1f);
        EXPECT_TRUE(next->GetComponent<Button>()->interactable);
        EXPECT_TRUE(next->GetComponent<Animator>()->enabled());
    }
}
