/*
 * Emits, moves and shades short-lived particles held in one vector in world space. Play only arms
 * a cycle; LateUpdate then passes the frame time to Simulate, which ages live particles, walks
 * through the delay and the cycles, and calls Spawn for births. A birth inside a step gets the age
 * it has reached by the end of that step, so long frames still give spread-out streams. Prepare
 * turns the look fields into the colour and shape caches that Spawn and Draw read. Draw works out
 * size and colour from age and changes no particle.
 */
#include "engine/fx/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/log.h"
#include "engine/render/sprite_cache.h"
#include "engine/scene/scene_loader.h"
#include "engine/time/clock.h"
#include "engine/time/random.h"

namespace rt {

namespace {
// Float sums of frame times land a hair either side of the exact value; lifetimes and emission
// counts treat such a hair as equal.
constexpr double kTimeSlack = 1e-5;
// A looping cycle shorter than this would spin without end.
constexpr float kMinLoopDuration = 0.01f;
}  // namespace

void ParticleSystem::Bind(FieldBinder& b) {
    b.Field("sprite", sprite);
    b.Field("sprites", sprites);
    b.Field("startColor", startColor);
    b.Field("endColor", endColor);
    b.Field("palette", palette);
    b.Field("tint", tint);
    b.Field("size", size);
    b.Field("sizeOverLife", sizeOverLife);
    b.Field("fadeIn", fadeIn);
    b.Field("fadeOut", fadeOut);
    b.Field("rotation", rotation);
    b.Field("spin", spin);
    // The content key is "drawLayer", while the member is called layer.
    b.Field("drawLayer", layer);
    b.Field("order", order);
    b.Field("burst", burst);
    b.Field("rate", rate);
    b.Field("duration", duration);
    b.Field("loop", loop);
    b.Field("playOnAwake", playOnAwake);
    b.Field("delay", delay);
    b.Field("maxParticles", maxParticles);
    b.Field("lifetime", lifetime);
    b.Field("speed", speed);
    b.Field("direction", direction);
    b.Field("spread", spread);
    b.Field("radius", radius);
    b.Field("box", box);
    b.Field("gravity", gravity);
    b.Field("drag", drag);
    b.Field("unscaledTime", unscaledTime);
    // Bound methods take no argument, so these three use the default and reach the children's
    // systems too.
    b.Method("Play", [this] { Play(); });
    b.Method("Stop", [this] { Stop(); });
    b.Method("Clear", [this] { Clear(); });
}

// Throws at the first bad field, so one run reports one problem.
void ParticleSystem::CheckContent() {
    auto fail = [](const char* field, const std::string& problem) { throw ContentError("", "", field, problem); };
    for (const std::string& text : palette) {
        Color c;
        if (!Color::Parse(text.c_str(), c)) fail("palette", "'" + text + "' is not a colour \"#RRGGBB\"");
    }
    // A range may be written in either order, so the smaller end is tested: [1, 0] fails just like
    // [0, 1].
    if (std::min(lifetime.x, lifetime.y) <= 0) fail("lifetime", "particles must live longer than 0 s");
    if (burst < 0) fail("burst", "cannot be negative");
    if (rate < 0) fail("rate", "cannot be negative");
    if (duration < 0) fail("duration", "cannot be negative");
    if (delay < 0) fail("delay", "cannot be negative");
    if (maxParticles < 1) fail("maxParticles", "must be at least 1");
    if (spread < 0 || spread > 360) fail("spread", "an angle from 0 to 360 degrees");
    if (fadeIn < 0 || fadeIn > 1) fail("fadeIn", "a fraction of the life, 0 to 1");
    if (fadeOut < 0 || fadeOut > 1) fail("fadeOut", "a fraction of the life, 0 to 1");
    for (float s : sizeOverLife)
        if (s < 0) fail("sizeOverLife", "sizes cannot be negative");
    // This also rejects a system meant to be fed only through Emit.
    if (burst == 0 && rate == 0) fail("burst", "emits nothing: give a burst or a rate");
    DrawLayers::Check(layer);
}

// Builds the caches once, until Play clears prepared_. Live particles keep indices into shapes_,
// so after a rebuild with fewer shapes an index can lie past the end; Draw checks for that.
void ParticleSystem::Prepare() {
    if (prepared_) return;
    prepared_ = true;
    std::string where = gameObject() ? gameObject()->Path() : std::string("?");
    paletteColors_.clear();
    for (const std::string& text : palette) {
        Color c;
        if (Color::Parse(text.c_str(), c))
            paletteColors_.push_back(c);
        else
            Log::Error("ParticleSystem on '" + where + "': palette entry '" + text +
                       "' is not a colour \"#RRGGBB\"");
    }
    shapes_ = sprites;
    if (shapes_.empty() && !sprite.empty()) shapes_.push_back(sprite);
    shapeAspect_.clear();
    for (const SpriteRef& shape : shapes_) {
        Vec2 px;
        // A picture of 64 by 32 pixels gives 0.5. Something is pushed for a failed lookup too,
        // because shapes_ and shapeAspect_ share their indices.
        bool ok = SpriteCache::NaturalSize(shape.path, px) && px.x > 0 && px.y > 0;
        shapeAspect_.push_back(ok ? px.y / px.x : 0.0f);
    }
}

void ParticleSystem::Awake() { Prepare(); }

void ParticleSystem::OnEnable() {
    // Only this system starts; a child's own playOnAwake decides for the child.
    if (playOnAwake) Play(false);
}

// Unlike Stop, this drops the flying particles at once, so enabling again begins with none.
void ParticleSystem::OnDisable() {
    playing_ = false;
    fresh_ = false;
    particles_.clear();
}

std::vector<ParticleSystem*> ParticleSystem::WithChildren(bool withChildren) {
    if (!withChildren || !gameObject()) return {this};
    return gameObject()->GetComponentsInChildren<ParticleSystem>(true);
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* ps : WithChildren(withChildren)) {
        // A system waiting for its delay counts as playing, so a repeated call restarts neither
        // the delay nor the burst.
        if (ps->playing_) continue;
        ps->prepared_ = false;  // scripts may have changed the look since the last cycle
        ps->Prepare();
        ps->playing_ = true;
        // The burst is left to the next Simulate; a Stop before then means nothing is emitted.
        ps->fresh_ = true;
        ps->cycleTime_ = 0;
        ps->delayLeft_ = std::max(0.0f, ps->delay);
        ps->rateAccumulator_ = 0;
    }
}

