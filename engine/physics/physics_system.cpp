/*
 * Keeps a Box2D world in step with the scene's bodies and colliders and turns its contacts into
 * component callbacks. Simulate fixes the order: Sync pushes changes into Box2D, the world steps,
 * WriteBack moves the objects, AfterStep settles the touching pairs, and Deliver calls the
 * handlers. Contact callbacks only update pairs_ and queue events_, because the world is locked
 * during a step. Pairs are keyed by collider serials and hold object references, so an exit can be
 * reported after its collider is gone. Registration creates no Box2D objects; Sync does that.
 */
#include "engine/physics/physics_system.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_2d.h"
#include "engine/physics/shapes.h"
#include "engine/platform/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace rt {

namespace {
b2Vec2 B2(Vec2 v) { return {v.x, v.y}; }
Vec2 V(b2Vec2 v) { return {v.x, v.y}; }

b2BodyType B2Type(BodyType t) {
    switch (t) {
        case BodyType::Kinematic: return b2_kinematicBody;
        case BodyType::Static: return b2_staticBody;
        default: return b2_dynamicBody;
    }
}

// The tolerance is absolute up to size 1 and relative above it: 1000 and 1000.05 are near (limit
// about 0.1), 0 and 0.001 are not (limit 0.0001). It absorbs the rounding of the world-to-body
// conversion, which would otherwise rebuild fixtures while a body merely moves.
bool Near(float a, float b) {
    return std::fabs(a - b) <= 1e-4f * std::max(1.0f, std::max(std::fabs(a), std::fabs(b)));
}
bool Near(Vec2 a, Vec2 b) { return Near(a.x, b.x) && Near(a.y, b.y); }

bool SamePieces(const std::vector<Collider2D::Piece>& a, const std::vector<Collider2D::Piece>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto &p = a[i], &q = b[i];
        if (p.circle != q.circle || p.points.size() != q.points.size()) return false;
        if (!Near(p.center, q.center) || !Near(p.radius, q.radius)) return false;
        for (size_t j = 0; j < p.points.size(); ++j)
            if (!Near(p.points[j], q.points[j])) return false;
    }
    return true;
}

// World point -> the frame of a body placed at `pos`, turned by `degrees`.
Vec2 ToFrame(Vec2 p, Vec2 pos, float degrees) {
    // Turning by the negative angle undoes the body's rotation. For a body at (1, 0) turned by 90
    // degrees, the world point (1, 2) gives d = (0, 2), c = 0, s = -1 and the result (2, 0).
    float r = -degrees * kDegToRad, c = std::cos(r), s = std::sin(r);
    Vec2 d = p - pos;
    return {c * d.x - s * d.y, s * d.x + c * d.y};
}

Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

void CallHandler(GameObject* o, int kind, const Contact& contact) {
    ObjectId id = o->id();
    std::vector<Component*> list;
    // The pointers are copied out first, so a handler that adds a component does not disturb the
    // loop. The object is looked up by id before each call because an earlier handler may have
    // destroyed it.
    for (auto& c : o->components()) list.push_back(c.get());
    for (Component* c : list) {
        if (!World::Get(id)) return;
        if (!c->isActiveAndEnabled()) continue;
        switch (kind) {
            case 0: c->OnCollisionEnter(contact); break;
            case 1: c->OnCollisionStay(contact); break;
            case 2: c->OnTriggerEnter(contact); break;
            default: c->OnTriggerExit(contact); break;
        }
    }
}
}  // namespace

// With all 16 bits set, each layer starts out colliding with all layers.
PhysicsSystem::PhysicsSystem() { std::fill(std::begin(collideMask_), std::end(collideMask_), 0xFFFF); }

PhysicsSystem& PhysicsSystem::Get() {
    // Never destroyed: components freed at exit may still unregister.
    static PhysicsSystem* system = new PhysicsSystem();
    return *system;
}

b2World& PhysicsSystem::world() {
    // The world is made on first use, and again after a Reset. The listener has to be set here, or
    // a new world would report no contacts.
    if (!world_) {
        world_ = std::make_unique<b2World>(B2(Physics2D::gravity));
        world_->SetAllowSleeping(false);  // bodies placed by scripts must always see contacts
        world_->SetContactListener(this);
    }
    return *world_;
}

