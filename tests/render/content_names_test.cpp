// Names from a fixed list (draw layers, anchors, alignments, fill methods) are checked on load.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/driver.h"
#include "engine/scene/scene_loader.h"

using namespace rt;

// Wraps each faulty component in a small scene, writes it to a temporary file and has the loader
// check it. The check must throw a ContentError that gives both the path of the object and a
// message with the field and the bad value.
TEST(ContentNames, AMisspeltNameStopsTheLoadNamingTheField) {
    Driver d;
    struct Case {
        const char* component;
        const char* message;
    } cases[] = {
        {R"({"type": "SpriteRenderer", "drawLayer": "Drag_layer"})", "field 'drawLayer': unknown draw layer 'Drag_layer'"},
        {R"({"type": "Widget", "anchor": "topleft"})", "field 'anchor': unknown anchor 'topleft'"},
        {R"({"type": "Text", "alignment": "middle"})", "field 'alignment': unknown alignment 'middle'"},
        {R"({"type": "Image", "fillMethod": "radial"})", "field 'fillMethod': unknown fillMethod 'radial'"},
    };
    auto file = std::filesystem::temp_directory_path() / "rt-content-names.json";
    for (auto& c : cases) {
        SCOPED_TRACE(c.component);
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before CheckFile reads it. Each case overwrites the last.
        std::ofstream(file) << R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [{"name": "Thing", "components": [)"
                            << c.component << "]}]}]}";
        try {
            SceneLoader::CheckFile(file.string());
            // Reached only when nothing was thrown.
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.objectPath, "Canvas/Thing");
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    std::filesystem::remove(file);
}
