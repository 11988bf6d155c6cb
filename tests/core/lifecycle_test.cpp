// Object lifecycle, frame order, handles, hierarchy and template copies.
#include <gtest/gtest.h>

#include "../support/probe.h"
#include "engine/driver.h"
#include "engine/scene/world.h"
#include "engine/time/routine.h"
#include "engine/tween/tween.h"

using namespace rt;

namespace {
// Builds small object trees in code, runs frames and compares the journal that the probe scripts
// write with the expected order of calls. The label is set before the probe is added, so its first
// calls are already logged under it, and the per-frame calls are logged only on request. Other
// tests check handles, placement, lookups and template copies directly. The fixture empties the
// shared journal before each test, and its Driver lives as long as the test.
ProbeScript* AddProbe(GameObject* o, const std::string& label, bool logFrames = false) {
    auto p = std::make_unique<ProbeScript>();
    p->label = label;
    p->logFrames = logFrames;
    return static_cast<ProbeScript*>(o->AddComponent(std::move(p)));
}

// A probe that also starts a routine and a tween from Start, so the journal shows where in the
// frame each of them runs.
class FrameOrderProbe : public ProbeScript {
public:
    Routine Waiter() {
        // Gives up control once, so the line below is logged one frame after Start and not within
        // it.
        co_await NextFrame();
        Journal::Add("routine");
    }
    void Start() override {
        ProbeScript::Start();
        StartRoutine(Waiter());
        // A duration of zero still does not finish on the spot: the tween completes when tweens
        // next move, which is on the following frame.
        Tween::Scale(gameObject(), 2.0f, 0.0f).OnComplete([] { Journal::Add("tween done"); });
    }
};
}  // namespace

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { Journal::Clear(); }
    Driver d;
};

TEST_F(Lifecycle, CreatedEnabledStartedBeforeFirstUpdateThenFrameOrder) {
    GameObject* o = World::Create("A");
    // Held by a plain pointer so its fields can be set first; the object takes ownership when the
    // component is added.
    auto* probe = new FrameOrderProbe();
    probe->label = "a";
    probe->logFrames = true;
    o->AddComponent(std::unique_ptr<Component>(probe));
    // At 0.02 s the frame holds exactly one fixed update. The frame of 0.001 s in a later test is
    // too short for one, and there FixedUpdate is missing from the list.
    Engine::Frame(0.02f);
    std::vector<std::string> expected = {"a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update",
                                         "a.LateUpdate"};
    EXPECT_EQ(Journal::Lines(), expected);
    Journal::Clear();
    Engine::Frame(0.02f);
    // Routines resume before tweens move on; a tween moves first on the frame after its start.
    expected = {"a.FixedUpdate", "a.Update", "routine", "tween done", "a.LateUpdate"};
    EXPECT_EQ(Journal::Lines(), expected);
}

TEST_F(Lifecycle, InactiveObjectsWaitUntilActivatedAndDisableOnDeactivation) {
    GameObject* parent = World::Create("Parent");
    GameObject* child = World::Create("Child", parent);
    // Switched off before the probe is added, so that not even Awake may run. The child itself
    // stays switched on; it is inactive only through its parent.
    parent->SetActive(false);
    AddProbe(child, "c");
    d.Step();
    EXPECT_TRUE(Journal::Lines().empty());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    parent->SetActive(true);
    d.Step();
    EXPECT_EQ(Journal::Lines(), (std::vector<std::string>{"c.Awake", "c.OnEnable", "c.Start"}));
    Journal::Clear();
    parent->SetActive(false);
    parent->SetActive(true);
    d.Step();
    // Awake and Start are missing here because they run once in a component's life, while OnEnable
    // runs on each activation.
    EXPECT_EQ(Journal::Lines(), (std::vector<std::string>{"c.OnDisable", "c.OnEnable"}));
}

