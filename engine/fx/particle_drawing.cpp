/*
 * Callers get an empty handle; no registration state is kept.
 */
#include "engine/fx/particle_drawing.h"

namespace rt {

std::shared_ptr<void> RegisterParticleDrawing(ParticleSystem*) { return nullptr; }

}  // namespace rt
