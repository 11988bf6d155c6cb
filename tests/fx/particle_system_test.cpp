// ParticleSystem: bursts, streams, exact lifetimes, Stop letting particles finish, world space.
#include <gtest/gtest.h>

#include "engine/driver.h"
#include "engine/fx/particle_system.h"
#include "engine/scene/world.h"
#include "engine/time/clock.h"
#include "engine/time/random.h"

using namespace rt;

namespace {

// Checks when particles are born, how they move and look, and when they die. Each test sets fields
// on one system, calls Play, then advances time: Driver runs whole frames, while Simulate gives
// the system an exact time step. Play alone emits nothing; the burst comes with the next advance,
// for which Simulate(0) is enough. Play on a system that is still playing changes nothing, so
// tests that replay call Stop first, and Clear to drop particles left over.
class ParticleTest : public ::testing::Test {
protected:
    // Members are built in this order, so the driver exists before the object and its component
    // are created, and is destroyed after them.
    Driver driver;
    GameObject* object = World::Create("Effect");
    ParticleSystem* ps = object->AddComponent<ParticleSystem>();
};

}  // namespace

TEST_F(ParticleTest, BurstParticlesLiveExactlyTheirLifetime) {
    struct Case {
        float lifetime;
        int framesAlive;  // at 60 frames per second
    };
    for (Case c : {Case{0.25f, 15}, Case{0.5f, 30}, Case{1.0f, 60}, Case{1.5f, 90}}) {
        ps->Clear();
        // The 5 second cycle outlasts every case, so without Stop the next Play would carry on the
        // old cycle and fire no burst.
        ps->Stop();
        ps->burst = 12;
        ps->lifetime = {c.lifetime, c.lifetime};
        ps->duration = 5;
        ps->Play();
        driver.Step(1);  // the burst comes out on the frame Play was called
        ASSERT_EQ(ps->particleCount(), 12u) << c.lifetime;
        // The birth frame counts as the first: for 0.25 s, 1 + 14 steps leave all twelve alive and
        // the 16th step removes them.
        driver.Step(c.framesAlive - 1);
        EXPECT_EQ(ps->particleCount(), 12u) << c.lifetime;
        driver.Step(1);
        EXPECT_EQ(ps->particleCount(), 0u) << c.lifetime;
    }
}

TEST_F(ParticleTest, RandomLifetimesStayInRangeAndEndOnTime) {
    ps->burst = 200;
    ps->lifetime = {0.2f, 0.8f};
    // Well above the burst, so the cap drops none of the 200.
    ps->maxParticles = 1000;
    ps->Play();
    ps->Simulate(0);
    ASSERT_EQ(ps->particleCount(), 200u);
    // Copied now, because particles that die leave the list and take their lifetimes with them.
    std::vector<float> lives;
    for (auto& p : ps->particles()) {
        EXPECT_GE(p.lifetime, 0.2f);
        EXPECT_LE(p.lifetime, 0.8f);
        lives.push_back(p.lifetime);
    }
    // After t seconds exactly the particles with a lifetime above t remain.
    float simulated = 0;
    for (float t : {0.3f, 0.5f, 0.7f}) {
        // The times are absolute, so only the difference is simulated: 0.3, then 0.2, then 0.2.
        ps->Simulate(t - simulated);
        simulated = t;
        size_t expected = std::count_if(lives.begin(), lives.end(), [&](float l) { return l > t + 1e-4f; });
        // Added float steps may land just before or after t, so lifetimes within 1e-4 of it may
        // count either way.
        size_t onTheEdge = std::count_if(lives.begin(), lives.end(), [&](float l) { return std::abs(l - t) <= 1e-4f; });
        EXPECT_GE(ps->particleCount(), expected) << t;
        EXPECT_LE(ps->particleCount(), expected + onTheEdge) << t;
        for (auto& p : ps->particles()) EXPECT_LT(p.age, p.lifetime);
    }
    // Brings the total to 0.81 s, past the longest lifetime of 0.8.
    ps->Simulate(0.11f);
    EXPECT_EQ(ps->particleCount(), 0u);
}

