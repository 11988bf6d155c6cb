#pragma once
// Firing and reloading, the same for the player's car and the computer cars: a rocket leaves
// from the shooter's first child (its muzzle), the last stock object is hidden and waits to come
// back, and stock objects return in the reverse order of their firing.
#include <vector>

#include "engine/scene/game_object.h"

namespace RocketStock {

// Copies `rocketTemplate` at the muzzle's position and rotation, activates it and plays the
// particle effect on its first child; hides the last stock object and moves it to `fired`.
// Returns the new rocket (null when there is no template or muzzle).
rt::GameObject* Fire(rt::GameObject* shooter, rt::GameObject* rocketTemplate,
                     std::vector<rt::ObjectRef>& stock, std::vector<rt::ObjectRef>& fired);

// Brings the last fired stock object back and shows it. Returns true while the stock is still
// short of `magazine`.
bool Reload(std::vector<rt::ObjectRef>& stock, std::vector<rt::ObjectRef>& fired, int magazine);

}  // namespace RocketStock