void PhysicsSystem::Reset() {
    // Bodies and colliders stay registered; only their links into Box2D are cut, since the world
    // frees what they point to. A null body_ is what makes the next SyncBody create a body again.
    for (Rigidbody2D* rb : bodies_) rb->body_ = nullptr;
    for (Collider2D* c : colliders_) {
        c->fixtures_.clear();
        c->host_ = c->ownBody_ = nullptr;
        c->hostPieces_.clear();
    }
    if (world_) world_->SetContactListener(nullptr);
    world_.reset();
    pairs_.clear();
    events_.clear();
    layers_ = {"Default"};
    std::fill(std::begin(collideMask_), std::end(collideMask_), 0xFFFF);
    warnedLayers_ = false;
}

// ---- registration ----

void PhysicsSystem::AddBody(Rigidbody2D* rb) {
    if (std::find(bodies_.begin(), bodies_.end(), rb) != bodies_.end()) return;
    if (!rb->serial_) rb->serial_ = nextSerial_++;
    bodies_.push_back(rb);
}

void PhysicsSystem::RemoveBody(Rigidbody2D* rb) {
    if (rb->body_) {
        // The speed is saved before the body goes, and SyncBody gives it to the next body if the
        // component is enabled again. Box2D works in radians, the component in degrees.
        rb->velocity_ = V(rb->body_->GetLinearVelocity());
        rb->angularVelocity_ = rb->body_->GetAngularVelocity() / kDegToRad;
        for (Collider2D* c : colliders_)
            if (c->host_ == rb->body_) {
                c->fixtures_.clear();  // Box2D frees them with the body
                c->host_ = nullptr;
                c->hostPieces_.clear();
            }
        world().DestroyBody(rb->body_);
        rb->body_ = nullptr;
    }
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), rb), bodies_.end());
}

void PhysicsSystem::AddCollider(Collider2D* c) {
    if (std::find(colliders_.begin(), colliders_.end(), c) != colliders_.end()) return;
    // The serial is given once and survives disabling and enabling; 0 means none yet. Pairs use it
    // as their key, so it must not change while a contact is tracked.
    if (!c->serial_) c->serial_ = nextSerial_++;
    colliders_.push_back(c);
}

void PhysicsSystem::RemoveCollider(Collider2D* c) {
    // The fixtures go while their body still exists. Passing false marks this as a real end, so a
    // trigger pair that still touches gets its exit event.
    DestroyFixtures(c, false);
    DestroyOwnBody(c, false);
    c->hostPieces_.clear();
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
}

// ---- layers ----

int PhysicsSystem::LayerIndex(const std::string& name) {
    for (size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i] == name) return static_cast<int>(i);
    // Box2D's category and mask fields have 16 bits, one for each name, hence the limit. The
    // warning appears once until the next Reset, however many names follow.
    if (layers_.size() >= 16) {
        if (!warnedLayers_)
            Log::Warn("physics: more than 16 layer names; '" + name + "' is treated as \"Default\"");
        warnedLayers_ = true;
        return -1;
    }
    layers_.push_back(name);
    return static_cast<int>(layers_.size() - 1);
}

void PhysicsSystem::SetIgnore(int a, int b, bool ignore) {
    if (a < 0 || b < 0) return;
    // Box2D's filter lets two fixtures collide only if each one's mask holds the other's category,
    // so both directions are set. Ignoring layers 1 and 2 clears bit 2 in collideMask_[1], turning
    // 0xFFFF into 0xFFFB, and bit 1 in collideMask_[2]. Fixtures that exist already get the new
    // mask at the next Sync.
    auto set = [&](int x, int y) {
        uint16_t bit = static_cast<uint16_t>(1u << y);
        collideMask_[x] = ignore ? static_cast<uint16_t>(collideMask_[x] & ~bit)
                                 : static_cast<uint16_t>(collideMask_[x] | bit);
    };
    set(a, b);
    set(b, a);
}

// ---- keeping Box2D in step with the objects ----

void PhysicsSystem::Sync() {
    b2World& w = world();
    // Box2D does not create or destroy bodies during a step, so a call from inside one changes
    // nothing.
    if (w.IsLocked()) return;
    // Bodies come first because SyncCollider takes a missing body_ for a disabled body. Mass
    // follows once all fixtures are in place, and pending impulses come last because their effect
    // depends on that mass.
    for (size_t i = 0; i < bodies_.size(); ++i) SyncBody(bodies_[i]);
    for (size_t i = 0; i < colliders_.size(); ++i) SyncCollider(colliders_[i]);
    for (Rigidbody2D* rb : bodies_) {
        if (rb->massDirty_ || rb->applied_.mass != rb->mass) ApplyMass(rb);
        ApplyPending(rb);
    }
}

