// Replay files played back through the driver: where "up" and "release" let go.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "app/replay.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/ui.h"
#include "engine/ui/widget.h"

using namespace rt;
namespace fs = std::filesystem;

// A click needs both the press and the release on the button, which covers x 490 to 790 and y 210
// to 510. Letting go at (650, 370) is inside and counts; (1200, 700) and (10, 10) are outside and
// give no click. An event without a point lets go where the press left the pointer, so it clicks
// too.
TEST(Replay, UpAndReleaseLetGoAtTheirPointOrWhereThePointerIs) {
    // A 300 x 300 button in the middle of a 1280 x 720 screen (640, 360).
    struct Case {
        const char* events;
        int clicks;
    } cases[] = {
        {R"({"t": 0.1, "type": "down", "x": 640, "y": 360}, {"t": 0.3, "type": "up", "x": 650, "y": 370})", 1},
        {R"({"t": 0.1, "type": "down", "x": 640, "y": 360}, {"t": 0.3, "type": "up", "x": 1200, "y": 700})", 0},
        {R"({"t": 0.1, "type": "down", "x": 640, "y": 360}, {"t": 0.3, "type": "up"})", 1},
        {R"({"t": 0.1, "type": "press-widget", "widget": "Play"}, {"t": 0.3, "type": "release"})", 1},
        {R"({"t": 0.1, "type": "press-widget", "widget": "Play"}, {"t": 0.3, "type": "release", "x": 10, "y": 10})", 0},
    };
    // The process id keeps test processes that run side by side from writing over each other's
    // file.
    fs::path file = fs::temp_directory_path() / ("rt-replay-" + std::to_string(::getpid()) + ".json");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.events);
        // The unnamed stream closes at the end of this statement, so the file is fully written
        // before LoadReplay opens it.
        std::ofstream(file) << "{\"events\": [" << c.events << "]}";
        EngineOptions o;
        o.screenWidth = 1280;
        o.screenHeight = 720;
        Driver driver(o);
        GameObject* canvas = World::Create("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* play = World::Create("Play", canvas);
        play->AddComponent<Widget>()->size = {300, 300};
        play->AddComponent<Image>();
        int clicks = 0;
        play->AddComponent<Button>()->AddOnClick([&] { ++clicks; });
        driver.Step();
        // Running to 0.6 s goes well past the last event at 0.3 s, so the release is handled
        // before the clicks are counted.
        RunWithReplay(driver, LoadReplay(file.string()), 0.6f, nullptr);
        EXPECT_EQ(clicks, c.clicks);
    }
    fs::remove(file);
}