TEST_F(ParticleTest, StreamsEmitRateTimesDurationWhateverTheFrameTimes) {
    struct Case {
        float rate, duration;
        bool loop;
        float run;  // seconds simulated
        size_t expected;
    };
    // Expected is rate times the emitting time: 20 x 2 = 40 although 3 s are run. In the last row
    // a 0.5 s cycle earns 3.5 particles, so the half must carry over into the next cycle for four
    // cycles to give 14.
    const Case cases[] = {
        {20, 2, false, 3.0f, 40},   // a cycle, then nothing more
        {10, 1, false, 1.0f, 10},
        {10, 1, true, 3.0f, 30},    // looping cycles join without a gap or a double
        {7, 0.5f, true, 2.0f, 14},
    };
    const std::vector<float> frameTimes[] = {{1 / 60.0f}, {0.013f, 0.05f, 0.002f}, {0.1f}};
    for (const Case& c : cases) {
        for (const auto& frames : frameTimes) {
            ps->Stop();
            ps->Clear();
            ps->rate = c.rate;
            ps->duration = c.duration;
            ps->loop = c.loop;
            ps->lifetime = {100, 100};
            ps->maxParticles = 10000;
            // Counted as a difference, so the result does not depend on whether Stop or Clear
            // resets the total.
            size_t before = ps->emittedTotal();
            ps->Play();
            ps->Simulate(0);
            double t = 0;
            size_t i = 0;
            while (t < c.run - 1e-6) {
                // The last frame is cut to end on c.run. With the uneven times, a 1 s run reaches
                // 0.988 and then takes 0.012 instead of 0.05. The 1e-6 in the loop condition
                // avoids a further sliver of a frame from rounding.
                float dt = std::min<float>(frames[i++ % frames.size()], static_cast<float>(c.run - t));
                ps->Simulate(dt);
                t += dt;
            }
            EXPECT_EQ(ps->emittedTotal() - before, c.expected)
                << c.rate << "/s for " << c.duration << " s, frame " << frames[0];
            EXPECT_EQ(ps->isPlaying(), c.loop);
        }
    }
}

TEST_F(ParticleTest, StopLetsLiveParticlesFinish) {
    ps->rate = 30;
    ps->loop = true;
    ps->lifetime = {1, 1};
    ps->Play();
    driver.Seconds(2.0f);
    size_t live = ps->particleCount();
    // 30 a second, each living 1 s, settles at 30; one more or less depends on the frame edge.
    EXPECT_NEAR(static_cast<double>(live), 30.0, 1.0);
    size_t emitted = ps->emittedTotal();

    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->IsAlive());
    driver.Seconds(0.5f);
    EXPECT_EQ(ps->emittedTotal(), emitted);  // nothing new
    EXPECT_GT(ps->particleCount(), 0u);      // the old ones fly on...
    EXPECT_LT(ps->particleCount(), live);
    driver.Seconds(0.5f);
    EXPECT_EQ(ps->particleCount(), 0u);      // ...and are gone one lifetime after Stop
    EXPECT_FALSE(ps->IsAlive());

    // Clear removes them at once.
    ps->Play();
    driver.Seconds(0.5f);
    ASSERT_GT(ps->particleCount(), 0u);
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0u);
}

TEST_F(ParticleTest, PlayingAgainAfterABurstFiresANewBurstWhereTheObjectIsNow) {
    ps->burst = 5;
    ps->speed = {0, 0};
    // The cycle is far shorter than the 2 s lifetime, so it can end while its particles are still
    // there.
    ps->duration = 0.2f;
    ps->lifetime = {2, 2};
    ps->Play();
    driver.Step(1);
    driver.Seconds(0.5f);  // the cycle has ended; the particles still fly
    EXPECT_FALSE(ps->isPlaying());
    ASSERT_EQ(ps->particleCount(), 5u);

    object->SetPosition({5, 3, 0});
    ps->Play();
    ps->Play();  // already playing: carries on, no second burst
    driver.Step(1);
    ASSERT_EQ(ps->particleCount(), 10u);
    int atOld = 0, atNew = 0;
    for (auto& p : ps->particles()) {
        // With zero speed the particles stay where they were born, so exact comparison tells the
        // two bursts apart.
        if (p.position == Vec2(0, 0)) ++atOld;
        if (p.position == Vec2(5, 3)) ++atNew;
    }
    EXPECT_EQ(atOld, 5);  // world space: the first ones stayed
    EXPECT_EQ(atNew, 5);
}