// Makes sure a registered body exists in Box2D with its current mass, at the price of a full Sync
// only when something is out of date. An unregistered one is left alone, as Sync would not create
// a body for it.
void PhysicsSystem::Prepare(Rigidbody2D* rb) {
    if (std::find(bodies_.begin(), bodies_.end(), rb) == bodies_.end()) return;
    if (!rb->body_ || rb->massDirty_ || rb->applied_.mass != rb->mass) Sync();
}

void PhysicsSystem::SyncBody(Rigidbody2D* rb) {
    GameObject* o = rb->gameObject();
    Vec2 pos = o->position().xy();
    float rot = o->rotation();
    // Holds the settings last handed to Box2D, so that the comparisons below pass on only real
    // changes.
    Rigidbody2D::Applied& a = rb->applied_;
    if (!rb->body_) {
        b2BodyDef def;
        def.type = B2Type(rb->bodyType);
        def.position = B2(pos);
        def.angle = rot * kDegToRad;
        def.linearVelocity = B2(rb->velocity_);
        def.angularVelocity = rb->angularVelocity_ * kDegToRad;
        def.linearDamping = rb->linearDrag;
        def.angularDamping = rb->angularDrag;
        def.gravityScale = rb->gravityScale;
        def.fixedRotation = rb->fixedRotation;
        def.bullet = rb->continuous;
        def.allowSleep = false;
        rb->body_ = world().CreateBody(&def);
        a.type = rb->bodyType;
        a.gravityScale = rb->gravityScale;
        a.linearDrag = rb->linearDrag;
        a.angularDrag = rb->angularDrag;
        a.fixedRotation = rb->fixedRotation;
        a.continuous = rb->continuous;
        // The body has no fixtures yet, so its mass is left for the end of the same Sync.
        rb->massDirty_ = true;
        rb->syncedPosition_ = pos;
        rb->syncedRotation_ = rot;
        return;
    }
    b2Body* b = rb->body_;
    if (a.type != rb->bodyType) {
        b->SetType(B2Type(rb->bodyType));
        a.type = rb->bodyType;
        // SetType, like SetFixedRotation below, makes Box2D work out the mass anew from fixture
        // density; the flag has ApplyMass put the configured mass back.
        rb->massDirty_ = true;
    }
    if (a.gravityScale != rb->gravityScale) b->SetGravityScale(a.gravityScale = rb->gravityScale);
    if (a.linearDrag != rb->linearDrag) b->SetLinearDamping(a.linearDrag = rb->linearDrag);
    if (a.angularDrag != rb->angularDrag) b->SetAngularDamping(a.angularDrag = rb->angularDrag);
    if (a.fixedRotation != rb->fixedRotation) {
        b->SetFixedRotation(a.fixedRotation = rb->fixedRotation);
        rb->massDirty_ = true;
    }
    if (a.continuous != rb->continuous) b->SetBullet(a.continuous = rb->continuous);
    // A script placed the object (or its parent moved): the body jumps there, keeping its speed.
    if (pos != rb->syncedPosition_ || rot != rb->syncedRotation_) {
        b->SetTransform(B2(pos), rot * kDegToRad);
        rb->syncedPosition_ = pos;
        rb->syncedRotation_ = rot;
    }
}

// Finds the body this collider belongs to, expresses its outline in that body's frame and rebuilds
// the fixtures only if host, trigger flag, material or outline differ from what was last built.
void PhysicsSystem::SyncCollider(Collider2D* c) {
    GameObject* o = c->gameObject();
    Rigidbody2D* rb = c->attachedRigidbody();
    b2Body* host = nullptr;
    Vec2 framePos;
    float frameRot = 0;
    if (rb) {
        if (!rb->body_) {  // its body is disabled: the collider takes no part
            DestroyFixtures(c, false);
            DestroyOwnBody(c, false);
            c->hostPieces_.clear();
            return;
        }
        // The collider may have been static until now. Passing true lets a contact that is under
        // way carry on with the fixtures on the new body.
        DestroyOwnBody(c, true);
        host = rb->body_;
        GameObject* ro = rb->gameObject();
        framePos = ro->position().xy();
        frameRot = ro->rotation();
        c->bodyObject_ = ObjectRef(ro);
    } else {
        framePos = o->position().xy();
        frameRot = o->rotation();
        if (!c->ownBody_) {
            // Fixtures may still sit on a Rigidbody2D the collider no longer belongs to, and must
            // leave it before the collider gets a body of its own.
            DestroyFixtures(c, true);
            b2BodyDef def;
            def.type = b2_staticBody;
            def.position = B2(framePos);
            def.angle = frameRot * kDegToRad;
            c->ownBody_ = world().CreateBody(&def);
        } else if (framePos != c->ownPosition_ || frameRot != c->ownRotation_) {
            // Moving the body is enough: the pieces are kept in its frame, so a plain move or turn
            // leaves them equal and causes no rebuild.
            c->ownBody_->SetTransform(B2(framePos), frameRot * kDegToRad);
        }
        c->ownPosition_ = framePos;
        c->ownRotation_ = frameRot;
        host = c->ownBody_;
        c->bodyObject_ = ObjectRef(o);
    }
    // BeginContact copies this reference and bodyObject_ into the pair, so both have to be current
    // before the step.
    c->self_ = ObjectRef(o);

    int layer = LayerIndex(o->layer);
    if (layer < 0) layer = 0;
    uint16_t category = static_cast<uint16_t>(1u << layer);
    uint16_t mask = collideMask_[layer];

    std::vector<Collider2D::Piece> pieces;
    c->WorldPieces(pieces);
    // A Box2D body has a position and an angle but no scale, so scale stays in the pieces.
    // Rescaling an object, or changing its size or offset, therefore shows up as different pieces.
    for (auto& p : pieces) {
        if (p.circle) p.center = ToFrame(p.center, framePos, frameRot);
        for (Vec2& q : p.points) q = ToFrame(q, framePos, frameRot);
    }
    if (!c->warned_) {
        std::string problem = c->OutlineProblem();
        if (!problem.empty()) {
            Log::Warn("object '" + o->Path() + "': " + c->TypeName() + ": " + problem);
            c->warned_ = true;
        }
    }
    bool same = host == c->host_ && c->builtTrigger_ == c->isTrigger &&
                c->builtFriction_ == c->friction && c->builtBounciness_ == c->bounciness &&
                SamePieces(pieces, c->hostPieces_);
    if (same) {
        if (category != c->category_ || mask != c->mask_) {
            c->category_ = category;
            c->mask_ = mask;
            // Changing the filter in place keeps the fixtures, and with them the contacts that the
            // new layers still allow.
            b2Filter filter;
            filter.categoryBits = category;
            filter.maskBits = mask;
            for (b2Fixture* f : c->fixtures_) f->SetFilterData(filter);
        }
        return;
    }
    // Passing true marks touching pairs for a recheck, so a rebuild alone does not cause a false
    // exit and a second enter.
    DestroyFixtures(c, true);
    // These two have to be set before BuildFixtures, which reads them for the filter of each
    // fixture.
    c->category_ = category;
    c->mask_ = mask;
    BuildFixtures(c, host, pieces);
    c->hostPieces_ = std::move(pieces);
    // Creating fixtures changed the mass Box2D holds for the body, so ApplyMass has to run after
    // the colliders are done.
    if (rb) rb->massDirty_ = true;
}

