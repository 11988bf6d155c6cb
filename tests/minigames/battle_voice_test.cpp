// The rocket car battle is heard as well as read: its instruction as it shows, and the
// minigame selection's title when that screen opens.
#include <gtest/gtest.h>

#include "engine/audio/voice.h"
#include "engine/ui/text.h"
#include "tests/minigames/battle_play.h"
#include "tests/minigames/minigame_env.h"

using namespace rt;

TEST(BattleVoice, TheInstructionIsSpokenAsItShowsAndTheSelectionSaysItsTitle) {
    MinigameAssets assets;
    Driver d{FreshMinigameRun(assets)};
    d.LoadScene(BattlePlay::kScene);
    Minigame1Script* game = BattlePlay::game();
    ASSERT_NE(game, nullptr);
    ASSERT_FALSE(game->textToShowForTask1.empty());
    Text* label = game->textObject->GetComponentInChildren<Text>(true);
    const std::string first = game->textToShowForTask1.front();
    bool spokenAsShown = false;
    ASSERT_TRUE(d.Until(
        [&] {
            if (label->text != first) return false;
            spokenAsShown = Voice::SpeakingText() == first;
            return true;
        },
        10));
    EXPECT_TRUE(spokenAsShown);

    d.LoadScene("18. Minigame Selection Scene");
    d.Step();
    EXPECT_EQ(Voice::SpeakingText(), "Pick a game!");
}