TEST_F(Lifecycle, DisabledComponentGetsNoUpdates) {
    GameObject* o = World::Create("A");
    // The object is off while the probe is added, which leaves time to disable the probe before
    // its first call. Awake then still runs on activation, but OnEnable and Start wait until the
    // component is enabled.
    o->SetActive(false);
    ProbeScript* p = AddProbe(o, "a", true);
    p->SetEnabled(false);
    o->SetActive(true);
    d.Step();
    EXPECT_EQ(Journal::Lines(), (std::vector<std::string>{"a.Awake"}));
    Journal::Clear();
    p->SetEnabled(true);
    Engine::Frame(0.001f);
    EXPECT_EQ(Journal::Lines(), (std::vector<std::string>{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, DestroyIsDeferredAndHandlesReadEmptyAfterwards) {
    GameObject* o = World::Create("Doomed");
    GameObject* child = World::Create("Kid", o);
    AddProbe(o, "d");
    ObjectRef handle(o), childHandle(child);
    Ref<ProbeScript> typed(o);
    d.Step();
    Journal::Clear();
    World::Destroy(o);
    EXPECT_TRUE(handle);  // still there during this frame
    d.Step();
    EXPECT_FALSE(handle);
    // The child was never destroyed by name; it goes with its parent.
    EXPECT_FALSE(childHandle);
    EXPECT_EQ(typed.get(), nullptr);
    EXPECT_EQ(Journal::Lines(), (std::vector<std::string>{"d.OnDisable", "d.OnDestroy"}));
    // A new object in the freed slot is not reachable through the old handle.
    GameObject* fresh = World::Create("Fresh");
    EXPECT_NE(handle.get(), fresh);
    EXPECT_FALSE(handle);
}

TEST_F(Lifecycle, TransformsFollowParentsAndReparentingKeepsWorldPlacement) {
    GameObject* p = World::Create("P");
    p->SetLocalPosition({10, 0, 0});
    p->SetLocalRotation(90);
    p->SetLocalScale(2);
    GameObject* c = World::Create("C", p);
    c->SetLocalPosition({1, 0, 0});
    // The local point (1, 0) is scaled by 2 to (2, 0), turned by 90 degrees to (0, 2) and moved by
    // the parent's (10, 0) to (10, 2).
    EXPECT_NEAR(c->position().x, 10, 1e-4);
    EXPECT_NEAR(c->position().y, 2, 1e-4);
    EXPECT_NEAR(c->rotation(), 90, 1e-4);
    GameObject* q = World::Create("Q");
    q->SetLocalPosition({-5, 3, 0});
    // With true the world placement is kept, so the local values are worked out anew against Q;
    // with the old ones the object would jump.
    c->SetParent(q, true);
    EXPECT_NEAR(c->position().x, 10, 1e-4);
    EXPECT_NEAR(c->position().y, 2, 1e-4);
    EXPECT_NEAR(c->rotation(), 90, 1e-4);
    EXPECT_NEAR(c->lossyScale().x, 2, 1e-4);
    c->SetPosition({0, 0, 0});
    // Q stands at (-5, 3) without turn or scale, so the world origin is (0 + 5, 0 - 3) = (5, -3)
    // as seen from it.
    EXPECT_NEAR(c->localPosition().x, 5, 1e-4);
    EXPECT_NEAR(c->localPosition().y, -3, 1e-4);
    // never under its own child
    q->SetParent(c);
    EXPECT_EQ(q->parent(), nullptr);
}

TEST_F(Lifecycle, FindingByNameTagPathAndIndex) {
    GameObject* crane = World::Create("Crane");
    GameObject* hook = World::Create("Hook", crane);
    GameObject* hidden = World::Create("Hidden", crane);
    hook->tag = "indicator";
    hidden->SetActive(false);
    EXPECT_EQ(World::FindPath("Crane/Hook"), hook);
    EXPECT_EQ(crane->Find("Hook"), hook);
    EXPECT_EQ(crane->GetChild(1), hidden);
    EXPECT_EQ(crane->GetChild(7), nullptr);
    EXPECT_EQ(World::FindWithTag("indicator"), hook);
    EXPECT_EQ(World::FindByName("Hidden"), nullptr);  // only active objects, as scripts expect
    EXPECT_EQ(World::FindPath("Crane/Hidden"), hidden);
    EXPECT_EQ(hook->Path(), "Crane/Hook");
    EXPECT_EQ(hidden->siblingIndex(), 1);
}

TEST_F(Lifecycle, TemplateCopiesRemapReferencesInsideTheCopiedTree) {
    GameObject* outside = World::Create("Outside");
    GameObject* tmpl = World::Create("Car");
    GameObject* wheel = World::Create("Wheel", tmpl);
    ProbeScript* p = AddProbe(tmpl, "car");
    p->count = 7;
    p->words = {"a", "b"};
    p->target = wheel;
    // One reference leads out of the template and one into it. In the copy the first must stay as
    // it is, and the second must lead to the copy's own wheel.
    p->targets = {ObjectRef(outside), ObjectRef(wheel)};
    GameObject* copy = World::Instantiate(tmpl, Vec3{3, 4, 0});
    auto* cp = copy->GetComponent<ProbeScript>();
    ASSERT_NE(cp, nullptr);
    EXPECT_EQ(cp->count, 7);
    EXPECT_EQ(cp->words, p->words);
    EXPECT_EQ(cp->target.get(), copy->Find("Wheel"));
    EXPECT_NE(cp->target.get(), wheel);
    EXPECT_EQ(cp->targets[0].get(), outside);
    EXPECT_EQ(cp->targets[1].get(), copy->Find("Wheel"));
    EXPECT_EQ(copy->position(), (Vec3{3, 4, 0}));
}

TEST_F(Lifecycle, KeptObjectsSurviveSceneClearing) {
    GameObject* music = World::Create("BGMusic");
    GameObject* other = World::Create("Other");
    World::KeepOnLoad(music);
    ObjectRef m(music), o(other);
    // Unlike Destroy, this takes effect at once: the handle reads empty without a step in between.
    World::ClearScene();
    EXPECT_TRUE(m);
    EXPECT_FALSE(o);
}

TEST_F(Lifecycle, MethodsBoundByNameAreCallable) {
    GameObject* o = World::Create("A");
    GameObject* arg = World::Create("Arrow");
    ProbeScript* p = AddProbe(o, "a");
    EXPECT_TRUE(p->CallMethod("Poke"));
    EXPECT_TRUE(p->CallMethod("PokeWith", arg));
    // An unknown name is answered with false and logs nothing, so the last journal line is still
    // the one from PokeWith.
    EXPECT_FALSE(p->CallMethod("Nope"));
    EXPECT_EQ(Journal::Lines().back(), "a.PokeWith(Arrow)");
}
