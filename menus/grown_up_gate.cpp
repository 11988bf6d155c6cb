/*
 * Holds back an action until a drawn row of digits has been tapped in order. Ask stores the
 * action, draws the question, notes the pause state and shows the popup; DigitButtonPressed then
 * moves answered_ along question_. A right answer, a wrong digit and the close button all end in
 * Close, which undoes what Ask changed, so each opening is matched by one closing.
 */
#include "menus/grown_up_gate.h"

#include <numeric>
#include <utility>

#include "engine/scene/scene_loader.h"
#include "engine/time/clock.h"
#include "engine/time/random.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "menus/enable_disable_items.h"
#include "shell/game_manager.h"
#include "shell/sound_manager.h"
#include "shell/scene_change.h"

using namespace rt;

namespace {
// Fisher-Yates over the game's one random source, so a seeded run asks the same questions.
void Shuffle(std::vector<int>& v) {
    // Range excludes its upper bound, so i + 1 lets an element stay where it is: with ten digits
    // the first swap pairs position 9 with one of 0 to 9.
    for (int i = static_cast<int>(v.size()) - 1; i > 0; --i) std::swap(v[i], v[Random::Range(0, i + 1)]);
}

Text* LabelOf(Button* button) {
    return button ? button->gameObject()->GetComponentInChildren<Text>(/*includeInactive=*/true) : nullptr;
}
}  // namespace

const char* GrownUpGate::DigitWord(int digit) {
    static const char* const words[kDigits] = {"zero", "one", "two", "three", "four",
                                               "five", "six", "seven", "eight", "nine"};
    return digit >= 0 && digit < kDigits ? words[digit] : "";
}

void GrownUpGate::Bind(FieldBinder& b) {
    b.Field("popUp", popUp);
    b.Field("questionText", questionText);
    b.Field("answerText", answerText);
    b.Field("digitButtons", digitButtons);
    b.Field("closeButton", closeButton);
    b.Field("questionLength", questionLength);
    b.Method("CloseButtonPressed", [this] { CloseButtonPressed(); });
}

void GrownUpGate::CheckContent() {
    if (digitButtons.size() != kDigits)
        throw ContentError("", "", "digitButtons", "needs ten buttons, one for each digit, found " +
                                                       std::to_string(digitButtons.size()));
    // LabelOf gives null for an empty handle as well, so a missing button fails here just like one
    // without a Text.
    for (Ref<Button>& b : digitButtons)
        if (!LabelOf(b.get())) throw ContentError("", "", "digitButtons", "every digit button needs a Text that shows its digit");
    // Digits do not repeat within a question, so ten is the most there can be. With 0, the empty
    // question would equal the last one and the loop in DrawQuestion would never end.
    if (questionLength < 1 || questionLength > kDigits)
        throw ContentError("", "", "questionLength", "must be 1 to 10");
}

void GrownUpGate::Awake() {
    // The handler keeps the button's position, not its digit, because the digits are dealt anew
    // for each question.
    for (size_t i = 0; i < digitButtons.size(); ++i)
        if (Button* b = digitButtons[i].get()) b->AddOnClick([this, i] { DigitButtonPressed(static_cast<int>(i)); });
    if (Button* close = closeButton.get()) close->AddOnClick([this] { CloseButtonPressed(); });
}

void GrownUpGate::Ask(std::function<void()> passed) {
    if (open_) return;  // the question already up stays
    if (SceneChange::Begun()) return;  // the scene is being left: no pause now
    open_ = true;
    passed_ = std::move(passed);
    DrawQuestion();
    // Must be read before the pause is set below; Close writes these two values back.
    timeScaleBefore_ = Time::timeScale;
    pausedBefore_ = GameManager::gamePaused;
    GameManager::gamePaused = true;
    Time::timeScale = 0;
    if (EnableDisableItems* items = EnableDisableItems::instance.get()) items->DisableInteractiveItems();
    if (GameObject* p = popUp.get()) p->SetActive(true);
}

void GrownUpGate::DrawQuestion() {
    // Different digits, and never the question of the last opening again.
    std::vector<int> last = question_;
    // On the first opening the last question is empty, so the first draw stands. Even a one-digit
    // question leaves nine others to draw.
    do {
        std::vector<int> digits(kDigits);
        std::iota(digits.begin(), digits.end(), 0);
        Shuffle(digits);
        question_.assign(digits.begin(), digits.begin() + questionLength);
    } while (question_ == last);
    buttonDigits_.resize(kDigits);
    std::iota(buttonDigits_.begin(), buttonDigits_.end(), 0);
    Shuffle(buttonDigits_);
    answered_ = 0;

    std::string words;
    for (size_t i = 0; i < question_.size(); ++i) words += std::string(i ? ", " : "") + DigitWord(question_[i]);
    if (Text* q = questionText.get()) q->SetText("Tap the numbers:\n" + words);
    for (size_t i = 0; i < digitButtons.size(); ++i)
        if (Text* label = LabelOf(digitButtons[i].get())) label->SetText(std::to_string(buttonDigits_[i]));
    ShowAnswer();
}

// With the question 4, 1, 7, 2 and two right taps, the line reads "4 1 ? ?".
void GrownUpGate::ShowAnswer() {
    Text* a = answerText.get();
    if (!a) return;
    std::string shown;
    for (size_t i = 0; i < question_.size(); ++i) {
        if (i) shown += " ";
        shown += i < answered_ ? std::to_string(question_[i]) : "?";
    }
    a->SetText(shown);
}

void GrownUpGate::DigitButtonPressed(int button) {
    // While the gate is open, answered_ is below the question's length, since the last right tap
    // closes it; that keeps the lookup below in range.
    if (!open_ || button < 0 || button >= static_cast<int>(buttonDigits_.size())) return;
    if (SoundManager* sm = SoundManager::instance.get()) sm->PlayEffect(sm->buttonClick);
    if (buttonDigits_[button] != question_[answered_]) {
        Close();  // a wrong digit: nothing leaves the game
        return;
    }
    ++answered_;
    ShowAnswer();
    if (answered_ < question_.size()) return;
    // Close clears passed_, so the action is moved out first. It runs last, when the pause and the
    // items are already restored.
    std::function<void()> passed = std::move(passed_);
    Close();
    if (passed) passed();
}

void GrownUpGate::CloseButtonPressed() {
    if (!open_) return;
    if (SoundManager* sm = SoundManager::instance.get()) sm->PlayEffect(sm->buttonClick);
    Close();
}

// question_ is left as it is, because DrawQuestion compares the next question with it.
void GrownUpGate::Close() {
    open_ = false;
    passed_ = nullptr;
    if (GameObject* p = popUp.get()) p->SetActive(false);
    if (EnableDisableItems* items = EnableDisableItems::instance.get()) items->EnableInteractiveItems();
    Time::timeScale = timeScaleBefore_;
    GameManager::gamePaused = pausedBefore_;
}

RT_REGISTER(GrownUpGate);