void ParticleSystem::Stop(bool withChildren) {
    for (ParticleSystem* ps : WithChildren(withChildren)) {
        ps->playing_ = false;
        ps->fresh_ = false;
    }
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* ps : WithChildren(withChildren)) ps->particles_.clear();
}

// Works whether or not a cycle is running. Spawn drops whatever exceeds maxParticles.
void ParticleSystem::Emit(int count) {
    Prepare();
    Vec2 at = gameObject() ? gameObject()->position().xy() : Vec2{};
    for (int i = 0; i < count; ++i) Spawn(at, 0);
}

// Creates one particle from random picks within the ranges. An age above 0 means it was born that
// many seconds before the end of the current step. At the limit it returns without counting
// anything.
void ParticleSystem::Spawn(Vec2 at, float age) {
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    Particle p;
    p.lifetime = Random::Range(std::min(lifetime.x, lifetime.y), std::max(lifetime.x, lifetime.y));
    float worldTurn = gameObject() ? gameObject()->rotation() : 0.0f;
    // A mirrored object (a truck facing left) mirrors where its effects point.
    Vec3 scale = gameObject() ? gameObject()->lossyScale() : Vec3{1, 1, 1};
    float aim = direction;
    // An aim of 30 degrees becomes 150 when mirrored in x and -30 when mirrored in y; mirrored in
    // both it becomes -150.
    if (scale.x < 0) aim = 180 - aim;
    if (scale.y < 0) aim = -aim;
    // Half the spread lies on either side: direction 90 with spread 40 gives 70 to 110 degrees,
    // before the object's own turn.
    float angle = (aim + worldTurn + Random::Range(-0.5f, 0.5f) * spread) * kDegToRad;
    float v = Random::Range(std::min(speed.x, speed.y), std::max(speed.x, speed.y));
    p.velocity = {std::cos(angle) * v, std::sin(angle) * v};
    Vec2 offset;
    // A radius takes precedence over a box. The square root is needed because half the radius
    // encloses only a quarter of the area: a random value of 0.25 must land at half the radius, or
    // particles would crowd the centre.
    if (radius > 0) {
        // Uniform over the disc.
        float r = radius * std::sqrt(Random::Value());
        float a = Random::Range(0.0f, 360.0f) * kDegToRad;
        offset = {std::cos(a) * r, std::sin(a) * r};
    } else if (box.x > 0 || box.y > 0) {
        offset = {Random::Range(-0.5f, 0.5f) * box.x, Random::Range(-0.5f, 0.5f) * box.y};
        // The box turns with the object; a disc looks the same at any angle.
        float c = std::cos(worldTurn * kDegToRad), s = std::sin(worldTurn * kDegToRad);
        offset = {offset.x * c - offset.y * s, offset.x * s + offset.y * c};
    }
    p.position = at + offset;
    p.size = Random::Range(std::min(size.x, size.y), std::max(size.x, size.y));
    p.rotation = Random::Range(std::min(rotation.x, rotation.y), std::max(rotation.x, rotation.y));
    p.spin = Random::Range(std::min(spin.x, spin.y), std::max(spin.x, spin.y));
    if (!paletteColors_.empty())
        p.color = paletteColors_[Random::Range(0, static_cast<int>(paletteColors_.size()))];
    else
        p.color = startColor;
    p.sprite = shapes_.empty() ? -1 : Random::Range(0, static_cast<int>(shapes_.size()));
    // Counted before the age test, so the total includes particles that never become visible.
    ++emittedTotal_;
    if (age > 0) {
        if (age >= p.lifetime - kTimeSlack) return;  // born and gone within this step
        Step(p, age);
        p.age = age;
    }
    particles_.push_back(p);
}

