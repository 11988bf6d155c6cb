/*
 * Compares the centres of two bounds and picks the level's matching arrow button, sideways before
 * vertical.
 */
#include "levels/arrow_hint.h"

using namespace rt;

GameObject* ArrowToward(const LevelScript& level, const Bounds& tool, const Bounds& target, float reach) {
    if (!tool.valid || !target.valid) return nullptr;
    float x = tool.Center().x;
    // A target 2 wide with a reach of 0.3 gives a band of 0.6 either side of its centre.
    float half = (target.max.x - target.min.x) * reach;
    if (x < target.Center().x - half) return level.ArrowButtonFor("Horizontal", 1);
    if (x > target.Center().x + half) return level.ArrowButtonFor("Horizontal", -1);
    return level.ArrowButtonFor("Vertical", tool.Center().y > target.Center().y ? -1.0f : 1.0f);
}
