#pragma once
// Texts the game shows that the voice also speaks. Components that show such texts list them
// (Component::SpokenTexts) so that the content check finds a fitting voice line for each; the
// audio module fills in the two hooks below while the engine runs.
#include <functional>
#include <string>

namespace rt {

struct SpokenText {
    std::string text;
    float shownSeconds = 0;  // how long the text stays on screen; 0: until the child acts
    std::string field;       // the field that holds it, for messages
};

struct Speech {
    // Speaks a text's line (nothing when unset, the voice is off or there is no line).
    static inline std::function<void(const std::string&)> say;
    // Why a text's line does not do ("" when it does); unset means "accept".
    static inline std::function<std::string(const std::string&, float)> lineProblem;
    // A text that is no longer shown: its line stops (or is not started when it waits).
    static inline std::function<void(const std::string&)> hush;

    static void Say(const std::string& text) {
        if (say) say(text);
    }
    static void Hush(const std::string& text) {
        if (hush) hush(text);
    }
};

}  // namespace rt
