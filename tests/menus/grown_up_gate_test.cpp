// The grown-ups' gate before every link out: the menu's rate button, the rate-us popup's rate
// button and the consent popup's website button.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>

#include "engine/time/random.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "gate_answer.h"
#include "main_menu_env.h"
#include "shell/ads_script.h"
#include "shell/back_key_script.h"

using namespace rt;

namespace {
// Every way out to a link is tried through its real button, with Device::OpenedURLs() telling
// whether anything opened. LinkOuts() describes the buttons as data, and the first two tests loop
// over it with a new MenuRun each time: bring the button up, tap it, answer or refuse the gate,
// then check the address and what follows. Snapshot() taken before and after a refusal shows
// whether the gate put everything back. The remaining tests cover seeding, random tapping and a
// scene that has no gate.
const std::string kRateUsScene = RT_TEST_DIR "/fixtures/mainmenu_rate_us_scene.json";

std::string StoreListing() { return std::string(RT_STORE_ADDRESS) + "/store/apps/details?id=" + Device::PackageIdentifier(); }
// Reads the address from the Ads object, so a scene that has one must be loaded first.
std::string Website() { return MenuRun::Object("Ads")->GetComponent<AdsScript>()->websiteLink; }
bool Shown(const char* path) { return MenuRun::Object(path)->activeInHierarchy(); }

// The address is a function rather than a string because the website link can only be read once
// bringUp has loaded its scene.
struct LinkOut {
    const char* name;
    std::function<void(MenuRun&)> bringUp;  // puts the link's button on screen
    const char* button;
    std::function<std::string()> address;
    std::function<void()> afterOpening;  // what the button itself does once the link opened
};

const std::vector<LinkOut>& LinkOuts() {
    // Built once and shared by the tests. The lambdas capture nothing and get the current run as
    // an argument, so no entry holds on to a run that has ended.
    static const std::vector<LinkOut> links = {
        {"menu rate button",
         [](MenuRun& r) {
             r.OpenMainMenu();
             r.FinishIntro();
         },
         "Canvas/RateButton", StoreListing,
         [] {
             EXPECT_EQ(Settings::GetInt("IsWeRated"), 0);  // only the rate-us popup records it
             EXPECT_EQ(Time::timeScale, 1);
             EXPECT_FALSE(GameManager::gamePaused);
             for (const std::string& p : MenuRun::MenuButtons()) EXPECT_TRUE(MenuRun::Object(p)->activeSelf()) << p;
         }},
        {"rate-us popup",
         [](MenuRun& r) {
             RateUsScript::iterationCounter = 0;
             r.d.LoadSceneFile(kRateUsScene);
             // No tap is needed here: the popup comes up by itself within this wait.
             r.d.Seconds(2.2f);
         },
         "RateUs/Panel/RateButton", StoreListing,
         [] {
             EXPECT_EQ(Settings::GetInt("IsWeRated"), 1);
             EXPECT_EQ(RateUsScript::iterationCounter, 0);
             EXPECT_FALSE(Shown("RateUs/Panel"));
             EXPECT_EQ(Time::timeScale, 1);
             EXPECT_FALSE(GameManager::gamePaused);
             EXPECT_TRUE(Shown("Canvas/HomeButton"));
         }},
        {"consent website button",
         [](MenuRun& r) {
             r.OpenMainMenu();
             r.FinishIntro();
             r.d.TapWidget("Canvas/PrivacyButton");
         },
         "Ads/ConsentPopup/Panel/WebsiteButton", Website,
         [] {
             EXPECT_TRUE(Shown("Ads/ConsentPopup"));  // consent is still to be given
             EXPECT_EQ(Time::timeScale, 0);
             // The consent popup stops time without setting gamePaused, so the gate has to restore
             // the two separately; setting both back to the running state would be wrong here.
             EXPECT_FALSE(GameManager::gamePaused);
             EXPECT_EQ(Settings::GetInt("IsWeRated"), 0);
         }},
    };
    return links;
}

// What a closed gate must leave as it found it.
struct SceneState {
    float timeScale;
    bool paused;
    std::map<std::string, int> stored;
    int iterationCounter;
    std::map<std::string, bool> shown;
    // The defaulted comparison covers each member, so a field added to the struct is compared
    // without further work.
    bool operator==(const SceneState&) const = default;
};
// Objects the scene does not have get no entry in the map, so one snapshot list serves the menu
// and the rate-us fixture alike. The initialiser follows the order of the struct's members.
SceneState Snapshot() {
    SceneState s{Time::timeScale, GameManager::gamePaused, Settings::All(), RateUsScript::iterationCounter, {}};
    for (const char* p : {"Canvas/PlayButton", "Canvas/RateButton", "Settings/SettingButton", "Canvas/PrivacyButton",
                          "Canvas/ExitButton", "Canvas/HomeButton", "Settings/Popup", "ExitPopup", "RateUs/Panel",
                          "Ads/ConsentPopup", "Ads/ConsentPopup/Panel/WebsiteButton"})
        if (GameObject* o = World::FindPath(p)) s.shown[p] = o->activeInHierarchy();
    return s;
}

void Back(Driver& d) {
    d.KeyDown("Escape");
    d.KeyUp("Escape");
}

// Counts only digit characters, so any other marks in the answer line are ignored: "3 7 _ _" would
// give 2.
int AnsweredSoFar() {
    int n = 0;
    for (char c : World::FindPath("GrownUpGate/Popup/Panel/Answer")->GetComponent<Text>()->text) n += c >= '0' && c <= '9';
    return n;
}
}  // namespace

