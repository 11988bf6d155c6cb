// The house levels refuse scene content they could never finish, naming the field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/scene/scene_loader.h"
#include "tests/support/fresh_run.h"

using namespace rt;

namespace {
// Each case is a level script with one broken list, written into a small scene file in the
// temporary folder and passed to the real scene loader. The script sits on the camera object, and
// four plain objects follow it so that the names in its lists resolve. The load has to throw a
// ContentError carrying the field at fault and the path of the object that holds the script.
struct BadContent {
    const char* name;
    const char* script;  // the level script's component, fields included
    const char* field;
};

// Four plain objects the lists below refer to.
constexpr const char* kObjects = R"(
  {"name": "A", "components": [{"type": "BoxCollider2D", "size": [1, 1]}]},
  {"name": "B", "components": [{"type": "BoxCollider2D", "size": [1, 1]}]},
  {"name": "C"}, {"name": "D"})";

// Each case breaks one rule and keeps the other lists consistent, so the expected field is the
// only one to blame. In the first, two bombs face a single spot; in the second, one bomb has its
// one spot and only the tree list is empty.
const BadContent kCases[] = {
    {"BombsWithoutASpotEach", R"({"type": "HouseDemolitionScript", "fallenTrees": ["C"], "bombs": ["A", "B"], "bombsArea": ["D"]})",
     "bombsArea"},
    {"NoFallenTree", R"({"type": "HouseDemolitionScript", "fallenTrees": [], "bombs": ["A"], "bombsArea": ["D"]})",
     "fallenTrees"},
    {"PiecesWithoutAPictureEach", R"({"type": "RubbleGatheringScript", "fallenTrees": ["A", "B"],
      "rubbleSprite": ["rubble/piece-1.svg"], "rubbleInTruck": ["C", "D"]})", "rubbleSprite"},
    {"PiecesWithoutAPlaceInTheTruckEach", R"({"type": "RubbleGatheringScript", "fallenTrees": ["A", "B"],
      "rubbleSprite": ["rubble/piece-1.svg", "rubble/piece-2.svg"], "rubbleInTruck": ["C"]})", "rubbleInTruck"},
    {"NoPiece", R"({"type": "RubbleGatheringScript", "fallenTrees": [], "rubbleSprite": [], "rubbleInTruck": []})",
     "fallenTrees"},
};

class HouseLevelContent : public ::testing::TestWithParam<BadContent> {};
}  // namespace

TEST_P(HouseLevelContent, IsRefusedWithTheFieldNamed) {
    FreshRunState fresh;
    const BadContent& c = GetParam();
    // The case name is part of the file name, so cases do not overwrite each other's scene.
    std::filesystem::path file = std::filesystem::temp_directory_path() / (std::string("rt-house-") + c.name + ".json");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the loader opens it.
    std::ofstream(file) << R"({"scene": "House Content Fixture", "objects": [
  {"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}, )"
                        << c.script << "]}," << kObjects << "]}";
    try {
        SceneLoader::LoadFile(file.string());
        // Reached only when the load did not throw; without it, content that was accepted would
        // pass unnoticed.
        ADD_FAILURE() << c.name << " loaded";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.field, c.field) << e.what();
        EXPECT_EQ(e.objectPath, "Main Camera");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HouseLevelContent, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });
