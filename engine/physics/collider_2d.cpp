/*
 * Turns collider components into convex pieces and answers bounds and point tests from them. Each
 * shape supplies its pieces in object space, WorldPieces transforms them, and both the tests here
 * and the physics sync work on that result. Enabling a collider only registers it, and its
 * fixtures are built at the next sync; disabling removes them at once.
 */
#include "engine/physics/collider_2d.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/physics/shapes.h"
#include "engine/scene/game_object.h"

namespace rt {

RT_REGISTER(BoxCollider2D);
RT_REGISTER(CircleCollider2D);
RT_REGISTER(PolygonCollider2D);

// Unregisters here too, so that the system's list keeps no pointer to a freed collider. After
// OnDisable this second removal finds nothing left to do.
Collider2D::~Collider2D() { PhysicsSystem::Get().RemoveCollider(this); }

void Collider2D::Bind(FieldBinder& b) {
    Component::Bind(b);
    b.Field("isTrigger", isTrigger);
    b.Field("offset", offset);
    b.Field("friction", friction);
    b.Field("bounciness", bounciness);
}

void Collider2D::OnEnable() { PhysicsSystem::Get().AddCollider(this); }
void Collider2D::OnDisable() { PhysicsSystem::Get().RemoveCollider(this); }

Rigidbody2D* Collider2D::attachedRigidbody() const {
    for (GameObject* o = gameObject(); o; o = o->parent())
        if (Rigidbody2D* rb = o->GetComponent<Rigidbody2D>()) return rb;
    return nullptr;
}

void Collider2D::WorldPieces(std::vector<Piece>& out) const {
    out.clear();
    GameObject* o = gameObject();
    if (!o) return;
    LocalPieces(out);
    auto world = [o](Vec2 p) { return o->TransformPoint(Vec3(p, 0)).xy(); };
    for (Piece& p : out) {
        if (p.circle) {
            Vec2 c = world(p.center);
            // The scale is measured by mapping a unit step along each local axis. If these come
            // out 2 and 3 units long, a radius of 0.5 becomes 1.5.
            float sx = (world(p.center + Vec2(1, 0)) - c).Length();
            float sy = (world(p.center + Vec2(0, 1)) - c).Length();
            p.center = c;
            p.radius *= std::max(sx, sy);
        } else {
            for (Vec2& q : p.points) q = world(q);
        }
    }
}

Bounds Collider2D::bounds() const {
    Bounds b;
    if (!isActiveAndEnabled()) return b;
    std::vector<Piece> pieces;
    WorldPieces(pieces);
    for (const Piece& p : pieces) {
        Bounds pb = shapes::PieceBounds(p);
        if (!pb.valid) continue;
        if (!b.valid) {
            b = pb;
            continue;
        }
        b.min = {std::min(b.min.x, pb.min.x), std::min(b.min.y, pb.min.y)};
        b.max = {std::max(b.max.x, pb.max.x), std::max(b.max.y, pb.max.y)};
    }
    return b;
}

bool Collider2D::OverlapPoint(Vec2 worldPoint) const {
    if (!isActiveAndEnabled()) return false;
    std::vector<Piece> pieces;
    WorldPieces(pieces);
    for (const Piece& p : pieces)
        if (shapes::PointInPiece(p, worldPoint)) return true;
    return false;
}

// ---- box ----

void BoxCollider2D::Bind(FieldBinder& b) {
    Collider2D::Bind(b);
    b.Field("size", size);
}

void BoxCollider2D::LocalPieces(std::vector<Piece>& out) const {
    Vec2 h = size * 0.5f;
    Piece p;
    p.points = {offset + Vec2(-h.x, -h.y), offset + Vec2(h.x, -h.y), offset + Vec2(h.x, h.y),
                offset + Vec2(-h.x, h.y)};
    out.push_back(std::move(p));
}

// ---- circle ----

void CircleCollider2D::Bind(FieldBinder& b) {
    Collider2D::Bind(b);
    b.Field("radius", radius);
}

void CircleCollider2D::LocalPieces(std::vector<Piece>& out) const {
    Piece p;
    p.circle = true;
    p.center = offset;
    p.radius = std::max(radius, 0.0f);
    out.push_back(std::move(p));
}

// ---- polygon ----

void PolygonCollider2D::Bind(FieldBinder& b) {
    Collider2D::Bind(b);
    // The points pass through a Vec3 list and are copied back afterwards, so whatever the binder
    // leaves in the list reaches points, without its z.
    std::vector<Vec3> pts;
    for (Vec2 p : points) pts.push_back(Vec3(p, 0));
    b.Field("points", pts);
    points.clear();
    for (Vec3 p : pts) points.push_back(p.xy());
}

void PolygonCollider2D::LocalPieces(std::vector<Piece>& out) const {
    std::vector<Vec2> shifted;
    for (Vec2 p : points) shifted.push_back(p + offset);
    // The outline is split again only when a point or the offset has changed. One that yields no
    // pieces leaves the cache empty and is tried again on each call.
    if (shifted != cachedPoints_ || cachedPieces_.empty()) {
        cachedPoints_ = shifted;
        cachedPieces_.clear();
        crossing_ = !shapes::Decompose(shifted, cachedPieces_);
    }
    out.insert(out.end(), cachedPieces_.begin(), cachedPieces_.end());
}

std::string PolygonCollider2D::OutlineProblem() const {
    if (shapes::Clean(points).size() < 3) return "a polygon needs at least 3 different points; it collides with nothing";
    // LocalPieces sets crossing_, so the pieces have to be built before this is asked;
    // SyncCollider calls WorldPieces first.
    if (crossing_) return "the outline crosses itself; its convex hull is used";
    return {};
}

}  // namespace rt
