// Animator: clip sampling, loops and one-shot clips, events, Reset, states and bool parameters.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "../support/probe.h"
#include "engine/driver.h"
#include "engine/fx/animator.h"
#include "engine/render/sprite_renderer.h"
#include "engine/platform/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/world.h"
#include "engine/time/clock.h"

using namespace rt;
using json = nlohmann::json;

namespace {

// The text must be valid JSON: json::parse throws otherwise, and the test that passed it fails.
std::shared_ptr<const AnimationClip> MakeClip(const std::string& text) {
    return std::make_shared<const AnimationClip>(AnimationClip::FromJson(json::parse(text), "test", "test.json"));
}

std::shared_ptr<const AnimatorController> MakeController(const std::string& text) {
    return std::make_shared<const AnimatorController>(
        AnimatorController::FromJson(json::parse(text), "test", "test.json"));
}

// x goes 0 -> 10 over one second.
const char* kSlideX = R"({"curves": [{"property": "position.x", "keys": [[0, 0], [1, 10]]}]})";

// Members are built in this order, and each needs the one before it: a running engine, an object
// in its world, an animator on that object. Tests call Advance for exact clip times and use the
// driver where the frame loop itself matters.
class AnimatorTest : public ::testing::Test {
protected:
    Driver driver;
    GameObject* object = World::Create("Thing");
    Animator* animator = object->AddComponent<Animator>();
};

}  // namespace

TEST_F(AnimatorTest, SamplesBetweenKeysWithEachEase) {
    struct Case {
        const char* ease;
        float time;
        float expected;
    };
    // The curve runs from 0 to 10, so each result is ten times the eased fraction. Smooth is 3t² -
    // 2t³: at 0.25 that is 0.1875 - 0.03125 = 0.15625, hence 1.5625. Step holds a key's value
    // until the next key is reached, so 0.99 still gives 0 and 1.0 gives 10.
    const Case cases[] = {
        {"linear", 0.0f, 0.0f},   {"linear", 0.25f, 2.5f}, {"linear", 0.5f, 5.0f},
        {"linear", 1.0f, 10.0f},  {"smooth", 0.25f, 1.5625f}, {"smooth", 0.5f, 5.0f},
        {"smooth", 0.75f, 8.4375f}, {"step", 0.25f, 0.0f},  {"step", 0.99f, 0.0f},
        {"step", 1.0f, 10.0f},
    };
    for (const Case& c : cases) {
        json j = json::parse(kSlideX);
        j["ease"] = c.ease;
        j["loop"] = false;
        // Played once, because in a loop the time 1.0 is the start of the next pass and would not
        // show the last key.
        animator->UseClip(std::make_shared<const AnimationClip>(AnimationClip::FromJson(j, "t", "t.json")), false);
        // With the first frame taken here at time 0, the amount passed to the next Advance is the
        // clip time itself.
        animator->Advance(0);  // first frame
        animator->Advance(c.time);
        EXPECT_NEAR(object->localPosition().x, c.expected, 1e-4) << c.ease << " at " << c.time;
    }
}

TEST_F(AnimatorTest, KeysOutsideTheCurveHoldTheirEnds) {
    // A curve whose keys start late and end early holds the first and last values.
    animator->UseClip(MakeClip(R"({"length": 2, "curves": [
        {"property": "rotation", "keys": [[0.5, 30], [1.5, 90]]}]})"), false);
    animator->Advance(0);
    EXPECT_FLOAT_EQ(object->localRotation(), 30);
    // Halfway between the keys at 0.5 and 1.5: 30 + (90 - 30) * 0.5 = 60. The next call brings the
    // time to 1.9, past the last key but still within the clip's length of 2.
    animator->Advance(1.0f);
    EXPECT_FLOAT_EQ(object->localRotation(), 60);
    animator->Advance(0.9f);
    EXPECT_FLOAT_EQ(object->localRotation(), 90);
}

