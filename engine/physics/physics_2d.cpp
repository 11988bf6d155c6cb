/*
 * Answers ray and overlap queries from the Box2D world and registers physics as an engine module.
 * Cast and OverlapCircleAll do the work: they call Sync so that objects moved by scripts are found
 * where they are now, filter fixtures through Accept, and reduce them to one entry per collider.
 * The other ray and overlap functions go through these two. The module's init adds Simulate to the
 * physicsStep hook, which drives the simulation.
 */
#include "engine/physics/physics_2d.h"

#include <algorithm>
#include <cmath>

#include "engine/module/module.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/shapes.h"

namespace rt {

namespace {
constexpr float kLongestRay = 100000.0f;

PhysicsSystem& Sys() { return PhysicsSystem::Get(); }
b2Vec2 B2(Vec2 v) { return {v.x, v.y}; }
Vec2 V(b2Vec2 v) { return {v.x, v.y}; }
Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

// Only the query's own mask counts here, so IgnoreLayerCollision has no effect on queries.
// Fixtures without a collider are refused, which is why callers can use ColliderOf without a null
// test.
bool Accept(b2Fixture* f, LayerMask mask) {
    if (!(f->GetFilterData().categoryBits & mask)) return false;
    if (f->IsSensor() && !Physics2D::queriesHitTriggers) return false;
    return ColliderOf(f) != nullptr;
}

struct AabbQuery : b2QueryCallback {
    std::vector<b2Fixture*> found;
    bool ReportFixture(b2Fixture* f) override {
        found.push_back(f);
        return true;
    }
};

struct RayQuery : b2RayCastCallback {
    struct Hit {
        b2Fixture* fixture;
        Vec2 point, normal;
        float fraction;
    };
    LayerMask mask;
    std::vector<Hit> hits;
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        if (!Accept(f, mask)) return -1;  // as if it were not there
        hits.push_back({f, V(point), V(normal), fraction});
        return 1;  // keep going: every hit is collected and sorted afterwards
    }
};

std::vector<b2Fixture*> FixturesNear(Vec2 lo, Vec2 hi) {
    AabbQuery q;
    b2AABB box;
    box.lowerBound = B2(lo);
    box.upperBound = B2(hi);
    Sys().world().QueryAABB(&q, box);
    return q.found;
}

// Unique colliders in the order they were first enabled.
std::vector<Collider2D*> SortedColliders(std::vector<Collider2D*> list) {
    // std::unique drops only neighbours, so the sort has to bring the entries of one collider
    // together first. It also frees the order from that of Box2D's tree.
    std::sort(list.begin(), list.end(), [](Collider2D* a, Collider2D* b) { return a->uid() < b->uid(); });
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return list;
}

std::vector<RaycastHit2D> Cast(Vec2 origin, Vec2 direction, float distance, LayerMask mask, bool all) {
    std::vector<RaycastHit2D> out;
    float len = direction.Length();
    // The negated comparisons also turn away NaN, for which a plain "less or equal" test would be
    // false.
    if (!(len > 1e-9f) || !(distance > 0) || !std::isfinite(origin.x) || !std::isfinite(origin.y))
        return out;
    Vec2 dir = direction * (1.0f / len);
    // The default distance is infinity, which would give the ray no finite end point. Box2D
    // reports hits as fractions of this reach: 0.25 on a reach of 8 is a distance of 2.
    float reach = std::min(distance, kLongestRay);
    Sys().Sync();
    std::vector<std::pair<Collider2D*, RaycastHit2D>> hits;
    // Box2D's ray cast does not report a shape that the ray starts inside, so these are found by a
    // point test and get distance 0 and a normal facing back along the ray.
    if (Physics2D::queriesStartInColliders) {
        for (b2Fixture* f : FixturesNear(origin, origin)) {
            if (!Accept(f, mask) || !f->TestPoint(B2(origin))) continue;
            Collider2D* c = ColliderOf(f);
            hits.push_back({c, {ObjectRef(c->gameObject()), c, origin, dir * -1.0f, 0}});
        }
    }
    RayQuery q;
    q.mask = mask;
    Sys().world().RayCast(&q, B2(origin), B2(origin + dir * reach));
    for (auto& h : q.hits) {
        Collider2D* c = ColliderOf(h.fixture);
        hits.push_back({c, {ObjectRef(c->gameObject()), c, h.point, h.normal, h.fraction * reach}});
    }
    // Nearest first; a collider made of several pieces counts once, at its nearest point.
    std::stable_sort(hits.begin(), hits.end(), [](auto& a, auto& b) {
        // Colliders around the origin all have distance 0; the uid settles such ties, so the first
        // hit does not depend on the order Box2D reports.
        if (a.second.distance != b.second.distance) return a.second.distance < b.second.distance;
        return a.first->uid() < b.first->uid();
    });
    std::vector<Collider2D*> seen;
    for (auto& [c, hit] : hits) {
        if (std::find(seen.begin(), seen.end(), c) != seen.end()) continue;
        seen.push_back(c);
        out.push_back(hit);
        if (!all) break;
    }
    return out;
}
}  // namespace

