// The lighthouse level refuses scene content it could never finish, naming the field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/scene/scene_loader.h"
#include "tests/support/fresh_run.h"

using namespace rt;

namespace {
struct BadContent {
    const char* name;
    const char* fields;  // the level script's fields besides the good ones below
    const char* field;
};

// A level that loads: one tree, one heap with its load, height and stream, one crack with its
// ranges, one part and its outline, the lamp with one broken light, one socket and its new
// light, and two wires with their terminals. T has two children.
constexpr const char* kGood = R"("numberOfTask": 6, "fallenTrees": ["A"], "itemsToPut": ["A"],
  "itemsOnShovel": ["S"], "maxHeightOfItems": [0.5], "itemsPS": ["B"], "crackArea": ["A"],
  "cementIndicator": ["B"], "cementToolMinY": [0], "cementToolMaxY": [1],
  "paintTool": "T", "paintBucket": "T", "paintToolMinY": [0], "paintToolMaxY": [1],
  "itemsToPutOn": ["A"], "itemsArea": ["B"], "lightObject": "A", "lightCover": "A", "lightBottom": "B",
  "brokenLight": ["A"], "lightArea": ["A"], "areaIndicator": ["B"], "newLight": ["A"],
  "wires": ["T", "T"], "wirePoints": ["A", "B"], "wireIndicator": ["A", "B"], "maxAmps": 10)";

const BadContent kCases[] = {
    {"Good", "", ""},
    {"NotSixTasks", R"("numberOfTask": 3)", "numberOfTask"},
    {"NoTree", R"("fallenTrees": [])", "fallenTrees"},
    {"NoHeap", R"("itemsToPut": [], "itemsOnShovel": [], "maxHeightOfItems": [], "itemsPS": [])", "itemsToPut"},
    {"HeapsWithoutALoadEach", R"("itemsToPut": ["A", "B"], "maxHeightOfItems": [0.5, 0.5], "itemsPS": ["A", "B"])",
     "itemsOnShovel"},
    {"HeapsWithoutAFullHeightEach", R"("maxHeightOfItems": [])", "maxHeightOfItems"},
    {"HeapsWithoutAStreamEach", R"("itemsPS": ["A", "B"])", "itemsPS"},
    {"CracksWithoutAHintEach", R"("crackArea": ["A", "B"], "cementToolMinY": [0, 0], "cementToolMaxY": [1, 1])",
     "cementIndicator"},
    {"CracksWithoutARangeEach", R"("cementToolMaxY": [1, 2])", "cementToolMaxY"},
    {"ARangeUpsideDown", R"("cementToolMinY": [2])", "cementToolMinY"},
    {"ABrushWithoutItsTip", R"("paintTool": "A")", "paintTool"},
    {"NoPaintBucket", R"("paintBucket": null)", "paintBucket"},
    {"CracksWithoutAPaintRangeEach", R"("paintToolMaxY": [1, 2])", "paintToolMaxY"},
    {"APaintRangeUpsideDown", R"("paintToolMinY": [2])", "paintToolMinY"},
    {"NoPart", R"("itemsToPutOn": [], "itemsArea": [])", "itemsToPutOn"},
    {"PartsWithoutAnOutlineEach", R"("itemsToPutOn": ["A", "B"])", "itemsArea"},
    {"NoLamp", R"("lightObject": null)", "lightObject"},
    {"NoCover", R"("lightCover": null)", "lightCover"},
    {"NoBrokenLight", R"("brokenLight": [])", "brokenLight"},
    {"SocketsWithoutAHintEach", R"("lightArea": ["A", "B"], "newLight": ["A", "B"])", "areaIndicator"},
    {"SocketsWithoutANewLightEach", R"("newLight": ["A", "B"])", "newLight"},
    {"OneWire", R"("wires": ["T"], "wirePoints": ["A"], "wireIndicator": ["A"])", "wires"},
    {"AWireWithoutItsPlug", R"("wires": ["T", "A"])", "wires"},
    {"WiresWithoutATerminalEach", R"("wirePoints": ["A"])", "wirePoints"},
    {"WiresWithoutAHintEach", R"("wireIndicator": ["A", "B", "A"])", "wireIndicator"},
    // The count stops only when it equals its maximum.
    {"NoCurrentToCount", R"("maxAmps": 0)", "maxAmps"},
    {"ANegativeCurrent", R"("maxAmps": -3)", "maxAmps"},
    {"ACurrentTheCountSkips", R"("maxAmps": 2.5)", "maxAmps"},
};

class LighthouseContent : public ::testing::TestWithParam<BadContent> {};
}  // namespace

TEST_P(LighthouseContent, IsRefusedWithTheFieldNamed) {
    FreshRunState fresh;
    const BadContent& c = GetParam();
    std::filesystem::path file = std::filesystem::temp_directory_path() / (std::string("rt-lighthouse-") + c.name + ".json");
    // Later keys win: the case's fields replace the good ones.
    std::ofstream(file) << R"({"scene": "Lighthouse Content Fixture", "objects": [
  {"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera"},
   {"type": "LightHouseScript", )" << kGood << (*c.fields ? ", " : "") << c.fields << R"(}]},
  {"name": "A", "components": [{"type": "BoxCollider2D", "size": [1, 1]}]},
  {"name": "B"},
  {"name": "T", "children": [{"name": "C1"}, {"name": "C2"}]},
  {"name": "S", "components": [{"type": "SpriteRenderer", "sprite": "lighthouse/load-sand.svg"}]}]})";
    try {
        SceneLoader::LoadFile(file.string());
        EXPECT_STREQ(c.field, "") << c.name << " loaded";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.field, c.field) << e.what();
        EXPECT_EQ(e.objectPath, "Main Camera");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LighthouseContent, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });
