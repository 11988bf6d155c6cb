/*
 * Places objects in a tree whose links are ids resolved through World. Only local values are
 * stored: world x and y come from multiplying 2D matrices up to the root, while z, rotation and
 * scale are gathered separately along the same chain. Setters take world values and convert them
 * back through the parent. Changes of activity or parent are passed on to World.
 */
#include "engine/scene/game_object.h"

#include <algorithm>

#include "engine/scene/world.h"

namespace rt {

namespace {
// 2D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    // Scales, then turns, then moves. With 90 degrees, scale (2, 1) and position (5, 0), the point
    // (1, 0) becomes (2, 0), then (0, 2), then (5, 2).
    static Affine Of(Vec3 p, float degrees, Vec3 s) {
        float r = degrees * kDegToRad, cs = std::cos(r), sn = std::sin(r);
        return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, p.x, p.y};
    }
    // The right-hand transform is applied first, so a parent's matrix belongs on the left.
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b,  b * o.a + d * o.b,       a * o.c + c * o.d,
                b * o.c + d * o.d,  a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 ApplyInverse(Vec2 p) const {
        float det = a * d - b * c;
        // A zero scale flattens the plane and has no inverse; the origin stands in for a division
        // by zero.
        if (det == 0) return {0, 0};
        float x = p.x - tx, y = p.y - ty;
        return {(d * x - c * y) / det, (-b * x + a * y) / det};
    }
};

Affine WorldMatrix(const GameObject* o) {
    Affine local = Affine::Of(o->localPosition(), o->localRotation(), o->localScale());
    const GameObject* p = o->parent();
    return p ? WorldMatrix(p) * local : local;
}

// Depth is a plain sum; the scale and rotation of parents do not touch it.
float WorldZ(const GameObject* o) {
    float z = o->localPosition().z;
    for (const GameObject* p = o->parent(); p; p = p->parent()) z += p->localPosition().z;
    return z;
}
}  // namespace

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent())
        if (!o->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    World::ApplyActivation(this);
}

Vec3 GameObject::position() const {
    const GameObject* p = parent();
    if (!p) return localPosition_;
    // The parent's matrix is enough, since an object's own rotation and scale do not move its
    // origin.
    Vec2 w = WorldMatrix(p).Apply(localPosition_.xy());
    return {w.x, w.y, WorldZ(this)};
}

// Degrees are summed without wrapping: 200 under a parent at 200 gives 400.
float GameObject::rotation() const {
    float r = localRotation_;
    for (const GameObject* p = parent(); p; p = p->parent()) r += p->localRotation();
    return r;
}

// Multiplies axis by axis and ignores rotation, so it is only approximate for a turned object
// under an unevenly scaled parent.
Vec3 GameObject::lossyScale() const {
    Vec3 s = localScale_;
    for (const GameObject* p = parent(); p; p = p->parent()) {
        Vec3 ps = p->localScale();
        s = {s.x * ps.x, s.y * ps.y, s.z * ps.z};
    }
    return s;
}

void GameObject::SetPosition(Vec3 world) {
    const GameObject* p = parent();
    if (!p) {
        localPosition_ = world;
        return;
    }
    // Under an unrotated parent at (10, 0, 1) with scale 2, world (14, 0, 5) is stored as (2, 0,
    // 4): x is moved and divided by the scale, z only moved.
    Vec2 l = WorldMatrix(p).ApplyInverse(world.xy());
    localPosition_ = {l.x, l.y, world.z - WorldZ(p)};
}

void GameObject::SetRotation(float worldDegrees) {
    const GameObject* p = parent();
    localRotation_ = worldDegrees - (p ? p->rotation() : 0.0f);
}

// Unlike position(), this uses the object's own matrix too, so its rotation and scale act on the
// point; z is added unscaled.
Vec3 GameObject::TransformPoint(Vec3 local) const {
    Vec2 w = WorldMatrix(this).Apply(local.xy());
    return {w.x, w.y, WorldZ(this) + local.z};
}

Vec3 GameObject::InverseTransformPoint(Vec3 world) const {
    Vec2 l = WorldMatrix(this).ApplyInverse(world.xy());
    return {l.x, l.y, world.z - WorldZ(this)};
}

GameObject* GameObject::parent() const { return parent_ ? World::Get(parent_) : nullptr; }

void GameObject::SetParent(GameObject* newParent, bool keepWorldPlacement) {
    if (newParent == parent()) return;
    for (GameObject* p = newParent; p; p = p->parent())
        if (p == this) return;  // never under its own descendant
    // World placement and activity are read before the detach, because these getters walk the old
    // parent chain.
    Vec3 pos = position();
    float rot = rotation();
    Vec3 scale = lossyScale();
    bool wasActive = activeInHierarchy();
    World::Detach(this);
    World::Attach(this, newParent);
    if (keepWorldPlacement) {
        SetPosition(pos);
        SetRotation(rot);
        // Dividing by the new parent's scale keeps the world scale: 6 under a parent of 2 is
        // stored as 3. On an axis where the parent is 0, the world value is stored as it is.
        Vec3 ps = newParent ? newParent->lossyScale() : Vec3{1, 1, 1};
        localScale_ = {ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                       ps.z != 0 ? scale.z / ps.z : scale.z};
    }
    // World hears of it only when the move changed the effective state, as when an active object
    // goes under an inactive parent.
    if (wasActive != activeInHierarchy()) World::ApplyActivation(this);
}

GameObject* GameObject::GetChild(size_t index) const {
    return index < children_.size() ? World::Get(children_[index]) : nullptr;
}

int GameObject::siblingIndex() const {
    const std::vector<ObjectId>& list = parent() ? parent()->children_ : World::Roots();
    auto it = std::find(list.begin(), list.end(), id_);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// Siblings may share a name: for "a/b", if the first "a" has no "b", the search goes on to the
// next "a". An empty path means the object itself.
GameObject* GameObject::Find(const std::string& path) const {
    if (path.empty()) return const_cast<GameObject*>(this);
    size_t slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (ObjectId c : children_) {
        GameObject* child = World::Get(c);
        if (child && child->name == head) {
            if (slash == std::string::npos) return child;
            if (GameObject* found = child->Find(path.substr(slash + 1))) return found;
        }
    }
    return nullptr;
}

std::string GameObject::Path() const {
    const GameObject* p = parent();
    return p ? p->Path() + "/" + name : name;
}

// Takes ownership; the component must not be null. The owner is set before activation, which is
// left out here while the object is not live.
Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->owner_ = this;
    components_.push_back(std::move(component));
    ++World::structureVersion_;
    if (live_) World::ApplyActivation(this);
    return c;
}

// Gives the first match in the order of adding. The name must be exactly what TypeName returns, so
// a subclass declaring its own name is not found under its base's.
Component* GameObject::FindComponent(const std::string& typeName) const {
    for (auto& c : components_)
        if (typeName == c->TypeName()) return c.get();
    return nullptr;
}

}  // namespace rt
