// The factory's opening heard, not read: each task text is spoken as it starts to show, its
// line ends before the text goes, the music ducks under it, and a scene change stops it. And
// the texts a level gives the content check to find voiced.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "engine/audio/audio_source.h"
#include "engine/audio/voice.h"
#include "engine/scene/scene_loader.h"
#include "engine/time/clock.h"
#include "engine/ui/text.h"
#include "shell/game_manager.h"
#include "shell/loading_scene.h"
#include "tests/levels/factory_play.h"

using namespace rt;

TEST(LevelVoice, TheOpeningSpeaksEachTaskTextAsItShowsUnderDuckedMusic) {
    GameManager::ResetState();
    Driver d;
    // The menu's music is kept across scene loads, as in play.
    d.LoadScene("1. Main Menu Scene");
    d.Step(5);
    AudioSource* music = World::FindByName("BGMusic")->GetComponent<AudioSource>();
    ASSERT_TRUE(music->isPlaying());
    d.LoadScene(FactoryPlay::kScene);
    FactoryPlay play(d);
    FactoryRescueScript* level = play.level();
    ASSERT_NE(level, nullptr);
    GameObject* textObject = level->textObject.get();
    Text* label = textObject->GetComponent<Text>();
    const std::vector<std::string> opening = level->textToShowForTask[0];
    ASSERT_GE(opening.size(), 2u);

    struct Seen {
        std::string text;
        int frame = 0;
        float scale = 0;
        bool spokenThen = false, spokenAsStarted = false, endedBeforeShrinking = false;
    };
    std::vector<Seen> seen;
    std::string shown = label->text;
    float lastScale = textObject->localScale().x;
    float duckedMusic = 1, fullMusic = 0;
    bool stillSpeaking = false;
    d.Until(
        [&] {
            float scale = textObject->localScale().x;
            if (label->text != shown && !label->text.empty()) {
                shown = label->text;
                Seen s{shown, Time::frameCount, scale};
                s.spokenThen = Voice::SpeakingText() == shown;
                s.spokenAsStarted = !Voice::Said().empty() && Voice::Said().back().text == shown &&
                                    Voice::Said().back().frame >= Time::frameCount - 1;
                seen.push_back(s);
            }
            if (!seen.empty()) {
                if (Voice::SpeakingText() == seen.back().text)
                    duckedMusic = std::min(duckedMusic, music->outputGain() / music->volume);
                else if (Voice::MusicDuck() == 1.0f)
                    fullMusic = std::max(fullMusic, music->outputGain() / music->volume);
                // The text starts to shrink: its line is over by then.
                if (scale < lastScale && lastScale == 1.0f)
                    seen.back().endedBeforeShrinking = Voice::SpeakingText() != seen.back().text;
            }
            lastScale = scale;
            // The scene changes while the last opening text is spoken.
            stillSpeaking = seen.size() == opening.size() && Voice::SpeakingText() == opening.back();
            return stillSpeaking && Voice::Position() > 0.3f;
        },
        60);
    ASSERT_EQ(seen.size(), opening.size());
    for (size_t i = 0; i < opening.size(); ++i) {
        SCOPED_TRACE(opening[i]);
        EXPECT_EQ(seen[i].text, opening[i]);
        EXPECT_LT(seen[i].scale, 1.0f);  // it has only begun to grow
        EXPECT_TRUE(seen[i].spokenThen);
        EXPECT_TRUE(seen[i].spokenAsStarted);
        if (i + 1 < opening.size()) {
            EXPECT_TRUE(seen[i].endedBeforeShrinking);
        }
    }
    EXPECT_LT(duckedMusic, 0.35f);
    EXPECT_FLOAT_EQ(fullMusic, 1.0f);  // between lines the music is back

    ASSERT_TRUE(stillSpeaking);
    LoadingScene::LoadScene(0);
    d.Step(2);
    EXPECT_NE(Voice::SpeakingText(), opening.back());
    // The loading screen says its own caption instead.
    EXPECT_EQ(Voice::SpeakingText(), "Here come the trucks!");
    GameManager::ResetState();
}

namespace {
// A level whose task text is written on its label in the scene (the single text form).
class SingleTextLevel : public LevelScript {
    RT_COMPONENT(SingleTextLevel)
public:
    SingleTextLevel() { frame.textForm = TextForm::Single; }
};
RT_REGISTER(SingleTextLevel);
}  // namespace

// What the content check asks a level to have voiced: every task and cheer text for the 6 s it
// is on screen, and in the single form the label's own text.
TEST(LevelVoice, ALevelListsEveryTextItSpeaks) {
    Driver d;
    auto fields = [](const std::string& file) {
        std::vector<std::string> out;
        for (const auto& e : SceneLoader::SpokenTextsOf(file)) {
            EXPECT_FLOAT_EQ(e.spoken.shownSeconds, 6.0f) << e.spoken.text;
            out.push_back(e.objectPath + " " + e.spoken.field + ": " + e.spoken.text);
        }
        return out;
    };
    std::vector<std::string> list = {"Main Camera textToShowForTask1: First text",
                                     "Main Camera textToShowForTask1: Second text",
                                     "Main Camera textToShowForTask1: Third text",
                                     "Main Camera cheerTextToShow: Only cheer"};
    EXPECT_EQ(fields(RT_TEST_DIR "/fixtures/level_frame.json"), list);

    const std::string single = ::testing::TempDir() + "single_text_level.json";
    std::ofstream(single) << R"({"objects": [
      {"name": "Main Camera", "components": [{"type": "SingleTextLevel", "textObject": "Canvas/TextObject"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "TextObject", "components": [{"type": "Widget", "size": [800, 200]},
                                              {"type": "Text", "text": "Lift the box!"}]}]}]})";
    EXPECT_EQ(fields(single), std::vector<std::string>{"Main Camera textObject: Lift the box!"});
    std::remove(single.c_str());
}

// A level that puts a text on its label itself, outside the frame's task sequence, is heard too.
TEST(LevelVoice, ATextALevelPutsOnItsLabelIsSpoken) {
    GameManager::ResetState();
    Driver d;
    d.LoadScene(FactoryPlay::kScene);
    GameObject* label = FactoryPlay(d).level()->textObject.get();
    d.Step();
    LevelScript::SetLabel(label, "Well done!");
    LevelScript::SayLabel(label);
    d.Step();
    EXPECT_EQ(label->GetComponent<Text>()->text, "Well done!");
    EXPECT_EQ(Voice::SpeakingText(), "Well done!");
    GameManager::ResetState();
}