void PhysicsSystem::BuildFixtures(Collider2D* c, b2Body* host, const std::vector<Collider2D::Piece>& pieces) {
    c->host_ = host;
    c->builtTrigger_ = c->isTrigger;
    c->builtFriction_ = c->friction;
    c->builtBounciness_ = c->bounciness;
    for (const auto& piece : pieces) {
        // A skipped piece still ends up in hostPieces_, so an unusable outline compares equal next
        // time and is not rebuilt at every sync.
        if (!shapes::Usable(piece)) continue;
        b2FixtureDef def;
        // The density only settles how mass is shared between the pieces; ApplyMass scales the
        // total to the Rigidbody2D's mass.
        def.density = 1;
        def.friction = c->friction;
        def.restitution = c->bounciness;
        def.isSensor = c->isTrigger;
        def.filter.categoryBits = c->category_;
        def.filter.maskBits = c->mask_;
        // This is the way back from a fixture to its collider, read by ColliderOf in contacts and
        // queries.
        def.userData.pointer = reinterpret_cast<uintptr_t>(c);
        if (piece.circle) {
            // CreateFixture clones the shape, so a local one is enough.
            b2CircleShape s;
            s.m_p = B2(piece.center);
            s.m_radius = piece.radius;
            def.shape = &s;
            c->fixtures_.push_back(host->CreateFixture(&def));
        } else {
            // A piece must not have more points than this array holds; Box2D's usual limit of 8
            // matches the bound on Piece::points.
            b2Vec2 pts[b2_maxPolygonVertices];
            int n = 0;
            for (Vec2 p : piece.points) pts[n++] = B2(p);
            b2PolygonShape s;
            s.Set(pts, n);
            def.shape = &s;
            c->fixtures_.push_back(host->CreateFixture(&def));
        }
    }
}

void PhysicsSystem::DestroyFixtures(Collider2D* c, bool rebuilding) {
    if (c->host_ && !c->fixtures_.empty() && world_) {
        // Box2D calls EndContact from within DestroyFixture for contacts that touch, and
        // EndContact reads this flag to tell a rebuild from a real end. It is therefore set only
        // around the loop.
        rebuilding_ = rebuilding;
        for (b2Fixture* f : c->fixtures_) c->host_->DestroyFixture(f);
        rebuilding_ = false;
        // Losing a fixture makes Box2D recompute the body's mass, so the Rigidbody2D that owns the
        // body needs its own mass applied again. A collider's own static body has no such owner.
        if (c->host_ != c->ownBody_)
            for (Rigidbody2D* rb : bodies_)
                if (rb->body_ == c->host_) rb->massDirty_ = true;
    }
    c->fixtures_.clear();
    // A null host_ differs from any real host, so the next SyncCollider rebuilds even if the
    // outline is unchanged.
    c->host_ = nullptr;
}

void PhysicsSystem::DestroyOwnBody(Collider2D* c, bool rebuilding) {
    if (!c->ownBody_) return;
    // The fixtures go first so that their contacts end under the right rebuilding flag and no
    // pointer to them stays in fixtures_ once the body has freed them.
    if (c->host_ == c->ownBody_) DestroyFixtures(c, rebuilding);
    if (world_) world_->DestroyBody(c->ownBody_);
    c->ownBody_ = nullptr;
}

void PhysicsSystem::ApplyMass(Rigidbody2D* rb) {
    b2Body* b = rb->body_;
    rb->applied_.mass = rb->mass;
    rb->massDirty_ = false;
    // Only dynamic bodies take a mass. The request can be marked as done here, since a later
    // change of type sets massDirty_ again.
    if (!b || b->GetType() != b2_dynamicBody) return;
    // Box2D replaces a mass of 0 or less by 1, so such values are raised to a tiny positive one
    // instead.
    float m = std::max(rb->mass, 0.0001f);
    b->ResetMassData();
    b2MassData md;
    b->GetMassData(&md);
    if (md.mass > 0) {
        // Inertia scales along with mass, which keeps the distribution given by the shapes. If the
        // fixtures weigh 4 and the wanted mass is 2, an inertia of 6 becomes 3.
        md.I *= m / md.mass;
        md.mass = m;
    } else {
        md.mass = m;
        md.center.SetZero();
        md.I = m / 6;  // a unit box
    }
    b->SetMassData(&md);
}

void PhysicsSystem::ApplyPending(Rigidbody2D* rb) {
    b2Body* b = rb->body_;
    // Without a body the requests stay pending; with one they are applied once and cleared, so a
    // second Sync before the step does not add them again.
    if (!b) return;
    if (rb->pendingForce_ != Vec2{}) b->ApplyForceToCenter(B2(rb->pendingForce_), true);
    if (rb->pendingImpulse_ != Vec2{}) b->ApplyLinearImpulseToCenter(B2(rb->pendingImpulse_), true);
    if (rb->pendingTorque_ != 0) b->ApplyAngularImpulse(rb->pendingTorque_, true);
    rb->pendingForce_ = rb->pendingImpulse_ = {};
    rb->pendingTorque_ = 0;
}

// ---- the step ----

