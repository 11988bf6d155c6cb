#pragma once
// The grown-ups' gate: a popup in front of every link out of the game. It asks for a few digits
// written as words ("Tap the numbers: four, one, seven, two"), to be tapped on ten digit buttons
// in shuffled places: a reading grown-up answers at once, a child who cannot read yet cannot.
// Each opening draws a new question from the game's random source. A right answer closes the
// gate and lets the link open; a wrong digit, the close button or the back key close it and
// nothing leaves the game. While it is up the scene is paused like under the other popups, and
// the pause it found (another popup's) is given back when it closes.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "shell/link_gate.h"

namespace rt {
class Button;
class Text;
}  // namespace rt

class GrownUpGate : public LinkGate {
    RT_COMPONENT(GrownUpGate)
public:
    static constexpr int kDigits = 10;

    rt::ObjectRef popUp;                        // cover and panel, hidden while the gate is closed
    rt::Ref<rt::Text> questionText;             // the digits to tap, in words
    rt::Ref<rt::Text> answerText;               // the digits tapped so far
    std::vector<rt::Ref<rt::Button>> digitButtons;  // ten buttons, each with a Text that shows its digit
    rt::Ref<rt::Button> closeButton;
    int questionLength = 4;  // digits to tap

    void Bind(rt::FieldBinder& b) override;
    void CheckContent() override;
    void Awake() override;

    void Ask(std::function<void()> passed) override;
    void DigitButtonPressed(int button);
    void CloseButtonPressed();

    bool isOpen() const { return open_; }
    // The digits to tap, in order, and the digit each button shows.
    const std::vector<int>& question() const { return question_; }
    const std::vector<int>& buttonDigits() const { return buttonDigits_; }

    // "four", for 4.
    static const char* DigitWord(int digit);

private:
    void DrawQuestion();
    void ShowAnswer();
    void Close();

    std::function<void()> passed_;
    std::vector<int> question_;
    std::vector<int> buttonDigits_;
    size_t answered_ = 0;
    bool open_ = false;
    float timeScaleBefore_ = 1;
    bool pausedBefore_ = false;
};