TEST_F(ParticleTest, StreamFollowsAMovingEmitter) {
    ps->rate = 60;
    ps->loop = true;
    ps->speed = {0, 0};
    ps->lifetime = {5, 5};
    ps->Play();
    driver.Step(1);
    for (int i = 1; i <= 60; ++i) {
        // Moved before the step, so the particles of that frame come out at the new place; the
        // last one is at 60 x 0.1 = 6.
        object->SetPosition({i * 0.1f, 0, 0});
        driver.Step(1);
    }
    float minX = 1e9f, maxX = -1e9f;
    for (auto& p : ps->particles()) {
        minX = std::min(minX, p.position.x);
        maxX = std::max(maxX, p.position.x);
    }
    EXPECT_LT(minX, 0.2f);
    EXPECT_NEAR(maxX, 6.0f, 1e-3);
}

TEST_F(ParticleTest, MotionGravityDirectionAndSpread) {
    ps->burst = 50;
    ps->speed = {2, 2};
    ps->direction = 0;  // to the right
    ps->spread = 0;
    ps->gravity = 10;
    ps->lifetime = {5, 5};
    object->SetRotation(90);  // the object turns the direction: now up
    ps->Play();
    ps->Simulate(0);
    // 50 x 0.01 = 0.5 s: the speed goes from 2 to -3 and the height to 1 - 1.25 = -0.25. Stepwise
    // motion strays from the exact curve by up to about 0.025, hence the wider tolerance on
    // position.
    for (int i = 0; i < 50; ++i) ps->Simulate(0.01f);
    for (auto& p : ps->particles()) {
        EXPECT_NEAR(p.velocity.x, 0, 1e-4);
        EXPECT_NEAR(p.velocity.y, 2 - 10 * 0.5f, 1e-4);
        EXPECT_NEAR(p.position.y, 2 * 0.5f - 0.5f * 10 * 0.25f, 0.03f);
    }

    // A mirrored parent (a truck facing left) mirrors the direction: dust still goes behind it.
    ps->Clear();
    ps->Stop();
    GameObject* truck = World::Create("Truck");
    truck->SetLocalScale({-1, 1, 1});
    object->SetRotation(0);
    object->SetParent(truck, false);
    ps->gravity = 0;
    ps->Play();
    ps->Simulate(0);
    for (auto& p : ps->particles()) EXPECT_NEAR(p.velocity.x, -2, 1e-4);
    // The mirror is undone before the spread check, which expects angles around straight up.
    object->SetParent(nullptr, false);
    truck->SetLocalScale({1, 1, 1});

    ps->Clear();
    ps->Stop();
    // Spread is the full width of the fan, so 90 gives 45 degrees to either side.
    ps->spread = 90;
    object->SetRotation(90);  // up, give or take 45 degrees
    ps->Play();
    ps->Simulate(0);
    for (auto& p : ps->particles()) {
        float angle = std::atan2(p.velocity.y, p.velocity.x) / kDegToRad;
        EXPECT_GE(angle, 45 - 1e-3);
        EXPECT_LE(angle, 135 + 1e-3);
    }
}

TEST_F(ParticleTest, SameSeedSameParticles) {
    ps->burst = 20;
    ps->speed = {1, 4};
    ps->lifetime = {0.5f, 2};
    ps->size = {0.1f, 0.4f};
    ps->palette = {"#FFC21A", "#E8453C", "#2F6FDB"};
    auto run = [&](uint32_t seed) {
        // Seeded before Play, so every random draw of the run follows from the seed. The particles
        // are returned as a copy, which later runs leave untouched.
        Random::Seed(seed);
        ps->Stop();
        ps->Clear();
        ps->Play();
        driver.Seconds(0.3f);
        return ps->particles();
    };
    auto a = run(7), b = run(7), c = run(8);
    // Must stop the test on a mismatch: the loop below indexes b by the size of a.
    ASSERT_EQ(a.size(), b.size());
    bool allSame = true, anyDifferent = false;
    for (size_t i = 0; i < a.size(); ++i) {
        allSame = allSame && a[i].position == b[i].position && a[i].lifetime == b[i].lifetime &&
                  a[i].color == b[i].color;
        anyDifferent = anyDifferent || (i < c.size() && !(a[i].position == c[i].position));
    }
    EXPECT_TRUE(allSame);
    EXPECT_TRUE(anyDifferent);
}

