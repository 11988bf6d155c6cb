#pragma once
// The Box2D world behind Rigidbody2D, the colliders and Physics2D (internal to engine/physics).
#include <box2d/box2d.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/scene/component.h"

namespace rt {

class PhysicsSystem : public b2ContactListener {
public:
    static PhysicsSystem& Get();

    b2World& world();
    // Frees the Box2D world; components that still hold bodies forget them.
    void Reset();

    void AddBody(Rigidbody2D* rb);
    void RemoveBody(Rigidbody2D* rb);
    void AddCollider(Collider2D* c);
    void RemoveCollider(Collider2D* c);

    void Sync();
    // Makes sure the body exists and has its mass (before an impulse).
    void Prepare(Rigidbody2D* rb);
    void Simulate(float dt);

    // Layers: index 0 is "Default".
    int LayerIndex(const std::string& name);
    void SetIgnore(int a, int b, bool ignore);
    uint16_t CollideMask(int index) const { return collideMask_[static_cast<size_t>(index)]; }

    // Box2D contact callbacks: they only record; scripts hear of contacts after the step.
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;

    int bodyCount() const;
    int fixtureCount() const;
    const std::vector<Collider2D*>& colliders() const { return colliders_; }

private:
    struct Event {
        enum Kind { CollisionEnter, CollisionStay, TriggerEnter, TriggerExit } kind;
        ObjectRef a, aBody, b, bBody;
        Vec2 point;   // world point of the contact (collisions)
        Vec2 normal;  // from a toward b
    };
    struct Pair {
        ObjectRef a, aBody, b, bBody;
        int touching = 0;       // Box2D contacts of the two colliders' pieces that touch
        bool trigger = false;
        bool fresh = true;      // began in this step: no "continues" yet
        bool recheck = false;   // a collider was rebuilt while touching; decided after the step
        int stayStamp = -1;
    };
    using Key = std::pair<uint64_t, uint64_t>;

    void SyncBody(Rigidbody2D* rb);
    void SyncCollider(Collider2D* c);
    void ApplyMass(Rigidbody2D* rb);
    void ApplyPending(Rigidbody2D* rb);
    void DestroyFixtures(Collider2D* c, bool rebuilding);
    void DestroyOwnBody(Collider2D* c, bool rebuilding);
    void BuildFixtures(Collider2D* c, b2Body* host, const std::vector<Collider2D::Piece>& pieces);
    void WriteBack();
    void AfterStep();
    void Deliver();
    void Send(Event::Kind kind, ObjectRef self, ObjectRef selfBody, const Contact& contact);
    Event MakeEvent(Event::Kind kind, const Pair& p, b2Contact* contact, bool swapped) const;

    std::unique_ptr<b2World> world_;
    std::vector<Rigidbody2D*> bodies_;
    std::vector<Collider2D*> colliders_;
    std::map<Key, Pair> pairs_;
    std::vector<Event> events_;
    bool rebuilding_ = false;
    bool delivering_ = false;
    int stepStamp_ = 0;
    uint64_t nextSerial_ = 1;
    std::vector<std::string> layers_{"Default"};
    uint16_t collideMask_[16];
    bool warnedLayers_ = false;

public:
    PhysicsSystem();
};

}  // namespace rt
