#pragma once
// Hands particle systems to the render module, which draws them by draw layer and order.
#include <memory>

namespace rt {

class ParticleSystem;

// Registers the system for drawing for as long as the returned handle lives.
std::shared_ptr<void> RegisterParticleDrawing(ParticleSystem* system);

}  // namespace rt
