#pragma once
// Particle effects: bursts and streams of small shapes in world space (dust, water, sparks,
// confetti, smoke, leaves, stars).
//
//   {"type": "ParticleSystem", "sprite": "common/particle-star.svg", "burst": 24,
//    "lifetime": [0.6, 1.0], "speed": [2, 4], "spread": 360, "gravity": 4,
//    "palette": ["#FFC21A", "#FF8FB8", "#7FD0FF"], "fadeOut": 0.4, "order": 30}
//
// A cycle lasts `duration` seconds: the burst is emitted when it begins and `rate` particles per
// second stream during it; `loop` starts the next cycle when one ends. Particles live in world
// space: moving the object moves where new particles start, not the ones already flying.
// Simulation runs after the frame update on scaled time; the render module draws the particles
// with the world's sprites, by draw layer and order.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/draw_context.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace rt {

struct Particle {
    Vec2 position;
    Vec2 velocity;
    float age = 0;       // seconds since it was emitted
    float lifetime = 1;  // it is gone once age reaches this
    float size = 0.2f;   // world units across at the start of its life
    float rotation = 0;  // degrees
    float spin = 0;      // degrees per second
    Color color;         // start colour (palette pick, or startColor)
    int sprite = -1;     // index into the sprite list, -1 for the drawn circle
};

class ParticleSystem : public Component, public Drawable {
    RT_COMPONENT(ParticleSystem)
public:
    // Look.
    SpriteRef sprite;                 // empty: a drawn soft circle
    std::vector<SpriteRef> sprites;   // several shapes: each particle picks one at random
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 1};       // colour at the end of life (ignored with a palette)
    std::vector<std::string> palette; // "#RRGGBB": each particle picks one colour for its life
    Color tint{1, 1, 1, 1};           // multiplies every particle (tweens fade a whole effect)
    Vec2 size{0.2f, 0.2f};            // start size range, world units
    std::vector<float> sizeOverLife;  // size multipliers spread evenly over the life ([] = 1)
    float fadeIn = 0;                 // fraction of the life over which it fades in
    float fadeOut = 0.3f;             // fraction of the life over which it fades out
    Vec2 rotation{0, 0};              // start rotation range, degrees
    Vec2 spin{0, 0};                  // rotation speed range, degrees per second
    std::string layer = "Default_Layer";
    int order = 50;

    // Emission.
    int burst = 0;            // particles at the start of each cycle
    float rate = 0;           // particles per second during a cycle
    float duration = 1;       // seconds per cycle
    bool loop = false;
    bool playOnAwake = false;
    float delay = 0;          // seconds between Play and the first cycle
    int maxParticles = 400;

    // Motion.
    Vec2 lifetime{1, 1};      // seconds, range
    Vec2 speed{1, 2};         // units per second, range
    float direction = 90;     // degrees, 90 = up; turns with the object
    float spread = 360;       // full cone angle, degrees
    float radius = 0;         // particles start anywhere in a disc of this radius
    Vec2 box{0, 0};           // ... or in a box of this size (width, height)
    float gravity = 0;        // units per second squared, downwards (negative rises: smoke)
    float drag = 0;           // fraction of the speed lost per second
    bool unscaledTime = false;

    void Bind(FieldBinder& b) override;
    void CheckContent() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    Color* TintColor() override { return &tint; }

    // Starts a cycle (the children's systems too). Already emitting: carries on.
    void Play(bool withChildren = true);
    // Stops emitting; live particles finish their lives.
    void Stop(bool withChildren = true);
    // Removes every live particle.
    void Clear(bool withChildren = true);
    // Emits `count` particles now at the object's position.
    void Emit(int count);

    bool isPlaying() const { return playing_; }   // a cycle runs (or waits for its delay)
    bool isEmitting() const { return playing_; }
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    size_t particleCount() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }
    size_t emittedTotal() const { return emittedTotal_; }

    // Moves the simulation on by `seconds` (what LateUpdate does with the frame time).
    void Simulate(float seconds);

    // Drawing values of a particle now.
    float SizeOf(const Particle& p) const;
    Color ColorOf(const Particle& p) const;
    const std::vector<SpriteRef>& shapes() const { return shapes_; }

    // Drawing: sprites (a soft circle where a picture is missing), by layer and order.
    int DrawLayerIndex() const override { return DrawLayers::Index(layer); }
    int DrawOrder() const override { return order; }
    void Draw(DrawContext& context) override;

private:
    void Spawn(Vec2 at, float age);
    void Step(Particle& p, float dt) const;
    void Prepare();
    std::vector<ParticleSystem*> WithChildren(bool withChildren);

    std::vector<Particle> particles_;
    std::vector<Color> paletteColors_;
    std::vector<SpriteRef> shapes_;
    std::vector<float> shapeAspect_;  // height / width of each shape; 0 when the file is missing
    bool prepared_ = false;
    bool playing_ = false;
    bool fresh_ = false;        // Play happened since the last step: the burst is due now
    double cycleTime_ = 0;
    double delayLeft_ = 0;
    double rateAccumulator_ = 0;
    Vec2 lastEmitterPos_;
    size_t emittedTotal_ = 0;
};

}  // namespace rt
