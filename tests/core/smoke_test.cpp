/*
 * Three frames run with a live object, which stays findable by name.
 */
#include <gtest/gtest.h>

#include "engine/driver.h"
#include "engine/scene/world.h"

TEST(Smoke, EngineRunsFrames) {
    rt::Driver d;
    rt::GameObject* o = rt::World::Create("A");
    d.Step(3);
    EXPECT_EQ(rt::World::FindByName("A"), o);
}
