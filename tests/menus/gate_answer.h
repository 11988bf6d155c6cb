#pragma once
// The grown-ups' gate as a grown-up meets it: reads the question's words and taps the digit
// buttons that show those digits.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/driver.h"
#include "engine/scene/world.h"
#include "engine/ui/text.h"
#include "menus/grown_up_gate.h"

namespace gate {

inline constexpr const char* kGate = "GrownUpGate";

inline GrownUpGate* Gate() {
    rt::GameObject* o = rt::World::FindPath(kGate);
    if (!o) throw std::runtime_error("no grown-ups' gate in the scene");
    return o->GetComponent<GrownUpGate>();
}
inline bool Open() { return rt::World::FindPath("GrownUpGate/Popup")->activeInHierarchy(); }

// The digits the question asks for, read from the words on screen.
inline std::vector<int> AskedDigits() {
    static const std::vector<std::string> words = {"zero", "one", "two", "three", "four",
                                                   "five", "six", "seven", "eight", "nine"};
    std::string text = rt::World::FindPath("GrownUpGate/Popup/Panel/Question")->GetComponent<rt::Text>()->text;
    size_t colon = text.find(':');
    if (colon == std::string::npos) throw std::runtime_error("no question: '" + text + "'");
    std::vector<int> digits;
    std::istringstream in(text.substr(colon + 1));
    for (std::string w; in >> w;) {
        if (!w.empty() && w.back() == ',') w.pop_back();
        size_t d = 0;
        while (d < words.size() && words[d] != w) ++d;
        if (d == words.size()) throw std::runtime_error("not a digit word: '" + w + "' in '" + text + "'");
        digits.push_back(static_cast<int>(d));
    }
    return digits;
}

// The path of the one button that shows `digit`.
inline std::string ButtonShowing(int digit) {
    std::string found;
    int count = 0;
    for (int i = 0; i < GrownUpGate::kDigits; ++i) {
        std::string path = "GrownUpGate/Popup/Panel/Digits/Digit" + std::to_string(i);
        if (rt::World::FindPath(path + "/Label")->GetComponent<rt::Text>()->text == std::to_string(digit)) {
            found = path;
            ++count;
        }
    }
    if (count != 1) throw std::runtime_error(std::to_string(count) + " buttons show " + std::to_string(digit));
    return found;
}

// Taps the right digits, in order.
inline void AnswerRight(rt::Driver& d) {
    for (int digit : AskedDigits()) d.TapWidget(ButtonShowing(digit));
}

// Taps the first `rightFirst` digits right, then one that is not asked next.
inline void AnswerWrong(rt::Driver& d, size_t rightFirst = 0) {
    std::vector<int> asked = AskedDigits();
    for (size_t i = 0; i < rightFirst && i < asked.size(); ++i) d.TapWidget(ButtonShowing(asked[i]));
    d.TapWidget(ButtonShowing((asked[rightFirst] + 1) % GrownUpGate::kDigits));
}

}  // namespace gate
