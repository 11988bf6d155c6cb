#pragma once
// Desktop keys feeding the virtual axes and buttons: by default the arrow keys and WASD drive
// "Horizontal" and "Vertical" (exactly -1, 0 or +1), Space holds "Shoot" and R holds "Race".
#include <string>
#include <vector>

namespace rt {

class KeyboardInput {
public:
    // Replaces the keys of an axis: any negative key held gives -1, any positive key +1, both 0.
    static void BindAxis(const std::string& axis, std::vector<std::string> negative,
                         std::vector<std::string> positive);
    static void BindButton(const std::string& button, std::vector<std::string> keys);
    static void Clear();
    static void Defaults();
    // Each frame after input sampling (WidgetTouch::Update calls it).
    static void Update();
    static inline bool enabled = true;
};

}  // namespace rt