TEST_F(AnimatorTest, LoopsWrapAndOnceClampsAtTheEnd) {
    animator->UseClip(MakeClip(kSlideX), true);
    animator->Advance(0);
    // 1.25 s wraps to 0.25 in a clip of one second, so x is 2.5.
    animator->Advance(1.25f);
    EXPECT_NEAR(object->localPosition().x, 2.5f, 1e-4);
    animator->Advance(2.0f);  // 3.25 s: a quarter into the fourth pass
    EXPECT_NEAR(object->localPosition().x, 2.5f, 1e-4);
    EXPECT_FALSE(animator->finished());

    // Giving the animator a clip again starts from time 0; the 3.25 s of the loop do not carry
    // over.
    animator->UseClip(MakeClip(kSlideX), false);
    animator->Advance(0);
    animator->Advance(0.6f);
    EXPECT_FALSE(animator->finished());
    // 0.6 + 0.65 = 1.25 s is held at the clip's length of 1. Wrapping would give 2.5 instead of
    // 10.
    animator->Advance(0.65f);
    EXPECT_NEAR(object->localPosition().x, 10.0f, 1e-5);
    EXPECT_TRUE(animator->finished());
    object->SetLocalPosition({-3, 0, 0});  // a clip at its end no longer fights other writers...
    animator->Advance(0.5f);
    EXPECT_NEAR(object->localPosition().x, 10.0f, 1e-5);  // ...but keeps holding its last pose
}

TEST_F(AnimatorTest, DrivesEveryKindOfPropertyOnChildrenByPath) {
    // The paths in the clip start below the animator's own object: "Arm/Hook" is the child Hook of
    // its child Arm. The whole tree exists before the clip is set.
    GameObject* arm = World::Create("Arm", object);
    GameObject* hook = World::Create("Hook", arm);
    GameObject* light = World::Create("Light", object);
    auto* probe = hook->AddComponent<ProbeScript>();
    auto* picture = arm->AddComponent<SpriteRenderer>();
    animator->UseClip(MakeClip(R"({"length": 1, "curves": [
        {"path": "Arm", "property": "sprite", "keys": [[0, "common/hint-arrow.svg"], [0.5, "common/hint-hand.svg"]]},
        {"path": "Arm", "property": "position", "keys": [[0, [0, 0]], [1, [2, 4]]]},
        {"path": "Arm", "property": "scale", "keys": [[0, 1], [1, 3]]},
        {"path": "Arm/Hook", "property": "color", "keys": [[0, "#000000"], [1, "#FFFFFF80"]]},
        {"path": "Arm/Hook", "property": "scale.y", "keys": [[0, 1], [1, 0.5]]},
        {"path": "Light", "property": "active", "keys": [[0, false], [0.5, true]]}
    ]})"), false);
    animator->Advance(0);
    EXPECT_FALSE(light->activeSelf());
    EXPECT_EQ(picture->sprite.path, "common/hint-arrow.svg");
    animator->Advance(0.49f);
    EXPECT_EQ(picture->sprite.path, "common/hint-arrow.svg");  // pictures change in steps
    // The time is now 0.5, exactly on the second key of the sprite and active curves, so both
    // switch; the other curves are halfway.
    animator->Advance(0.01f);
    EXPECT_EQ(picture->sprite.path, "common/hint-hand.svg");
    EXPECT_EQ(arm->localPosition(), Vec3(1, 2, 0));
    // A single number scales x and y and leaves z at 1, just as a position of two numbers leaves z
    // at 0.
    EXPECT_EQ(arm->localScale(), Vec3(2, 2, 1));
    EXPECT_NEAR(probe->tint.r, 0.5f, 1e-5);
    // A colour without alpha digits is opaque, and hex 80 is 128 of 255, so alpha goes from 1 to
    // about 0.502.
    EXPECT_NEAR(probe->tint.a, Lerp(1.0f, 128 / 255.0f, 0.5f), 1e-5);
    EXPECT_NEAR(hook->localScale().y, 0.75f, 1e-5);
    EXPECT_TRUE(light->activeSelf());
}

TEST_F(AnimatorTest, RelativeClipsActOnTheRestPose) {
    // The rest pose is set before the clip is given, so the clip has these values to build on.
    object->SetLocalPosition({4, -2, 0});
    object->SetLocalScale({2, 2, 1});
    object->SetLocalRotation(10);
    animator->UseClip(MakeClip(R"({"relative": true, "length": 1, "curves": [
        {"property": "position.y", "keys": [[0, 0], [1, 1]]},
        {"property": "scale", "keys": [[0, 1], [1, 1.5]]},
        {"property": "rotation", "keys": [[0, 0], [1, -360]]}]})"), true);
    animator->Advance(0);
    animator->Advance(0.5f);
    // At half time position and rotation are added to the rest pose and scale is multiplied: y is
    // -2 + 0.5 = -1.5, scale is 2 * 1.25 = 2.5 and rotation is 10 - 180 = -170.
    EXPECT_EQ(object->localPosition(), Vec3(4, -1.5f, 0));
    EXPECT_EQ(object->localScale(), Vec3(2.5f, 2.5f, 1));
    EXPECT_FLOAT_EQ(object->localRotation(), -170);
}