// Velocity changes first, so the move already uses the new speed. The clamp stops drag from
// reversing the motion: drag 4 over 0.5 s would give a factor of -1, and 0 is used.
void ParticleSystem::Step(Particle& p, float dt) const {
    p.velocity.y -= gravity * dt;
    if (drag > 0) p.velocity = p.velocity * std::max(0.0f, 1.0f - drag * dt);
    p.position = p.position + p.velocity * dt;
    p.rotation += p.spin * dt;
}

void ParticleSystem::LateUpdate() { Simulate(unscaledTime ? Time::unscaledDeltaTime : Time::deltaTime); }

void ParticleSystem::Simulate(float seconds) {
    Prepare();
    float dt = std::max(0.0f, seconds);
    Vec2 pos = gameObject() ? gameObject()->position().xy() : Vec2{};

    // Particles already flying age first; those at the end of their life go.
    if (dt > 0 || !particles_.empty()) {
        for (Particle& p : particles_) {
            p.age += dt;
            if (p.age < p.lifetime - kTimeSlack) Step(p, dt);
        }
        // remove_if keeps the survivors in order, so particles do not swap places when drawn over
        // each other.
        particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                        [](const Particle& p) { return p.age >= p.lifetime - kTimeSlack; }),
                         particles_.end());
    }
    if (!playing_) {
        lastEmitterPos_ = pos;
        return;
    }

    // Where the emitter was `back` seconds before the end of this step.
    Vec2 from = lastEmitterPos_;
    // Interpolates along the emitter's path so a fast object leaves a trail, not clumps. Moving
    // from x 0 to 4 in 0.04 s, a birth 0.01 s back is placed at x 3.
    auto emitterAt = [&](double back) {
        if (dt <= 0) return pos;
        float f = static_cast<float>(std::clamp(back / dt, 0.0, 1.0));
        return pos + (from - pos) * f;
    };
    auto beginCycle = [&](double back) {
        cycleTime_ = 0;
        Vec2 at = emitterAt(back);
        for (int i = 0; i < burst; ++i) Spawn(at, static_cast<float>(back));
    };
    // A cycle of 0 s is allowed only without loop; then the burst is all that comes out.
    float cycle = loop ? std::max(duration, kMinLoopDuration) : std::max(duration, 0.0f);

    if (fresh_) {
        // Play came during this frame: the frame time before it does not count.
        fresh_ = false;
        // Movement from before Play must not stretch the first births along the old path.
        lastEmitterPos_ = pos;
        if (delayLeft_ <= 0) {
            beginCycle(0);
            if (cycle <= 0) playing_ = false;
        }
        return;
    }

    // Each pass ends at the end of the delay, the cycle or the step, whichever comes first. A step
    // of 0.25 s from the start of a looping 0.1 s cycle therefore begins two more cycles.
    double t = 0;
    while (playing_ && t < dt) {
        if (delayLeft_ > 0) {
            double step = std::min(delayLeft_, dt - t);
            delayLeft_ -= step;
            t += step;
            if (delayLeft_ > kTimeSlack) break;
            delayLeft_ = 0;
            // With 0.01 s of delay left in a 0.03 s step, the burst is already 0.02 s old when the
            // step ends.
            beginCycle(dt - t);
            if (cycle <= 0) playing_ = false;
            continue;
        }
        double step = std::min(static_cast<double>(cycle) - cycleTime_, dt - t);
        if (rate > 0) {
            // Fractions carry over to later steps and cycles: rate 30 over 0.05 s adds 1.5, so one
            // particle is born and 0.5 remains.
            rateAccumulator_ += rate * step;
            while (rateAccumulator_ >= 1.0 - kTimeSlack) {
                rateAccumulator_ -= 1.0;
                // The remainder tells how long ago the birth was due: 0.5 at rate 30 is about
                // 0.017 s before the slice ended. The slack can leave it slightly below 0, hence
                // the max.
                double sinceEmitted = std::max(0.0, rateAccumulator_) / rate;  // before t + step
                double back = (dt - (t + step)) + sinceEmitted;
                Spawn(emitterAt(back), static_cast<float>(back));
            }
        }
        cycleTime_ += step;
        t += step;
        if (cycleTime_ >= cycle - kTimeSlack) {
            if (loop) {
                beginCycle(dt - t);
            } else {
                playing_ = false;
            }
        }
    }
    lastEmitterPos_ = pos;
}