TEST(GrownUpGate, AWrongDigitTheCloseButtonAndTheBackKeyOpenNothingAndLeaveTheSceneAsItWas) {
    struct Way {
        const char* name;
        std::function<void(Driver&)> close;
    };
    // The number passed to AnswerWrong is how many digits are tapped right first. With 3 and a
    // question of 3 7 1 4, it taps 3, 7, 1 and then 5.
    const Way ways[] = {
        {"wrong first digit", [](Driver& d) { gate::AnswerWrong(d, 0); }},
        {"wrong last digit", [](Driver& d) { gate::AnswerWrong(d, 3); }},
        {"close button", [](Driver& d) { d.TapWidget("GrownUpGate/Popup/Panel/CrossButton"); }},
        {"back key", Back},
    };
    for (const LinkOut& link : LinkOuts()) {
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(link.name) + ", " + way.name);
            // Each pairing of link and way gets its own run, so an address opened in one cannot be
            // counted in the next.
            MenuRun run;
            link.bringUp(run);
            // Taken after bringUp and before the tap, because the starting states differ: behind
            // the consent popup time already stands still, on the menu it runs.
            SceneState before = Snapshot();
            run.d.TapWidget(link.button);
            ASSERT_TRUE(gate::Open());
            // It holds the scene like the other popups, and the app going to the background
            // opens no settings popup over it.
            EXPECT_EQ(Time::timeScale, 0);
            EXPECT_TRUE(GameManager::gamePaused);
            EXPECT_FALSE(BackKeyScript::FocusLost());
            std::vector<int> first = gate::AskedDigits();
            // The words on screen must spell the same digits the gate will check against.
            EXPECT_EQ(first, gate::Gate()->question());

            way.close(run.d);
            EXPECT_FALSE(gate::Open());
            EXPECT_TRUE(Device::OpenedURLs().empty());
            EXPECT_TRUE(Snapshot() == before);

            // The next try asks something else, and a right answer gets through.
            run.d.TapWidget(link.button);
            ASSERT_TRUE(gate::Open());
            // Whole lists are compared, so a new question may share some digits with the old one.
            EXPECT_NE(gate::AskedDigits(), first);
            gate::AnswerRight(run.d);
            ASSERT_EQ(Device::OpenedURLs().size(), 1u);
            EXPECT_EQ(Device::OpenedURLs()[0], link.address());
        }
    }
}

TEST(GrownUpGate, ARightAnswerOpensTheLinkOnceAndDoesWhatItsButtonDoes) {
    for (const LinkOut& link : LinkOuts()) {
        SCOPED_TRACE(link.name);
        MenuRun run;
        link.bringUp(run);
        run.d.TapWidget(link.button);
        ASSERT_TRUE(gate::Open());
        std::vector<int> asked = gate::AskedDigits();
        // Stops here on any other length, since the loop and back() below rely on having digits to
        // tap.
        ASSERT_EQ(asked.size(), 4u);
        // Digits tapped so far show on the gate; nothing opens before the last one.
        for (size_t i = 0; i + 1 < asked.size(); ++i) {
            // For i = 0, 1 and 2 the gate should show 1, 2 and 3 digits; the fourth is left for
            // after the loop.
            run.d.TapWidget(gate::ButtonShowing(asked[i]));
            EXPECT_EQ(AnsweredSoFar(), static_cast<int>(i + 1));
        }
        EXPECT_TRUE(Device::OpenedURLs().empty());
        EXPECT_EQ(Settings::GetInt("IsWeRated"), 0);
        run.d.TapWidget(gate::ButtonShowing(asked.back()));
        EXPECT_FALSE(gate::Open());
        ASSERT_EQ(Device::OpenedURLs().size(), 1u);
        EXPECT_EQ(Device::OpenedURLs()[0], link.address());
        link.afterOpening();
        // Leaves time for a delayed second opening to show itself.
        run.d.Seconds(1);
        EXPECT_EQ(Device::OpenedURLs().size(), 1u);
    }
}

