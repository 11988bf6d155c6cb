#pragma once
// Names of assets that scene files refer to. They are checked when a scene loads.
#include <string>

namespace rt {

// A sound clip of the sound bank, by its name ("click", "engine").
struct ClipRef {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const ClipRef&) const = default;
};

// A sprite picture, by its path below assets/sprites ("factory/truck-body.svg").
struct SpriteRef {
    std::string path;
    bool empty() const { return path.empty(); }
    bool operator==(const SpriteRef&) const = default;
};

}  // namespace rt
