#pragma once
// 2D colliders: box, circle and polygon, in the object's local space and scaled with it.
// A collider joins the nearest Rigidbody2D on its object or a parent; without one it is a static
// body. It lies on its object's physics layer (GameObject::layer).
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/math.h"

class b2Body;
class b2Fixture;

namespace rt {

class Rigidbody2D;

class Collider2D : public Component {
public:
    bool isTrigger = false;
    Vec2 offset;  // local units
    float friction = 0.4f;
    float bounciness = 0;

    ~Collider2D() override;
    void Bind(FieldBinder& b) override;
    void OnEnable() override;
    void OnDisable() override;

    // The world-space box around the collider; not valid (contains and overlaps nothing) when the
    // collider is disabled, its object inactive, or its shape empty.
    Bounds bounds() const;
    // Whether a world point lies inside the collider's shape itself (edges included).
    bool OverlapPoint(Vec2 worldPoint) const;
    // The body this collider moves with: the nearest Rigidbody2D on its object or a parent.
    Rigidbody2D* attachedRigidbody() const;

    // A convex piece of the outline, or a circle.
    struct Piece {
        bool circle = false;
        Vec2 center;
        float radius = 0;
        std::vector<Vec2> points;  // convex, at most 8 points
    };
    // The outline in the object's local space (offset included).
    virtual void LocalPieces(std::vector<Piece>& out) const = 0;
    // The outline in world space.
    void WorldPieces(std::vector<Piece>& out) const;
    // Why the outline cannot collide as given (empty when it can); logged once.
    virtual std::string OutlineProblem() const { return {}; }

private:
    friend class PhysicsSystem;
    std::vector<b2Fixture*> fixtures_;
    b2Body* host_ = nullptr;     // the body the fixtures are on
    b2Body* ownBody_ = nullptr;  // a static body of its own when there is no Rigidbody2D
    std::vector<Piece> hostPieces_;  // the outline in the host body's frame, as last built
    bool builtTrigger_ = false;
    float builtFriction_ = 0, builtBounciness_ = 0;
    uint16_t category_ = 0, mask_ = 0;
    Vec2 ownPosition_;
    float ownRotation_ = 0;
    ObjectRef self_, bodyObject_;  // cached for contact events
    uint64_t serial_ = 0;
    bool warned_ = false;
};

class BoxCollider2D : public Collider2D {
    RT_COMPONENT(BoxCollider2D)
public:
    Vec2 size{1, 1};
    void Bind(FieldBinder& b) override;
    void LocalPieces(std::vector<Piece>& out) const override;
};

class CircleCollider2D : public Collider2D {
    RT_COMPONENT(CircleCollider2D)
public:
    float radius = 0.5f;  // scaled by the larger of the object's x and y scale
    void Bind(FieldBinder& b) override;
    void LocalPieces(std::vector<Piece>& out) const override;
};

// Any simple polygon, convex or not; concave outlines are split into triangles.
class PolygonCollider2D : public Collider2D {
    RT_COMPONENT(PolygonCollider2D)
public:
    std::vector<Vec2> points;  // scene files: "points": [[x, y], ...]
    void Bind(FieldBinder& b) override;
    void LocalPieces(std::vector<Piece>& out) const override;
    std::string OutlineProblem() const override;

private:
    mutable bool crossing_ = false;
    mutable std::vector<Vec2> cachedPoints_;
    mutable std::vector<Piece> cachedPieces_;
};

}  // namespace rt
