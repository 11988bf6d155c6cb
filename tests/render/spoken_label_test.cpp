// A spoken label asks the voice for its text as it shows and lets go of it as it goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/driver.h"
#include "engine/scene/spoken_text.h"
#include "engine/scene/world.h"
#include "engine/ui/text.h"

using namespace rt;

TEST(SpokenLabel, SaysItsTextAsItShowsOrChangesAndHushesAsItGoes) {
    Driver d;
    std::vector<std::string> heard;
    Speech::say = [&](const std::string& t) { heard.push_back("say " + t); };
    Speech::hush = [&](const std::string& t) { heard.push_back("hush " + t); };

    GameObject* popup = World::Create("Popup");
    popup->SetActive(false);
    GameObject* label = World::Create("Message", popup);
    Text* text = label->AddComponent<Text>();
    text->spoken = true;
    text->SetText("Do you want to leave the game?");  // not shown yet
    Text* plain = World::Create("Title", popup)->AddComponent<Text>();
    plain->SetText("Settings");

    popup->SetActive(true);
    text->SetText("Do you want to leave the game?");  // the same text: said once
    text->SetText("Tap the star!");
    popup->SetActive(false);
    std::vector<std::string> want = {"say Do you want to leave the game?", "say Tap the star!", "hush Tap the star!"};
    EXPECT_EQ(heard, want);

    std::vector<SpokenText> listed;
    text->SpokenTexts(listed);
    plain->SpokenTexts(listed);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].text, "Tap the star!");
    EXPECT_EQ(listed[0].field, "text");
    Speech::say = nullptr;
    Speech::hush = nullptr;
}