float ParticleSystem::SizeOf(const Particle& p) const {
    if (sizeOverLife.empty()) return p.size;
    float u = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    if (sizeOverLife.size() == 1) return p.size * sizeOverLife[0];
    // Three multipliers at u 0.75 give x 1.5, halfway between the second and third. The cap on i
    // keeps i + 1 in the list at u 1.
    float x = u * static_cast<float>(sizeOverLife.size() - 1);
    size_t i = std::min(static_cast<size_t>(x), sizeOverLife.size() - 2);
    return p.size * Lerp(sizeOverLife[i], sizeOverLife[i + 1], x - static_cast<float>(i));
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    float u = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    Color c = paletteColors_.empty() ? Lerp(startColor, endColor, u) : p.color;
    float alpha = 1;
    // The fades multiply where they overlap. With fadeOut 0.4, a particle at u 0.9 has a quarter
    // of its alpha left.
    if (fadeIn > 0) alpha *= std::min(1.0f, u / fadeIn);
    if (fadeOut > 0) alpha *= std::clamp((1.0f - u) / fadeOut, 0.0f, 1.0f);
    return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a * alpha};
}

void ParticleSystem::Draw(DrawContext& context) {
    for (const Particle& p : particles_) {
        Color c = ColorOf(p);
        float s = SizeOf(p);
        if (c.a <= 0.002f || s <= 0) continue;
        // -1 becomes an index past the end, so the one bounds check below sends both shapeless
        // particles and outdated indices to the circle.
        size_t shape = p.sprite < 0 ? shapes_.size() : static_cast<size_t>(p.sprite);
        if (shape < shapes_.size() && shapeAspect_[shape] > 0)
            context.DrawSprite(shapes_[shape].path, p.position, {s, s * shapeAspect_[shape]}, p.rotation, c);
        else
            context.FillCircle(p.position, s * 0.5f, c);
    }
}

RT_REGISTER(ParticleSystem);

}  // namespace rt