int Physics2D::LayerIndex(const std::string& name) { return Sys().LayerIndex(name); }

LayerMask Physics2D::GetMask(std::initializer_list<std::string> names) {
    return GetMask(std::vector<std::string>(names));
}

LayerMask Physics2D::GetMask(const std::vector<std::string>& names) {
    LayerMask m = 0;
    for (auto& n : names) {
        int i = LayerIndex(n);
        // A name that finds no free bit falls back to bit 0, the same one SyncCollider gives to
        // colliders on such a layer. An empty list leaves the mask 0, which matches nothing.
        m |= 1u << (i < 0 ? 0 : i);
    }
    return m;
}

void Physics2D::IgnoreLayerCollision(const std::string& a, const std::string& b, bool ignore) {
    Sys().SetIgnore(LayerIndex(a), LayerIndex(b), ignore);
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask) {
    auto hits = Cast(origin, direction, distance, mask, false);
    return hits.empty() ? RaycastHit2D{} : hits[0];
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, const std::string& layer) {
    return Raycast(origin, direction, distance, GetMask({layer}));
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vec2 origin, Vec2 direction, float distance, LayerMask mask) {
    return Cast(origin, direction, distance, mask, true);
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vec2 point, float radius, LayerMask mask) {
    std::vector<Collider2D*> out;
    // Written so that a NaN radius is refused as well, while 0 passes and means a point query.
    if (!(radius >= 0) || !std::isfinite(point.x) || !std::isfinite(point.y)) return out;
    Sys().Sync();
    b2CircleShape circle;
    circle.m_p = B2(point);
    circle.m_radius = radius;
    b2Transform identity;
    identity.SetIdentity();
    for (b2Fixture* f : FixturesNear(point - Vec2(radius, radius), point + Vec2(radius, radius))) {
        if (!Accept(f, mask)) continue;
        bool hit = false;
        // b2TestOverlap counts the thin skin Box2D puts around polygons, so a circle of radius 0
        // would also hit slightly outside an edge; TestPoint uses the bare shape.
        if (radius == 0) {
            hit = f->TestPoint(B2(point));
        } else {
            // The circle is already in world coordinates, hence the identity transform on its side
            // and the body's transform on the other.
            for (int32 i = 0; i < f->GetShape()->GetChildCount() && !hit; ++i)
                hit = b2TestOverlap(&circle, 0, f->GetShape(), i, identity, f->GetBody()->GetTransform());
        }
        if (hit) out.push_back(ColliderOf(f));
    }
    return SortedColliders(out);
}

Collider2D* Physics2D::OverlapCircle(Vec2 point, float radius, LayerMask mask) {
    auto all = OverlapCircleAll(point, radius, mask);
    return all.empty() ? nullptr : all[0];
}

Collider2D* Physics2D::OverlapCircle(Vec2 point, float radius, const std::string& layer) {
    return OverlapCircle(point, radius, GetMask({layer}));
}

Collider2D* Physics2D::OverlapPoint(Vec2 point, LayerMask mask) { return OverlapCircle(point, 0, mask); }

void Physics2D::SyncTransforms() { Sys().Sync(); }
void Physics2D::Simulate(float dt) { Sys().Simulate(dt); }
int Physics2D::BodyCount() { return Sys().bodyCount(); }
int Physics2D::FixtureCount() { return Sys().fixtureCount(); }

// ---- collider bounds ----

Bounds ColliderBounds(const GameObject* object) {
    Bounds b;
    if (!object || object->destroyed() || !object->activeInHierarchy()) return b;
    // Collider bounds come from the objects' current transforms and not from Box2D, so no Sync is
    // needed before this.
    for (Collider2D* c : object->GetComponents<Collider2D>()) {
        Bounds cb = c->bounds();
        if (!cb.valid) continue;
        if (!b.valid) {
            // The first valid box is taken whole, since growing the default box would pull its own
            // corners into the result.
            b = cb;
            continue;
        }
        b.min = {std::min(b.min.x, cb.min.x), std::min(b.min.y, cb.min.y)};
        b.max = {std::max(b.max.x, cb.max.x), std::max(b.max.y, cb.max.y)};
    }
    return b;
}

bool BoundsContain(const GameObject* object, Vec2 point) { return ColliderBounds(object).Contains(point); }

bool BoundsOverlap(const GameObject* a, const GameObject* b) {
    return ColliderBounds(a).Intersects(ColliderBounds(b));
}

// ---- the engine module ----

namespace {
void InitPhysics(const EngineOptions&) {
    // The query settings and gravity are static and keep what an earlier run set, so each start
    // puts the defaults back along with a fresh world.
    Sys().Reset();
    Physics2D::gravity = {0, -9.81f};
    Physics2D::queriesHitTriggers = true;
    Physics2D::queriesStartInColliders = true;
    EngineHooks::Get().physicsStep.push_back([](float dt) { Physics2D::Simulate(dt); });
}
void ShutdownPhysics() { Sys().Reset(); }
}  // namespace

RT_ENGINE_MODULE(physics, 30, InitPhysics, ShutdownPhysics);

}  // namespace rt