TEST_F(AnimatorTest, EventsFireOncePerPass) {
    auto* probe = object->AddComponent<ProbeScript>();
    probe->label = "p";
    animator->UseClip(MakeClip(R"({"length": 1, "curves": [{"property": "rotation", "keys": [[0, 0], [1, 90]]}],
        "events": [{"time": 0, "method": "Poke"}, {"time": 0.5, "method": "PokeWith"}]})"), true);
    driver.Step(1);
    // The frame before this may already have fired the event at time 0. Clearing the journal and
    // then resetting makes the counts start with a full first pass.
    Journal::Clear();
    animator->Reset();  // from the first frame, frame by frame
    // Counts whole lines, so "p.Poke" does not also match "p.PokeWith(none)".
    auto count = [](const std::string& line) {
        return std::count(Journal::Lines().begin(), Journal::Lines().end(), line);
    };
    driver.Seconds(2.4f);  // passes start at 0, 1 and 2; middles at 0.5 and 1.5
    EXPECT_EQ(count("p.Poke"), 3);
    EXPECT_EQ(count("p.PokeWith(none)"), 2);

    // One long step crosses several passes and fires each pass's events.
    Journal::Clear();
    animator->Advance(3.0f);  // 2.4 -> 5.4: starts at 3, 4, 5; middles at 2.5, 3.5, 4.5
    EXPECT_EQ(count("p.Poke"), 3);
    EXPECT_EQ(count("p.PokeWith(none)"), 3);

    // A clip that plays once fires its events once, the one at its very end included.
    animator->UseClip(MakeClip(R"({"length": 1, "curves": [{"property": "rotation", "keys": [[0, 0], [1, 90]]}],
        "events": [{"time": 1, "method": "Poke"}]})"), false);
    Journal::Clear();
    // The time stays at the clip's end for about two more seconds. An event at exactly that time
    // must not fire again in each of those frames.
    driver.Seconds(3.0f);
    EXPECT_EQ(count("p.Poke"), 1);
}

