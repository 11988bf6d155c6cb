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

// A level that loads: one tree, one heap with its load, height and stream, one crack.
constexpr const char* kGood = R"("numberOfTask": 6, "fallenTrees": ["A"], "itemsToPut": ["A"],
  "itemsOnShovel": ["S"], "maxHeightOfItems": [0.5], "itemsPS": ["B"], "crackArea": ["A"],
  "cementIndicator": ["B"], "cementToolMinY": [0], "cementToolMaxY": [1])";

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
