#pragma once
// Physics queries, layers and the step. Layer names (GameObject::layer) map to Box2D category
// bits in the order they are first seen; at most 16 names.
//
//   RaycastHit2D hit = Physics2D::Raycast(from, facing, argoRange, Physics2D::GetMask({"cars"}));
//   if (hit && hit.object->tag == "playercar") ...
//   if (Physics2D::OverlapCircle(feet, 0.1f, Physics2D::GetMask({"ground"}))) ...
//   if (BoundsContain(tool, location)) ...      // collider bounds of Part-style picking
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/math.h"

namespace rt {

using LayerMask = uint32_t;

struct RaycastHit2D {
    ObjectRef object;                // the hit collider's object; empty when nothing was hit
    Collider2D* collider = nullptr;  // use at once; never keep it across frames
    Vec2 point;                      // world point where the ray meets the collider
    Vec2 normal;                     // the collider's surface normal there
    float distance = 0;              // from the origin, world units
    explicit operator bool() const { return static_cast<bool>(object); }
};

class Physics2D {
public:
    static constexpr LayerMask AllLayers = 0xFFFF;
    static inline Vec2 gravity{0, -9.81f};
    // Ray casts and overlap tests also find triggers.
    static inline bool queriesHitTriggers = true;
    // A ray that starts inside a collider hits it at distance 0.
    static inline bool queriesStartInColliders = true;

    // Layers. An unknown name gets the next free bit; -1 when all 16 are taken.
    static int LayerIndex(const std::string& name);
    static LayerMask GetMask(std::initializer_list<std::string> names);
    static LayerMask GetMask(const std::vector<std::string>& names);
    // Colliders on these two layers pass through each other (both ways).
    static void IgnoreLayerCollision(const std::string& a, const std::string& b, bool ignore = true);

    // The nearest collider along the ray within `distance`.
    static RaycastHit2D Raycast(Vec2 origin, Vec2 direction,
                                float distance = std::numeric_limits<float>::infinity(),
                                LayerMask mask = AllLayers);
    static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance, const std::string& layer);
    // Every collider along the ray, nearest first.
    static std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance,
                                                LayerMask mask = AllLayers);
    // Colliders overlapping a circle or containing a point, in a stable order.
    static Collider2D* OverlapCircle(Vec2 point, float radius, LayerMask mask = AllLayers);
    static Collider2D* OverlapCircle(Vec2 point, float radius, const std::string& layer);
    static std::vector<Collider2D*> OverlapCircleAll(Vec2 point, float radius, LayerMask mask = AllLayers);
    static Collider2D* OverlapPoint(Vec2 point, LayerMask mask = AllLayers);

    // Brings every body up to date with the objects (scripts may have placed them). Queries and
    // steps do this themselves.
    static void SyncTransforms();
    // One physics step of `dt` seconds: sync, Box2D, objects follow their bodies, contact events.
    // The engine calls it from Hooks.physicsStep; it never runs at time scale 0.
    static void Simulate(float dt);
    // Number of Box2D bodies and fixtures that exist now (tests).
    static int BodyCount();
    static int FixtureCount();
};

// Collider bounds of an object: the world box around its enabled colliders (all of them on the
// object itself). Not valid when it has none, or the object is inactive.
Bounds ColliderBounds(const GameObject* object);
// The point lies in the object's collider bounds, edges included.
bool BoundsContain(const GameObject* object, Vec2 point);
// The same for a world point with z (z does not matter); `{x, y}` picks the overload above.
template <class V>
    requires std::same_as<V, Vec3>
bool BoundsContain(const GameObject* object, const V& point) {
    return BoundsContain(object, point.xy());
}
// The collider bounds of two objects intersect.
bool BoundsOverlap(const GameObject* a, const GameObject* b);

}  // namespace rt