TEST(GrownUpGate, TheQuestionAndTheButtonsComeFromTheSeededRandomSource) {
    auto ask = [](uint32_t seed) {
        MenuRun run;
        run.OpenMainMenu();
        run.FinishIntro();
        // Seeded after the intro and just before the tap, so that random numbers drawn while the
        // menu starts cannot shift the ones the gate gets.
        Random::Seed(seed);
        run.d.TapWidget("Canvas/RateButton");
        // The pair holds copies, which outlive the run and its scene.
        return std::make_pair(gate::Gate()->question(), gate::Gate()->buttonDigits());
    };
    auto a = ask(11), b = ask(11), c = ask(12);
    EXPECT_EQ(a, b);
    // One difference is enough, in the question or in the order of the buttons.
    EXPECT_NE(a, c);
}

// A child tapping anywhere over the gate, again and again, with many seeds.
TEST(GrownUpGate, AChildTappingAtRandomNeverGetsThrough) {
    int attempts = 0, gotAnyRight = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        MenuRun run;
        run.OpenMainMenu();
        run.FinishIntro();
        Random::Seed(seed);
        // The child has its own generator, so the taps do not use up numbers from the seeded
        // source the gate draws on.
        std::mt19937 child(seed * 7919u);
        run.d.TapWidget("Canvas/RateButton");
        WidgetPlacement panel;
        ASSERT_TRUE(UI::Layout(MenuRun::Object("GrownUpGate/Popup/Panel"), panel));
        // Half the tapped area is 0.65 of the panel's size, so it reaches past the edges: for a
        // panel 400 wide, taps fall up to 260 from the centre, 60 beyond each side.
        Vec2 centre = panel.ScreenCenter(), half = panel.ScreenSize() * 0.65f;
        std::uniform_real_distribution<float> x(centre.x - half.x, centre.x + half.x), y(centre.y - half.y, centre.y + half.y);
        // One value in 30 stands for the back key, so about one tap in thirty is a press of it.
        std::uniform_int_distribution<int> backKey(0, 29);
        for (int attempt = 0; attempt < 25; ++attempt) {
            // A gate still open after 200 taps is carried into the next attempt; otherwise the
            // button asks a new question.
            if (!gate::Open()) run.d.TapWidget("Canvas/RateButton");
            ASSERT_TRUE(gate::Open());
            ++attempts;
            int deepest = 0;
            for (int tap = 0; tap < 200 && gate::Open(); ++tap) {
                if (backKey(child) == 0) {
                    Back(run.d);
                } else {
                    run.d.ScreenDown({x(child), y(child)});
                    run.d.ScreenUp();
                }
                // A wrong digit closes the gate, so digits showing while it is open were tapped
                // right. The largest count is kept because the gate may close on the very next
                // tap.
                if (gate::Open()) deepest = std::max(deepest, AnsweredSoFar());
            }
            gotAnyRight += deepest >= 1;
        }
        ASSERT_TRUE(Device::OpenedURLs().empty()) << "seed " << seed;
        EXPECT_EQ(run.d.SceneName(), kMainMenu);
    }
    // The taps did reach the digits: many tries began with a right one.
    EXPECT_EQ(attempts, 1000);
    EXPECT_GT(gotAnyRight, 40);
}

TEST(GrownUpGate, ASceneWithoutAGateOpensNoLinkAndSaysWhy) {
    MenuRun run;
    run.d.LoadSceneFile(RT_TEST_DIR "/fixtures/mainmenu_banner_scene.json");
    AdsScript* ads = MenuRun::Object("Ads")->GetComponent<AdsScript>();
    // A real address is set so that an empty link cannot be the reason nothing opens.
    ads->websiteLink = "https://example.com/privacy";
    ads->WebsiteButtonPressed();
    EXPECT_TRUE(Device::OpenedURLs().empty());
    EXPECT_TRUE(Log::Contains("no grown-ups' gate"));
}
