// The chains of levels behind the places of the map, in the map's unlock order, each level with
// its input-only player.
#pragma once

#include <string>
#include <vector>

#include "tests/levels/castle_play.h"
#include "tests/levels/factory_play.h"
#include "tests/levels/ferris_play.h"
#include "tests/levels/house_construction_play.h"
#include "tests/levels/house_decoration_play.h"
#include "tests/levels/house_demolition_play.h"
#include "tests/levels/lawn_play.h"
#include "tests/levels/lighthouse_play.h"
#include "tests/levels/rollercoaster_play.h"
#include "tests/levels/rubble_play.h"
#include "tests/levels/swimming_pool_play.h"
#include "tests/menus/map_journey.h"

namespace journey {

// The shore's garbage is picked up on the rubble gathering level.
inline constexpr const char* kGarbageScene = "13. Light Garbage Cleaning Scene";

inline std::vector<Level> FactoryChain() { return {LevelOf<FactoryPlay>()}; }
inline std::vector<Level> ParkChain() {
    return {LevelOf<LawnPlay>(), LevelOf<CastlePlay>(), LevelOf<FerrisPlay>(), LevelOf<RollercoasterPlay>()};
}
inline std::vector<Level> HouseChain() {
    return {LevelOf<HouseDemolitionPlay>(), LevelOf<RubblePlay>(), LevelOf<HouseConstructionPlay>(),
            LevelOf<HouseDecorationPlay>(), LevelOf<SwimmingPoolPlay>()};
}
inline std::vector<Level> LighthouseChain() { return {LevelOf<RubblePlay>(kGarbageScene), LevelOf<LighthousePlay>()}; }

// A place of the map: its map item and the chain it opens.
struct Place {
    std::string item;
    std::vector<Level> chain;
};
inline std::vector<Place> Places() {
    return {{"Map/Factory", FactoryChain()},
            {"Map/AmusementPark", ParkChain()},
            {"Map/House", HouseChain()},
            {"Map/Lighthouse", LighthouseChain()}};
}

}  // namespace journey