TEST_F(ParticleTest, FrozenAtTimeScaleZero) {
    ps->burst = 3;
    ps->lifetime = {1, 1};
    ps->Play();
    driver.Step(10);
    float age = ps->particles().at(0).age;
    Vec2 at = ps->particles().at(0).position;
    Time::timeScale = 0;
    // Twice the lifetime: if time still counted, the particles would be gone and at(0) would
    // throw.
    driver.Seconds(2.0f);
    EXPECT_FLOAT_EQ(ps->particles().at(0).age, age);
    EXPECT_EQ(ps->particles().at(0).position, at);
    // The scale is global, so it is put back for the tests that follow.
    Time::timeScale = 1;
}

TEST_F(ParticleTest, ActivationPlayOnAwakeAndChildSystems) {
    GameObject* effect = World::Create("Confetti");
    // Switched off before the component is added, so nothing can play until the fields are set.
    effect->SetActive(false);
    auto* main = effect->AddComponent<ParticleSystem>();
    main->playOnAwake = true;
    main->burst = 4;
    GameObject* sparkle = World::Create("Sparkle", effect);
    auto* child = sparkle->AddComponent<ParticleSystem>();
    child->burst = 6;
    driver.Step(2);
    EXPECT_EQ(main->particleCount(), 0u);  // inactive: nothing

    effect->SetActive(true);  // plays on activation; the child was not asked to
    driver.Step(1);
    EXPECT_EQ(main->particleCount(), 4u);
    EXPECT_EQ(child->particleCount(), 0u);

    // Ends the current cycle so that Play fires again; the first four still fly, which makes 4 + 4
    // = 8.
    main->Stop();
    main->Play();  // Play and Stop reach the child systems too
    driver.Step(1);
    EXPECT_EQ(main->particleCount(), 8u);
    EXPECT_EQ(child->particleCount(), 6u);
    EXPECT_TRUE(child->isPlaying());
    main->Stop();
    EXPECT_FALSE(child->isPlaying());

    effect->SetActive(false);  // deactivating clears what was flying
    EXPECT_EQ(main->particleCount(), 0u);
    EXPECT_EQ(child->particleCount(), 0u);
}

TEST_F(ParticleTest, DelayAndMaxParticles) {
    ps->burst = 10;
    ps->delay = 0.5f;
    ps->maxParticles = 6;
    ps->lifetime = {5, 5};
    ps->Play();
    driver.Step(1);
    EXPECT_EQ(ps->particleCount(), 0u);
    EXPECT_TRUE(ps->isPlaying());
    // 0.5 s is 30 frames, counted from the frame after Play's first step: nothing after 1 + 29
    // steps, the burst on the 31st.
    driver.Step(29);
    EXPECT_EQ(ps->particleCount(), 0u);
    driver.Step(1);
    EXPECT_EQ(ps->particleCount(), 6u);  // capped
}

TEST_F(ParticleTest, SizeAndColourOverLife) {
    ps->sizeOverLife = {0, 2, 1};
    ps->startColor = {1, 0, 0, 1};
    ps->endColor = {0, 0, 1, 1};
    ps->tint = {1, 1, 1, 0.5f};
    ps->fadeIn = 0.25f;
    ps->fadeOut = 0.5f;
    // A particle made by hand: SizeOf and ColorOf work from its age and lifetime and the system's
    // settings, with no simulation.
    Particle p;
    p.size = 0.4f;
    p.lifetime = 2;
    struct Case {
        float age, size, red, blue, alpha;
    };
    // Everything goes by the fraction of life. At age 0.25 of 2 that is 1/8: size 0.4 x 0.5 = 0.2,
    // a quarter of the way from 0 to 2; red 1 - 1/8; alpha half faded in times the tint's 0.5 =
    // 0.25. At 1.5 the fade out has 0.25 of its 0.5 left, again 0.25.
    for (Case c : {Case{0.0f, 0.0f, 1, 0, 0}, Case{0.25f, 0.2f, 0.875f, 0.125f, 0.25f},
                   Case{1.0f, 0.8f, 0.5f, 0.5f, 0.5f}, Case{1.5f, 0.6f, 0.25f, 0.75f, 0.25f},
                   Case{2.0f, 0.4f, 0, 1, 0}}) {
        p.age = c.age;
        EXPECT_NEAR(ps->SizeOf(p), c.size, 1e-5) << c.age;
        Color col = ps->ColorOf(p);
        EXPECT_NEAR(col.r, c.red, 1e-5) << c.age;
        EXPECT_NEAR(col.b, c.blue, 1e-5) << c.age;
        EXPECT_NEAR(col.a, c.alpha, 1e-5) << c.age;
    }
}
