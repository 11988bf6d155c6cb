#pragma once
// Which arrow button brings a steered tool onto its target: sideways until the tool is over the
// middle part of the target, then up or down onto it. Levels use it for the arrow that pulses.
#include "engine/physics/physics_2d.h"
#include "levels/level_frame.h"

// `tool` and `target` are world bounds; `reach` is the share of the target's width on either
// side of its centre over which the tool counts as above it. nullptr when a bounds is empty.
rt::GameObject* ArrowToward(const LevelScript& level, const rt::Bounds& tool, const rt::Bounds& target,
                            float reach = 0.3f);
