// Pointer sampling: went down, held, went up, each on its own frame.
#include <gtest/gtest.h>

#include "engine/driver.h"
#include "engine/input/pointer.h"

using namespace rt;

// Queues pointer and key events by hand and calls BeginFrame to see what a script would read on
// each frame. A finger makes at most one change per frame, so a press and release queued together
// take two frames and a quick tap is not lost. Different fingers do not wait for each other. The
// queue and the button state belong to Input and are shared, and each test starts with its own
// Driver.
TEST(Pointer, APressAndReleaseQueuedTogetherLandOnSeparateFrames) {
    Driver d;
    Input::Queue(PointerEvent{PointerEvent::Down, {100, 200}, 0});
    Input::Queue(PointerEvent{PointerEvent::Up, {100, 200}, 0});
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown());
    EXPECT_TRUE(Input::GetMouseButton());
    EXPECT_FALSE(Input::GetMouseButtonUp());
    EXPECT_EQ(Input::mousePosition(), (Vec3{100, 200, 0}));
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetMouseButtonDown());
    EXPECT_TRUE(Input::GetMouseButtonUp());
    EXPECT_FALSE(Input::GetMouseButton());
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetMouseButtonUp());
}

TEST(Pointer, OtherFingersAreIgnoredWhenMultiTouchIsOff) {
    Driver d;
    Input::multiTouchEnabled = false;
    Input::Queue(PointerEvent{PointerEvent::Down, {10, 10}, 1});
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetMouseButtonDown());
    EXPECT_EQ(Input::touchCount(), 0);
    // The press ignored above is not kept for later, so both fingers are pressed afresh once the
    // switch is on again.
    Input::multiTouchEnabled = true;
    Input::Queue(PointerEvent{PointerEvent::Down, {10, 10}, 0});
    Input::Queue(PointerEvent{PointerEvent::Down, {50, 10}, 1});
    Input::BeginFrame();
    // Nothing new is queued for this second frame; the fingers stay listed because they are still
    // held.
    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::mousePosition(), (Vec3{10, 10, 0}));  // the primary pointer stays the first finger
    ASSERT_EQ(Input::touches().size(), 2u);
    EXPECT_EQ(Input::touches()[1].screen, (Vec2{50, 10}));
}

TEST(Pointer, EachFingerKeepsItsOwnOneChangePerFrame) {
    Driver d;
    Input::Queue(PointerEvent{PointerEvent::Down, {10, 10}, 0});
    Input::Queue(PointerEvent{PointerEvent::Down, {90, 10}, 1});
    Input::Queue(PointerEvent{PointerEvent::Up, {90, 10}, 1});
    Input::BeginFrame();
    // Both presses land on this frame, while the release of finger 1 waits, since that finger has
    // already made its change.
    ASSERT_EQ(Input::touches().size(), 2u);
    EXPECT_TRUE(Input::touches()[0].down && Input::touches()[1].down);
    Input::BeginFrame();
    ASSERT_EQ(Input::touches().size(), 2u);
    EXPECT_TRUE(Input::touches()[1].up);
    EXPECT_FALSE(Input::touches()[0].down);
    EXPECT_TRUE(Input::GetMouseButton());
    Input::BeginFrame();
    // A lifted finger stays listed for the frame that reports its release and is gone on the next
    // one.
    EXPECT_EQ(Input::touches().size(), 1u);
}

TEST(Pointer, KeysReportDownAndUpOnceEach) {
    Driver d;
    Input::Queue(KeyEvent{"Left", true});
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown("Left"));
    EXPECT_TRUE(Input::GetKey("Left"));
    Input::Queue(KeyEvent{"Left", false});
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKeyDown("Left"));
    EXPECT_TRUE(Input::GetKeyUp("Left"));
    EXPECT_FALSE(Input::GetKey("Left"));
}
