#pragma once
// Starts the engine headless with the small fixture sprites (tests/fixtures/sprites) and gives
// short ways to build a scene and read the pixels it draws.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "engine/driver.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/world.h"

namespace rt {
inline std::ostream& operator<<(std::ostream& os, const Pixel& p) {
    return os << "rgba(" << int(p.r) << "," << int(p.g) << "," << int(p.b) << "," << int(p.a) << ")";
}
}  // namespace rt

constexpr rt::Pixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};

class RenderFixture : public ::testing::Test {
protected:
    std::unique_ptr<rt::Driver> driver;

    void Start(int w = 1280, int h = 720, const std::string& assets = RT_TEST_DIR "/fixtures") {
        rt::EngineOptions o;
        o.headless = true;
        o.screenWidth = w;
        o.screenHeight = h;
        o.assetRoot = assets;
        driver.reset();  // its engine must stop before the next one starts
        driver = std::make_unique<rt::Driver>(o);
    }
    void TearDown() override { driver.reset(); }

    // A camera at the origin with a black background; 100 px per unit on a 1080-high screen.
    rt::Camera* MakeCamera(float orthographicSize = 5.4f, rt::Vec2 at = {0, 0}) {
        rt::GameObject* o = rt::World::Create("Main Camera");
        o->tag = "MainCamera";
        o->SetLocalPosition({at.x, at.y, -10});
        auto* c = o->AddComponent<rt::Camera>();
        c->orthographicSize = orthographicSize;
        c->background = {0, 0, 0, 1};
        return c;
    }
    rt::SpriteRenderer* MakeSprite(const std::string& name, const std::string& sprite, rt::Vec2 at,
                                   const std::string& layer = "Default_Layer", int order = 0) {
        rt::GameObject* o = rt::World::Create(name);
        o->SetLocalPosition({at.x, at.y, 0});
        auto* s = o->AddComponent<rt::SpriteRenderer>();
        s->sprite.path = sprite;
        s->drawLayer = layer;
        s->order = order;
        return s;
    }
    static rt::Pixel At(float x, float y) { return rt::Renderer::ReadPixel(static_cast<int>(x), static_cast<int>(y)); }
    static rt::Pixel AtWorld(rt::Vec2 w) {
        rt::Vec2 s = rt::WorldToScreen(w);
        return At(s.x, s.y);
    }
};
