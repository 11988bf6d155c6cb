#include "engine/fx/sprite_access.h"

#include "engine/scene/game_object.h"

namespace rt {

bool SetSpriteOf(GameObject*, const std::string&) { return false; }
std::string SpriteOf(const GameObject*) { return ""; }

}  // namespace rt
