// Arrow buttons, the joystick, push buttons and the keyboard feeding the virtual axes and
// buttons, pressed through the pointer the way a child would.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/driver.h"
#include "engine/ui/input_widgets.h"
#include "engine/input/keyboard_input.h"
#include "engine/input/virtual_input.h"
#include "engine/platform/log.h"
#include "engine/platform/screen.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/ui.h"
#include "engine/ui/widget.h"

using namespace rt;

namespace {

// The level script's side of the arrow buttons.
class SteeringProbe : public Component {
    RT_COMPONENT(SteeringProbe)
public:
    std::vector<std::string> calls;
    void Bind(FieldBinder& b) override {
        // A null button is logged as "?", so a press that arrives without its button fails a
        // comparison of the list instead of crashing the test.
        b.Method("ArrowButtonPressed", [this](ObjectRef button) {
            calls.push_back("pressed " + (button ? button->name : std::string("?")));
        });
        b.Method("ArrowButtonReleased", [this] { calls.push_back("released"); });
    }
};
// Registration matters for the last fixture test that loads a scene: it finds this component on an
// object built from the file, not one added in code.
RT_REGISTER(SteeringProbe);

// What a script sees of the "Shoot" button in each frame update.
class ShootProbe : public Component {
    RT_COMPONENT(ShootProbe)
public:
    std::vector<std::string> frames;
    // One entry is pushed per update even when nothing happened, so an empty string stands for a
    // frame in which the button was idle, and the length of the list counts frames.
    void Update() override {
        std::string f;
        if (VirtualInput::GetButtonDown("Shoot")) f += "down ";
        if (VirtualInput::GetButton("Shoot")) f += "held ";
        if (VirtualInput::GetButtonUp("Shoot")) f += "up ";
        frames.push_back(f);
    }
};

// Widgets on a real canvas (1080 canvas units high), laid out and hit-tested by engine/ui.
struct InputWidgetTest : ::testing::Test {
    // Members are initialised in the order they are declared: the driver comes before the first
    // World::Create, and steering needs camera to exist already. Keep this order.
    Driver driver;
    GameObject* canvas = MakeCanvas();
    GameObject* camera = World::Create("Main Camera");
    SteeringProbe* steering = camera->AddComponent<SteeringProbe>();