TEST_F(AnimatorTest, EventWithoutReceiverWarnsOnce) {
    animator->UseClip(MakeClip(R"({"length": 0.1, "events": [{"time": 0, "method": "Nobody"}]})"), true);
    Log::Clear();
    // About ten passes of the 0.1 s clip, each with an event that finds no receiver; the warning
    // must not repeat with them.
    driver.Seconds(1.0f);
    int warnings = 0;
    for (auto& line : Log::Lines())
        if (line.find("no script has a method 'Nobody'") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
}

TEST_F(AnimatorTest, ResetShowsTheFirstFrameAtOnceEvenWhileDisabled) {
    animator->UseClip(MakeClip(R"({"curves": [{"property": "rotation", "keys": [[0, 15], [1, 375]]}]})"), true);
    driver.Seconds(0.7f);
    // The curve turns by 360 degrees a second from 15, so about 0.7 s in, the angle is near 260.
    EXPECT_GT(object->localRotation(), 200);
    // No frame runs between this call and the checks, so Reset itself has to write the pose and
    // set the time back.
    animator->Reset();
    EXPECT_FLOAT_EQ(object->localRotation(), 15);
    EXPECT_FLOAT_EQ(animator->stateTime(), 0);

    driver.Seconds(0.3f);
    animator->SetEnabled(false);
    float frozen = object->localRotation();
    driver.Seconds(0.5f);
    EXPECT_FLOAT_EQ(object->localRotation(), frozen);  // disabled: the pose stays
    animator->Reset();
    EXPECT_FLOAT_EQ(object->localRotation(), 15);
    // Reset shows the first frame but does not enable the animator, so the angle stays at 15 while
    // time passes.
    driver.Seconds(0.5f);
    EXPECT_FLOAT_EQ(object->localRotation(), 15);
}

TEST_F(AnimatorTest, FrozenAtTimeScaleZeroAndRestartedWhenEnabledAgain) {
    animator->UseClip(MakeClip(kSlideX), true);
    driver.Seconds(0.5f);
    float x = object->localPosition().x;
    // Half a second would bring x to about 5; the looser bound leaves room for the first frame,
    // which uses up no time.
    EXPECT_GT(x, 4.0f);
    Time::timeScale = 0;
    driver.Seconds(1.0f);
    EXPECT_FLOAT_EQ(object->localPosition().x, x);
    Time::timeScale = 1;

    animator->unscaledTime = true;  // a popup's animation plays on while the game is paused
    Time::timeScale = 0;
    driver.Seconds(0.1f);
    EXPECT_NE(object->localPosition().x, x);
    Time::timeScale = 1;
    // Back on scaled time before the restart below, which counts frames.
    animator->unscaledTime = false;

    animator->SetEnabled(false);
    driver.Step(5);
    animator->SetEnabled(true);  // the idle animation starts over from its first frame
    // The first frame after enabling shows time 0 whatever its length. The 30 frames after it are
    // 0.5 s, which gives x = 5.
    driver.Step(1);
    EXPECT_FLOAT_EQ(object->localPosition().x, 0);
    EXPECT_FLOAT_EQ(animator->stateTime(), 0);
    driver.Step(30);
    EXPECT_NEAR(object->localPosition().x, 5.0f, 1e-3);
}

TEST_F(AnimatorTest, BoolParametersSwitchStates) {
    // Idle drives position.x and scale, Open only position.x, and Pop only rotation, so each
    // switch shows what happens to a property that the new state does not drive.
    animator->UseController(MakeController(R"({
        "default": "Idle",
        "parameters": {"open": false, "pop": false},
        "states": [
            {"name": "Idle", "clip": {"curves": [{"property": "position.x", "keys": [[0, 1]]},
                                                 {"property": "scale", "keys": [[0, 1], [1, 1.2]]}]}},
            {"name": "Open", "clip": {"curves": [{"property": "position.x", "keys": [[0, 5], [1, 6]]}]}},
            {"name": "Pop", "loop": false, "clip": {"curves": [{"property": "rotation", "keys": [[0, 0], [0.5, 45]]}]}}
        ],
        "transitions": [
            {"from": "Idle", "to": "Open", "parameter": "open", "value": true},
            {"from": "Open", "to": "Idle", "parameter": "open", "value": false},
            {"from": "*", "to": "Pop", "parameter": "pop"},
            {"from": "Pop", "to": "Idle"}
        ]})"));
    object->SetLocalScale(1.0f);
    driver.Step(20);
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_FLOAT_EQ(object->localPosition().x, 1);
    EXPECT_GT(object->localScale().x, 1.0f);

    // The parameter changes at once, but the state follows when the next frame looks at the
    // transitions.
    animator->SetBool("open", true);
    EXPECT_TRUE(animator->GetBool("open"));
    driver.Step(1);
    EXPECT_EQ(animator->currentState(), "Open");
    EXPECT_FLOAT_EQ(object->localPosition().x, 5);           // Open from its first frame
    EXPECT_EQ(object->localScale(), Vec3(1, 1, 1));          // what Open leaves alone is at rest
    // 30 frames are 0.5 s into Open: 5 + 0.5 = 5.5. Had the state been entered anew each frame, x
    // would still be 5.
    driver.Step(30);
    EXPECT_NEAR(object->localPosition().x, 5.5f, 1e-3);
    EXPECT_EQ(animator->currentState(), "Open");             // a transition fires once, not every frame

    animator->SetBool("open", false);
    driver.Step(1);
    EXPECT_EQ(animator->currentState(), "Idle");

    // From any state on a parameter; a state without a parameter leaves when its clip ends.
    animator->SetBool("pop", true);
    driver.Step(1);
    EXPECT_EQ(animator->currentState(), "Pop");
    // Lowered while Pop is still playing: the transition from "*" would otherwise lead back into
    // Pop once the clip has ended.
    animator->SetBool("pop", false);
    // The clip lasts 0.5 s, so 0.4 s is still inside it, and 0.6 s in all is past its end.
    driver.Seconds(0.4f);
    EXPECT_EQ(animator->currentState(), "Pop");
    driver.Seconds(0.2f);
    EXPECT_EQ(animator->currentState(), "Idle");

    // Play switches by name; Reset goes back to the default state and parameters.
    EXPECT_TRUE(animator->Play("Open"));
    EXPECT_EQ(animator->currentState(), "Open");
    // Made different from its default, so the check after Reset shows that parameters are put back
    // along with the state.
    animator->SetBool("open", true);
    animator->Reset();
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_FALSE(animator->GetBool("open"));
    // Reset also writes Idle's first pose at once, as it does for a single clip.
    EXPECT_FLOAT_EQ(object->localPosition().x, 1);
    Log::Clear();
    // An unknown name is no exception: Play returns false and logs the reason.
    EXPECT_FALSE(animator->Play("NoSuchState"));
    EXPECT_TRUE(Log::Contains("cannot play 'NoSuchState'"));
}

TEST(AnimationContent, BrokenFilesNameTheProblem) {
    // The expected text is only a part of the message, so the rest of the wording may change
    // without failing the test.
    struct Case {
        std::string text;
        const char* expected;
    };
    // Each text has one mistake, so the message can be matched to it. With a length of 0.5, for
    // example, the key at 1 lies beyond the end.
    const Case clips[] = {
        {R"({"curves": [{"property": "wobble", "keys": [[0, 1]]}]})", "unknown property 'wobble'"},
        {R"({"curves": [{"property": "rotation", "keys": [[1, 0], [0.5, 1]]}]})", "keys must be in time order"},
        {R"({"curves": [{"property": "rotation", "keys": [[0, [1, 2]]]}]})", "curves[0].keys[0]': expected a number"},
        {R"({"curves": [{"property": "position", "keys": [[0, 1]]}]})", "expected [x, y] or [x, y, z]"},
        {R"({"curves": [{"property": "color", "keys": [[0, "#12"]]}]})", "expected a colour"},
        {R"({"curves": [{"property": "sprite", "keys": [[0, "nowhere/none.svg"]]}]})", "no sprite file 'sprites/nowhere/none.svg'"},
        {R"({"curves": [{"property": "active", "keys": [[0, 1]]}]})", "expected true or false"},
        {R"({"curves": [{"property": "scale", "keys": [[0, 1], [1, [1, 2]]]}]})", "same kind of value"},
        {R"({"length": 0.5, "curves": [{"property": "rotation", "keys": [[0, 0], [1, 90]]}]})", "beyond the clip's length"},
        {R"({"curves": [{"property": "rotation", "ease": "bouncy", "keys": [[0, 0]]}]})", "expected \"linear\""},
        {R"({"events": [{"time": 0.5}]})", "events[0].method': missing"},
        {R"({"loops": true, "curves": []})", "field 'loops': unknown key"},
        {R"({})", "a clip needs curves or events"},
    };
    for (const Case& c : clips) {
        try {
            AnimationClip::FromJson(json::parse(c.text), "bad", "bad.json");
            // Reached when the reader raises nothing. It marks the test as failed but lets the
            // loop go on, so one run shows every text that was wrongly accepted.
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
            // The error carries the file name that was passed to FromJson, apart from the message
            // text.
            EXPECT_EQ(e.file, "bad.json");
        }
    }
    const std::string idle = R"({"name": "Idle", "clip": {"curves": [{"property": "rotation", "keys": [[0, 0]]}]}})";
    // Closes the list of states but leaves the outer object open, so that each case can add its
    // own fields and the last brace.
    const std::string states = R"({"states": [)" + idle + "]";
    const Case controllers[] = {
        {R"({"states": []})", "expected a list of states"},
        {states + R"(, "default": "Walk"})", "no state named 'Walk'"},
        {states + R"(, "parameters": {"go": false}, "transitions": [{"from": "Idle", "to": "Run", "parameter": "go"}]})",
         "transitions[0].to': no state named 'Run'"},
        {states + R"(, "transitions": [{"from": "Idle", "to": "Idle", "parameter": "go"}]})", "no parameter named 'go'"},
        {R"({"states": [)" + idle + "," + idle + "]}", "a second state named 'Idle'"},
        {R"({"states": [{"name": "A", "clip": "no-such-clip-anywhere"}]})", "states[0].clip"},
    };
    // Problems inside a list are reported with their place in it, as in transitions[0].to, so a
    // message leads to the entry. A clip given as a name that cannot be found is reported under
    // the state that uses it.
    for (const Case& c : controllers) {
        try {
            AnimatorController::FromJson(json::parse(c.text), "bad", "bad.json");
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}