void PhysicsSystem::Simulate(float dt) {
    // Zero, negative and NaN times are all refused, so nothing is synced or delivered for them.
    if (!(dt > 0)) return;
    b2World& w = world();
    // Gravity is a public static that scripts can change at any time, so it is handed over before
    // every step.
    w.SetGravity(B2(Physics2D::gravity));
    Sync();
    for (Rigidbody2D* rb : bodies_) {
        // WriteBack compares with this pose to see what the step itself moved. Sync has just given
        // each registered body its body_.
        rb->stepPosition_ = V(rb->body_->GetPosition());
        rb->stepAngle_ = rb->body_->GetAngle();
    }
    w.Step(dt, 8, 3);
    WriteBack();
    AfterStep();
    Deliver();
}

void PhysicsSystem::WriteBack() {
    for (Rigidbody2D* rb : bodies_) {
        b2Body* b = rb->body_;
        if (!b || b->GetType() == b2_staticBody) continue;
        Vec2 p = V(b->GetPosition());
        float angle = b->GetAngle();
        // Bodies at rest leave their objects untouched, so rounding in the conversions cannot make
        // them creep.
        if (p == rb->stepPosition_ && angle == rb->stepAngle_) continue;
        GameObject* o = rb->gameObject();
        if (p != rb->stepPosition_) o->SetPosition(Vec3(p, o->position().z));
        if (angle != rb->stepAngle_) o->SetRotation(angle / kDegToRad);
        // Read back from the object and not taken from p: if setting it rounded the value,
        // SyncBody would take the difference for a script's move and put the body there.
        rb->syncedPosition_ = o->position().xy();
        rb->syncedRotation_ = o->rotation();
    }
}

PhysicsSystem::Event PhysicsSystem::MakeEvent(Event::Kind kind, const Pair& p, b2Contact* contact,
                                              bool swapped) const {
    Event e{kind, p.a, p.aBody, p.b, p.bBody, {}, {}};
    // Sensors have no manifold and exits pass no contact, so trigger events keep an empty point
    // and normal. Otherwise the point is the mean of the contact points, (0, 0) and (2, 0) giving
    // (1, 0). Box2D's normal runs from fixture A to B; when the pair was swapped it is negated, so
    // that it runs from p.a to p.b in either case.
    if (contact && !p.trigger) {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        int n = contact->GetManifold()->pointCount;
        Vec2 sum;
        for (int i = 0; i < n; ++i) sum = sum + V(wm.points[i]);
        if (n > 0) e.point = sum * (1.0f / static_cast<float>(n));
        e.normal = swapped ? V(-wm.normal) : V(wm.normal);
    }
    return e;
}

void PhysicsSystem::BeginContact(b2Contact* contact) {
    Collider2D* a = ColliderOf(contact->GetFixtureA());
    Collider2D* b = ColliderOf(contact->GetFixtureB());
    if (!a || !b) return;
    // Putting the lower serial first gives one key for both orders in which Box2D may report the
    // two.
    bool swapped = a->serial_ > b->serial_;
    if (swapped) std::swap(a, b);
    Pair& p = pairs_[{a->serial_, b->serial_}];
    // Colliders can have several fixtures, so touching counts fixture pairs. If three of them
    // meet, the count goes from 0 to 3 and only the first gets past this line to make an event.
    if (p.touching++ > 0) return;
    if (p.recheck) {  // one of them was rebuilt while they touched: the contact goes on
        p.recheck = false;
        return;
    }
    p.a = a->self_;
    p.aBody = a->bodyObject_;
    p.b = b->self_;
    p.bBody = b->bodyObject_;
    p.trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
    // Keeps AfterStep from adding a stay event in the same step as the enter.
    p.fresh = true;
    events_.push_back(MakeEvent(p.trigger ? Event::TriggerEnter : Event::CollisionEnter, p, contact, swapped));
}