    // The hook is static and a test may leave a lambda in it that refers to its own local
    // variables. Clearing it here keeps the next test from calling into a dead stack frame.
    ~InputWidgetTest() override { WidgetTouch::touches = nullptr; }
    static GameObject* MakeCanvas() {
        GameObject* c = World::Create("Canvas");
        c->AddComponent<Canvas>();
        return c;
    }
    // The position is local to the parent and in canvas units, not pixels. Without a parent the
    // widget goes directly under the canvas.
    GameObject* Place(const std::string& name, Vec2 at, Vec2 size, GameObject* parent = nullptr) {
        GameObject* o = World::Create(name, parent ? parent : canvas);
        o->SetLocalPosition(Vec3(at, 0));
        o->AddComponent<Widget>()->size = size;
        return o;
    }
    // The press callback hands over the button's own object, so the probe logs its name, such as
    // "pressed Right". The release callback carries an empty reference, and the probe logs a bare
    // "released".
    ArrowButton* Arrow(const std::string& name, Vec2 at, const std::string& axis, float value,
                       GameObject* parent = nullptr) {
        GameObject* o = Place(name, at, {120, 120}, parent);
        o->AddComponent<Image>();
        auto* a = o->AddComponent<ArrowButton>();
        a->axis = axis;
        a->value = value;
        a->onPress = {{ObjectRef(camera), "ArrowButtonPressed", ObjectRef(o)}};
        a->onRelease = {{ObjectRef(camera), "ArrowButtonReleased", {}}};
        return a;
    }
    // Looks the object up by name on each call, so names must be unique within a test.
    Vec2 At(const std::string& name) { return driver.ScreenPointOf(World::FindByName(name)); }
    // Screen pixels per canvas unit. A screen 540 pixels high would give 0.5, so 75 canvas units
    // would be 37.5 pixels. Pointer offsets meant in canvas units are multiplied by this.
    static float Ppu() { return static_cast<float>(Screen::height) / 1080.0f; }
    static float H() { return VirtualInput::GetAxis("Horizontal"); }
    static float V() { return VirtualInput::GetAxis("Vertical"); }
};

TEST_F(InputWidgetTest, ArrowButtonsDriveTheirAxisToExactlyTheirValueWhileHeld) {
    Arrow("Left", {-700, -350}, "Horizontal", -1);
    Arrow("Right", {-550, -350}, "Horizontal", 1);
    Arrow("Up", {600, -250}, "Vertical", 1);
    Arrow("Down", {600, -400}, "Vertical", -1);

    struct Case {
        const char* button;
        float horizontal, vertical;
    };
    // The axes are read right after ScreenDown and ScreenUp, with no Step between, because those
    // calls run a frame themselves. Exact comparison is intended: a held button gives its value
    // and not a ramp towards it.
    for (Case c : {Case{"Left", -1, 0}, Case{"Right", 1, 0}, Case{"Up", 0, 1}, Case{"Down", 0, -1}}) {
        steering->calls.clear();
        driver.ScreenDown(At(c.button));
        EXPECT_EQ(H(), c.horizontal) << c.button;
        EXPECT_EQ(V(), c.vertical) << c.button;
        driver.Step(10);
        driver.ScreenMove(At(c.button) + Vec2(300, 0));  // sliding off keeps it held
        EXPECT_EQ(H(), c.horizontal) << c.button;
        EXPECT_EQ(V(), c.vertical) << c.button;
        driver.ScreenUp();
        EXPECT_EQ(H(), 0.0f) << c.button;
        EXPECT_EQ(V(), 0.0f) << c.button;
        // The whole list is compared, so sliding off the button must add neither an early release
        // nor a second press.
        EXPECT_EQ(steering->calls, (std::vector<std::string>{std::string("pressed ") + c.button, "released"}));
    }
    steering->calls.clear();
    driver.ScreenDown(At("Canvas"));  // nothing there
    EXPECT_EQ(H(), 0.0f);
    EXPECT_TRUE(steering->calls.empty());
    driver.ScreenUp();
}

TEST_F(InputWidgetTest, TwoArrowButtonsAtOnceOnBothAxes) {
    Arrow("Left", {-700, -350}, "Horizontal", -1);
    Arrow("Right", {-550, -350}, "Horizontal", 1);
    Arrow("Up", {600, -250}, "Vertical", 1);
    std::vector<TouchPoint> fingers;
    // The lambda reads fingers by reference, so each call of frame below swaps in a new set of
    // touches and then runs one frame on it.
    WidgetTouch::touches = [&] { return fingers; };
    auto frame = [&](std::vector<TouchPoint> now) {
        fingers = std::move(now);
        driver.Step();
    };
    // The three flags after the position are began, held and ended. A finger is listed with began
    // and held first, then held alone, then ended alone, and is left out from then on.
    frame({{0, At("Right"), true, true, false}});
    frame({{0, At("Right"), false, true, false}, {1, At("Up"), true, true, false}});
    EXPECT_EQ(H(), 1.0f);
    EXPECT_EQ(V(), 1.0f);
    frame({{0, At("Right"), false, false, true}, {1, At("Up"), false, true, false}});
    EXPECT_EQ(H(), 0.0f);
    EXPECT_EQ(V(), 1.0f) << "the other finger still holds its button";
    frame({{1, At("Up"), false, true, false}, {2, At("Left"), true, true, false}});
    EXPECT_EQ(H(), -1.0f);
    frame({{1, At("Up"), false, true, false}, {2, At("Left"), false, true, false},
           {3, At("Right"), true, true, false}});
    // Both buttons keep their own share of the axis: -1 from Left plus 1 from Right gives 0.
    EXPECT_EQ(H(), 0.0f) << "left and right together cancel out";
    frame({{1, At("Up"), false, false, true}, {2, At("Left"), false, false, true},
           {3, At("Right"), false, true, false}});
    // With Left's share gone, Right's 1 shows again without a new press.
    EXPECT_EQ(H(), 1.0f);
    EXPECT_EQ(V(), 0.0f);
    // A second finger on a button that is already held does not press it again.
    frame({{3, At("Right"), false, true, false}, {4, At("Right"), true, true, false}});
    frame({{3, At("Right"), false, true, false}, {4, At("Right"), false, false, true}});
    EXPECT_EQ(H(), 1.0f);
    // The calls are not cleared in this test. Finger 0 made the first press of Right and finger 3
    // the second; finger 4 landed on a held button and adds none.
    EXPECT_EQ(std::count(steering->calls.begin(), steering->calls.end(), "pressed Right"), 2);
}

TEST_F(InputWidgetTest, ArrowPanelHiddenWhileHeldLetsGo) {
    GameObject* panel = Place("ArrowPanel", {0, 0}, {1920, 1080});
    // The press callback is removed so that the list holds releases only.
    Arrow("Right", {-550, -350}, "Horizontal", 1, panel)->onPress.clear();
    driver.ScreenDown(At("Right"));
    ASSERT_EQ(H(), 1.0f);
    panel->SetActive(false);
    // No Step comes between hiding the panel and this check, so the button has to let go within
    // SetActive itself. Otherwise a hidden button would go on steering.
    EXPECT_EQ(H(), 0.0f);
    EXPECT_EQ(steering->calls, std::vector<std::string>{"released"});
    // The finger was still down while the panel was hidden. Lifting it now must not reach a button
    // that has already let go.
    driver.ScreenUp();
    EXPECT_EQ(steering->calls, std::vector<std::string>{"released"}) << "no second release";
    panel->SetActive(true);
    // Hiding must also clear the button's held state, or this new press would be ignored.
    driver.ScreenDown(At("Right"));
    EXPECT_EQ(H(), 1.0f);
}

TEST_F(InputWidgetTest, JoystickStaysWithinItsRingAndSpringsBack) {
    GameObject* ring = Place("Joystick", {-600, -300}, {300, 300});
    GameObject* knob = Place("Knob", {0, 0}, {100, 100}, ring);
    knob->AddComponent<Image>();
    auto* stick = ring->AddComponent<Joystick>();
    // Set explicitly so that the 0.15 second wait further down is sure to outlast the spring back.
    stick->returnTime = 0.1f;
    Vec2 centre = At("Joystick");
    float ppu = Ppu();

    driver.ScreenDown(centre);
    EXPECT_EQ(H(), 0.0f);
    EXPECT_EQ(V(), 0.0f);
    // The ring is 300 units wide, so its rim is 150 from the centre and 75 / 150 gives 0.5. The
    // knob moves in canvas units while the pointer moves in pixels, hence the factor.
    driver.ScreenMove(centre + Vec2(75 * ppu, 0));  // half way to the rim, to the right
    EXPECT_NEAR(H(), 0.5f, 1e-5);
    EXPECT_EQ(V(), 0.0f);
    EXPECT_NEAR(knob->localPosition().x, 75, 1e-3);
    driver.ScreenMove(centre + Vec2(0, -150 * ppu));  // the rim, straight up (screen y is down)
    EXPECT_NEAR(V(), 1.0f, 1e-5);
    driver.ScreenMove(centre + Vec2(-5000, 0));  // far outside: the knob stops at the rim
    EXPECT_EQ(H(), -1.0f);
    EXPECT_NEAR(knob->localPosition().x, -150, 1e-3);
    // Offsets in mixed directions check that the limit applies to the length and not to each axis
    // alone. Far out on the diagonal, (900, 900) should give about 0.707 on each axis in size;
    // clamping the axes separately would give 1 and 1, a length of 1.41, and fail.
    for (Vec2 d : {Vec2(900, 900), Vec2(-400, 1200), Vec2(3, -2000), Vec2(151, 0), Vec2(-90, -100)}) {
        driver.ScreenMove(centre + d);
        float h = H(), v = V();
        EXPECT_LE(std::fabs(h), 1.0f);
        EXPECT_LE(std::fabs(v), 1.0f);
        EXPECT_LE(std::sqrt(h * h + v * v), 1.0f + 1e-5f);
        EXPECT_LE(knob->localPosition().Length(), 150 + 1e-3);
        EXPECT_NEAR(stick->direction().x, h, 1e-6);
    }
    driver.ScreenMove(centre + Vec2(100, -100));
    driver.ScreenUp();
    EXPECT_EQ(H(), 0.0f) << "the axes read 0 on release";
    EXPECT_EQ(V(), 0.0f);
    // Axes and knob part ways on release: the axes drop to 0 at once, while the knob takes
    // returnTime to travel home.
    EXPECT_GT(knob->localPosition().Length(), 1) << "the knob is still on its way back";
    driver.Seconds(0.15f);
    // An exact comparison, so the knob has to land on the centre and not merely come close to it.
    EXPECT_EQ(knob->localPosition(), Vec3(0, 0, 0));
    // A press outside the ring does not take the joystick; one on the knob does.
    driver.ScreenDown(centre + Vec2(200 * ppu, 0));
    EXPECT_EQ(H(), 0.0f);
    driver.ScreenUp();
    driver.ScreenDown(centre + Vec2(40 * ppu, 0));
    // The press alone sets the axis, with no move needed: 40 units from the centre over a radius
    // of 150 is about 0.267.
    EXPECT_NEAR(H(), 40.0f / 150, 1e-5);
    driver.ScreenUp();
    EXPECT_EQ(H(), 0.0f);
    driver.ScreenUp();
}

TEST_F(InputWidgetTest, PushButtonWentDownAndWentUpLastOneFrameEach) {
    GameObject* shoot = Place("ShootButton", {700, -350}, {160, 160});
    shoot->AddComponent<PushButton>()->button = "Shoot";
    auto* probe = camera->AddComponent<ShootProbe>();
    // Runs a frame before the press and then drops what the probe recorded, so the list starts
    // with the press itself.
    driver.Step();
    probe->frames.clear();

    driver.ScreenDown(At("ShootButton"));
    driver.Step(2);
    driver.ScreenUp();
    driver.Step();
    // Five frames: one run by ScreenDown, two by Step(2), one by ScreenUp and one by the last
    // Step. Down and up each show in a single frame, and the frame of the press already counts as
    // held.
    EXPECT_EQ(probe->frames, (std::vector<std::string>{"down held ", "held ", "held ", "up ", ""}));

    // The space bar feeds the same button; holding both is one press.
    probe->frames.clear();
    driver.KeyDown("Space");
    driver.ScreenDown(At("ShootButton"));
    driver.KeyUp("Space");
    driver.ScreenUp();
    // Each of the four driver calls runs one frame. The finger joining adds no second "down", and
    // the key leaving gives no "up" because the finger still holds the button.
    EXPECT_EQ(probe->frames, (std::vector<std::string>{"down held ", "held ", "held ", "up "}));
}

TEST_F(InputWidgetTest, KeysFeedTheSameAxesAndButtons) {
    struct Step {
        const char* key;
        bool down;
        float horizontal, vertical;
    };
    // The steps build on each other, as keys stay down until their own up step. Left gives -1, D
    // adds 1 for 0, and letting go of Left leaves D's 1. W and Down do the same on the vertical
    // axis.
    for (Step s : {Step{"Left", true, -1, 0}, Step{"D", true, 0, 0}, Step{"Left", false, 1, 0},
                   Step{"W", true, 1, 1}, Step{"Down", true, 1, 0}, Step{"W", false, 1, -1},
                   Step{"D", false, 0, -1}, Step{"Down", false, 0, 0}}) {
        if (s.down)
            driver.KeyDown(s.key);
        else
            driver.KeyUp(s.key);
        EXPECT_EQ(H(), s.horizontal) << s.key << (s.down ? " down" : " up");
        EXPECT_EQ(V(), s.vertical) << s.key << (s.down ? " down" : " up");
    }
    driver.KeyDown("R");
    EXPECT_TRUE(VirtualInput::GetButtonDown("Race"));
    driver.Step();
    EXPECT_TRUE(VirtualInput::GetButton("Race"));
    EXPECT_FALSE(VirtualInput::GetButtonDown("Race"));
    driver.KeyUp("R");
    EXPECT_TRUE(VirtualInput::GetButtonUp("Race"));
    // A held arrow button and a key on the same axis add up (and stay within -1..1).
    Arrow("Right", {-550, -350}, "Horizontal", 1);
    driver.KeyDown("Right");
    driver.ScreenDown(At("Right"));
    // Key and button add up to 2, which is cut to 1. Either one alone still gives 1, so releasing
    // the key changes nothing.
    EXPECT_EQ(H(), 1.0f);
    driver.KeyUp("Right");
    EXPECT_EQ(H(), 1.0f);
    driver.ScreenUp();
    EXPECT_EQ(H(), 0.0f);
}

TEST_F(InputWidgetTest, CoveredLockedOrUnplacedWidgetsAreNotPressed) {
    GameObject* panel = Place("ArrowPanel", {0, 0}, {1920, 1080});
    Arrow("Right", {-550, -350}, "Horizontal", 1, panel);
    // Centred on the canvas, it reaches 800 units to each side and 500 up and down, so it covers
    // the button at (-550, -350).
    GameObject* popup = Place("Popup", {0, 0}, {1600, 1000});  // drawn above the panel
    popup->AddComponent<Image>();
    driver.ScreenDown(At("Right"));
    EXPECT_EQ(H(), 0.0f) << "the popup catches the touch";
    driver.ScreenUp();
    EXPECT_TRUE(steering->calls.empty());
    // The popup goes away first, so the locked group is the only thing left that can stop the next
    // press.
    popup->SetActive(false);
    auto* group = panel->AddComponent<CanvasGroup>();
    group->interactable = false;
    driver.ScreenDown(At("Right"));
    EXPECT_EQ(H(), 0.0f) << "a locked canvas group";
    driver.ScreenUp();
    group->interactable = true;
    driver.ScreenDown(At("Right"));
    EXPECT_EQ(H(), 1.0f);
    EXPECT_TRUE(UI::IsPointerOverWidget()) << "scripts see the touch is on a widget";
    driver.ScreenUp();
    // Off any canvas a widget has no place on screen.
    GameObject* loose = World::Create("Loose");
    loose->AddComponent<ArrowButton>()->axis = "Vertical";
    driver.ScreenDown(driver.ScreenPointOf(loose));
    EXPECT_EQ(V(), 0.0f);
    driver.ScreenUp();
}

TEST_F(InputWidgetTest, ScenesWireArrowButtonsToTheLevelScript) {
    SceneLoader::LoadFile(std::string(RT_TEST_DIR) + "/physics/arrow_scene.json");
    driver.Step();
    // Taken from the world after loading instead of using the fixture's steering, because the
    // calls to check are those of the probe that the scene's buttons are wired to.
    auto* script = World::FindByName("Main Camera")->GetComponent<SteeringProbe>();
    driver.PressWidget("Canvas/ArrowPanel/Left");
    EXPECT_EQ(H(), -1.0f);
    driver.ReleaseWidget();
    EXPECT_EQ(script->calls, (std::vector<std::string>{"pressed Left", "released"}));
    auto* stick = World::FindByName("Joystick")->GetComponent<Joystick>();
    EXPECT_EQ(stick->horizontalAxis, "MoveX");
    EXPECT_FLOAT_EQ(stick->radius, 90);
    EXPECT_EQ(World::FindByName("Race")->GetComponent<PushButton>()->button, "Race");
}

TEST(VirtualInput, SharesOfOneAxisAddUpWithinTheRange) {
    // There is no fixture here and the axes are static state, so the test resets before it starts
    // and again at the end.
    VirtualInput::Reset();
    VirtualInput::Source a = VirtualInput::NewSource(), b = VirtualInput::NewSource();
    VirtualInput::SetAxis("Horizontal", a, 0.75f);
    VirtualInput::SetAxis("Horizontal", b, 0.75f);
    EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), 1.0f);
    VirtualInput::Release(a);
    // Shares are kept apart and only their sum is clamped: 0.75 + 0.75 reads as 1, yet releasing
    // one leaves the full 0.75 and not 0.25.
    EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), 0.75f);
    VirtualInput::SetAxis("Horizontal", b, 7);  // out of range, clamped
    EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), 1.0f);
    // Not a number has to count as 0, since it would otherwise spread through the sum and every
    // later comparison.
    VirtualInput::SetAxis("Horizontal", b, std::nanf(""));
    EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(VirtualInput::GetAxis("Nobody"), 0.0f);
    // A script's own value (no source) counts like any other share.
    VirtualInput::SetButton("Shoot", true);
    VirtualInput::BeginFrame();
    EXPECT_TRUE(VirtualInput::GetButtonDown("Shoot"));
    // The second source takes hold before the first lets go, both ahead of the next frame. The
    // button is never free in between, so neither edge may show.
    VirtualInput::SetButton("Shoot", a, true);
    VirtualInput::SetButton("Shoot", false);
    VirtualInput::BeginFrame();
    EXPECT_FALSE(VirtualInput::GetButtonDown("Shoot"));
    EXPECT_FALSE(VirtualInput::GetButtonUp("Shoot")) << "still held by the other source";
    VirtualInput::Release(a);
    // The last holder is gone, and here the up edge is read after Commit without beginning another
    // frame.
    VirtualInput::Commit();
    EXPECT_TRUE(VirtualInput::GetButtonUp("Shoot"));
    VirtualInput::Reset();
}

}  // namespace

TEST_F(InputWidgetTest, TwoRealFingersHoldTwoArrowButtons) {
    Arrow("Right", {-550, -350}, "Horizontal", 1);
    Arrow("Up", {600, -250}, "Vertical", 1);
    // The second argument is the finger. This goes through the driver's own touches, with the
    // WidgetTouch hook left unset.
    driver.PressWidget("Right", 0);
    driver.PressWidget("Up", 1);
    EXPECT_EQ(H(), 1.0f);
    EXPECT_EQ(V(), 1.0f);
    driver.ReleaseWidget(0);
    EXPECT_EQ(H(), 0.0f);
    EXPECT_EQ(V(), 1.0f);
    driver.ReleaseWidget(1);
    EXPECT_EQ(V(), 0.0f);
}
