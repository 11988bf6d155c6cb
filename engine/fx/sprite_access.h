#pragma once
// Swapping the picture of an object's sprite (a sprite renderer, or a screen image).
#include <string>

namespace rt {

class GameObject;

// Sets the picture of the first component of `o` that shows a sprite; false when it has none.
bool SetSpriteOf(GameObject* o, const std::string& spritePath);
// The picture shown by `o` ("" when it shows none).
std::string SpriteOf(const GameObject* o);

}  // namespace rt