void PhysicsSystem::EndContact(b2Contact* contact) {
    Collider2D* a = ColliderOf(contact->GetFixtureA());
    Collider2D* b = ColliderOf(contact->GetFixtureB());
    if (!a || !b) return;
    if (a->serial_ > b->serial_) std::swap(a, b);
    auto it = pairs_.find({a->serial_, b->serial_});
    if (it == pairs_.end()) return;
    Pair& p = it->second;
    // The pair lives on until its last pair of fixtures has parted.
    if (--p.touching > 0) return;
    if (rebuilding_) {
        // The pair is kept with a count of 0. If the new fixtures touch in the next step,
        // BeginContact carries it on silently; if not, AfterStep ends it.
        p.recheck = true;
        return;
    }
    // Only triggers have an exit event; a collision pair is dropped without one.
    if (p.trigger) events_.push_back(MakeEvent(Event::TriggerExit, p, nullptr, false));
    pairs_.erase(it);
}

void PhysicsSystem::AfterStep() {
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        // The step has given the rebuilt fixtures their chance to touch again, so a pair still at
        // 0 is over.
        if (it->second.recheck && it->second.touching == 0) {
            if (it->second.trigger) events_.push_back(MakeEvent(Event::TriggerExit, it->second, nullptr, false));
            it = pairs_.erase(it);
        } else {
            ++it;
        }
    }
    // One pair of colliders can have several contacts in the list. The stamp lets only the first
    // of them make a stay event in each step.
    ++stepStamp_;
    for (b2Contact* c = world().GetContactList(); c; c = c->GetNext()) {
        if (!c->IsTouching() || c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) continue;
        Collider2D* a = ColliderOf(c->GetFixtureA());
        Collider2D* b = ColliderOf(c->GetFixtureB());
        if (!a || !b) continue;
        bool swapped = a->serial_ > b->serial_;
        if (swapped) std::swap(a, b);
        auto it = pairs_.find({a->serial_, b->serial_});
        if (it == pairs_.end() || it->second.fresh || it->second.stayStamp == stepStamp_) continue;
        it->second.stayStamp = stepStamp_;
        events_.push_back(MakeEvent(Event::CollisionStay, it->second, c, swapped));
    }
    for (auto& [key, p] : pairs_) p.fresh = false;
}

void PhysicsSystem::Send(Event::Kind kind, ObjectRef self, ObjectRef selfBody, const Contact& contact) {
    // These numbers have to match the cases in CallHandler, where 3 is the default.
    int k = kind == Event::CollisionEnter ? 0 : kind == Event::CollisionStay ? 1 : kind == Event::TriggerEnter ? 2 : 3;
    if (GameObject* o = self.get()) CallHandler(o, k, contact);
    // A collider on a child object also reports to the object of its body. The comparison avoids
    // calling the handlers twice when both are the same.
    if (!(selfBody == self))
        if (GameObject* o = selfBody.get()) CallHandler(o, k, contact);
}

void PhysicsSystem::Deliver() {
    if (delivering_) return;  // a handler caused new events: the running loop takes them
    delivering_ = true;
    for (size_t i = 0; i < events_.size(); ++i) {
        // A handler may append events, for instance by disabling a collider inside a trigger. That
        // can move the vector's storage, so the event is copied, and the loop reads the size anew
        // each round.
        Event e = events_[i];
        bool trigger = e.kind == Event::TriggerEnter || e.kind == Event::TriggerExit;
        // Collisions name the other side's body object, triggers the other collider's object.
        ObjectRef otherOfA = trigger || !e.bBody ? e.b : e.bBody;
        ObjectRef otherOfB = trigger || !e.aBody ? e.a : e.aBody;
        // The stored normal runs from A to B, so it is turned round for A: each side gets a normal
        // pointing from the other one towards itself.
        Contact forA{otherOfA, e.point, e.normal * -1.0f};
        Contact forB{otherOfB, e.point, e.normal};
        if (trigger) {
            // A trigger has no contact point, so the position of the other object is used,
            // provided that object still exists.
            if (GameObject* ob = e.b.get()) forA.point = ob->position().xy();
            if (GameObject* oa = e.a.get()) forB.point = oa->position().xy();
        }
        Send(e.kind, e.a, e.aBody, forA);
        Send(e.kind, e.b, e.bBody, forB);
    }
    events_.clear();
    delivering_ = false;
}

// Reads world_ directly, because world() would create a world just to count nothing in it.
int PhysicsSystem::bodyCount() const { return world_ ? world_->GetBodyCount() : 0; }

int PhysicsSystem::fixtureCount() const {
    int n = 0;
    if (!world_) return 0;
    for (const b2Body* b = world_->GetBodyList(); b; b = b->GetNext())
        for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++n;
    return n;
}

}  // namespace rt
