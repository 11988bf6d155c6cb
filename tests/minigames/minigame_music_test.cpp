// The menus' music, which comes along from the main menu, falls silent in every minigame while
// the minigame's own music plays.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/driver.h"
#include "engine/scene/world.h"
#include "shell/sound_manager.h"
#include "tests/support/fresh_run.h"

using namespace rt;

namespace {

AudioSource* SourceOf(const std::string& path) {
    GameObject* o = World::FindPath(path);
    return o ? o->GetComponent<AudioSource>() : nullptr;
}

class MinigameMusic : public ::testing::TestWithParam<const char*> {};

}  // namespace

TEST_P(MinigameMusic, TheMenuMusicIsSilentAndTheMinigamesOwnPlays) {
    FreshRunState fresh;
    Driver d;
    d.LoadScene("1. Main Menu Scene");
    d.Seconds(0.5f);
    ASSERT_NE(SourceOf(kMusicObjectName), nullptr);
    d.LoadScene(GetParam());
    d.Seconds(0.5f);
    AudioSource* menu = SourceOf(kMusicObjectName);
    ASSERT_NE(menu, nullptr);  // kept across the scene load
    EXPECT_FLOAT_EQ(menu->volume, 0);
    AudioSource* own = SourceOf("MinigameMusic");
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Minigames, MinigameMusic,
                         ::testing::Values("15. Minigame 1 Scene", "16. Minigame 2 Scene",
                                           "17. Minigame 3 Scene"),
                         [](const auto& info) { return std::to_string(info.index + 1); });
