// Particles on the screen: their pictures, the circle that stands in for a missing picture, and
// their place among the sprites by draw layer and order.
#include "../render/render_fixture.h"
#include "engine/fx/particle_system.h"

using namespace rt;

namespace {
class ParticleDrawing : public RenderFixture {
protected:
    void SetUp() override {
        Start(1920, 1080);
        MakeCamera();
    }
    ParticleSystem* MakeEffect(Vec2 at, const std::string& sprite, int order) {
        GameObject* o = World::Create("Effect");
        o->SetLocalPosition({at.x, at.y, 0});
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->sprite.path = sprite;
        ps->burst = 1;
        ps->speed = {0, 0};
        ps->size = {1, 1};
        ps->fadeOut = 0;
        ps->lifetime = {0.5f, 0.5f};
        ps->order = order;
        return ps;
    }
};
}  // namespace

TEST_F(ParticleDrawing, DrawsPicturesOrCirclesAmongTheSprites) {
    ParticleSystem* pictured = MakeEffect({-4, 0}, "blue.svg", 5);
    ParticleSystem* missing = MakeEffect({4, 0}, "no-such-picture.svg", 5);
    missing->startColor = missing->endColor = {0, 1, 0, 1};
    MakeSprite("Below", "red.svg", {-4, 0}, "Default_Layer", 3);
    MakeSprite("Above", "red.svg", {4.6f, 0}, "Default_Layer", 7);
    pictured->Play();
    missing->Play();
    driver->Step(1);
    Renderer::Draw();
    EXPECT_EQ(AtWorld({-4, 0}), kBlue);      // the particle over the order-3 sprite
    EXPECT_EQ(AtWorld({-4.45f, 0.45f}), kBlue);  // a square picture: its corner too
    EXPECT_EQ(AtWorld({4, 0}), kGreen);      // a circle where the picture is missing
    EXPECT_EQ(AtWorld({3.6f, 0.4f}), kBlack);  // ...round, not square
    EXPECT_EQ(AtWorld({4.3f, 0}), kRed);     // under the order-7 sprite

    // A particle fading to half its opacity is drawn half over the background.
    pictured->tint = {1, 1, 1, 0.5f};
    Renderer::Draw();
    Pixel half = AtWorld({-4, 0});
    EXPECT_NEAR(half.b, 128, 3);
    EXPECT_NEAR(half.r, 128, 3);  // blended with the red sprite below

    driver->Seconds(0.5f);  // their lives are over
    Renderer::Draw();
    EXPECT_EQ(AtWorld({4, 0}), kBlack);
    EXPECT_EQ(AtWorld({-4, 0}), kRed);
}
