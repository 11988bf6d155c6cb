/*
 * Keeps the scene's objects in a table of slots and finds them by id, an index plus a generation,
 * so the id of a freed object resolves to null. A built or copied tree is first linked, then
 * MakeLive marks it live and walks it, calling Awake and OnEnable and queueing Start for
 * RunPendingStarts. Destroy only marks and queues; FlushDestroyed later runs OnDisable and
 * OnDestroy and frees the slots. Callbacks can change the tree at such moments, so the walks copy
 * lists of ids and look each id up again.
 */
#include "engine/scene/world.h"

#include <algorithm>

#include "engine/scene/scene_loader.h"
#include "engine/time/scheduler.h"

namespace rt {

namespace {
// The object is held by pointer, so it keeps its address when the slot table grows.
struct Slot {
    std::unique_ptr<GameObject> object;
    // Goes up when the slot's object is freed: after object {5, 1} is gone, the next one in slot 5
    // is {5, 2}, and an old id {5, 1} finds nothing.
    uint32_t generation = 1;
};

struct State {
    std::vector<Slot> slots = std::vector<Slot>(1);  // slot 0 is "none"
    std::vector<uint32_t> freeSlots;
    std::vector<ObjectId> roots;
    // Components that were enabled but not yet started. The owner's id is kept beside the pointer
    // to tell whether the owner still exists before the pointer is used.
    std::vector<std::pair<ObjectId, Component*>> pendingStarts;
    std::vector<ObjectId> destroyQueue;
    uint64_t nextUid = 1;
    // Counts filled slots, so trees that are built but not yet live are included.
    size_t liveCount = 0;
};

State& S() {
    static State s;
    return s;
}
}  // namespace

GameObject* ObjectRef::get() const {
    if (!id_) return nullptr;
    return World::Get(id_);
}

ObjectRef::ObjectRef(const GameObject* object) : id_(object ? object->id() : ObjectId{}) {}

GameObject* World::Get(ObjectId id) {
    State& s = S();
    if (id.index == 0 || id.index >= s.slots.size()) return nullptr;
    Slot& slot = s.slots[id.index];
    if (slot.generation != id.generation || !slot.object) return nullptr;
    return slot.object.get();
}

GameObject* World::NewObject(const std::string& name) {
    State& s = S();
    uint32_t index;
    if (!s.freeSlots.empty()) {
        index = s.freeSlots.back();
        s.freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(s.slots.size());
        s.slots.emplace_back();
    }
    Slot& slot = s.slots[index];
    slot.object = std::make_unique<GameObject>();
    slot.object->name = name;
    slot.object->id_ = ObjectId{index, slot.generation};
    ++s.liveCount;
    return slot.object.get();
}

// Frees children before their parent and makes no lifecycle calls, so a live tree has to go
// through TearDown first. Unlinking the top object from its parent or the root list is Detach's
// work.
void World::FreeTree(GameObject* o) {
    State& s = S();
    ++structureVersion_;
    std::vector<ObjectId> children = o->children_;
    for (ObjectId c : children)
        if (GameObject* child = Get(c)) FreeTree(child);
    ObjectId id = o->id_;
    Slot& slot = s.slots[id.index];
    // The slot is emptied, renumbered and offered for reuse before the object dies. Component
    // destructors then cannot reach the object by id, and `slot` is no longer used if they make
    // the table grow.
    std::unique_ptr<GameObject> doomed = std::move(slot.object);
    slot.generation++;
    s.freeSlots.push_back(id.index);
    --s.liveCount;
    doomed.reset();  // components go here; their routines are forgotten in ~Component
}

// Only links the object: the caller must have taken it out of any earlier list, and handles live_
// and activation itself. A negative index, or one past the end, appends.
void World::Attach(GameObject* object, GameObject* parent, int index) {
    ++structureVersion_;
    std::vector<ObjectId>& list = parent ? parent->children_ : S().roots;
    if (index < 0 || index > static_cast<int>(list.size()))
        list.push_back(object->id_);
    else
        list.insert(list.begin() + index, object->id_);
    object->parent_ = parent ? parent->id_ : ObjectId{};
}

void World::Detach(GameObject* object) {
    ++structureVersion_;
    GameObject* p = object->parent();
    std::vector<ObjectId>& list = p ? p->children_ : S().roots;
    list.erase(std::remove(list.begin(), list.end(), object->id_), list.end());
    object->parent_ = {};
}

// Brings one component in line with its object. enabledCalled_ remembers which callback came last,
// so repeated calls without a change send nothing; it is set before the callback so that a nested
// call does not send it twice.
void World::UpdateComponentState(Component* c, bool objectActive) {
    if (!objectActive) {
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
        }
        return;
    }
    // Awake comes once, when the object is first active, even if the component itself is disabled.
    // The uids therefore follow the order of waking.
    if (!c->awoken_) {
        c->awoken_ = true;
        c->uid_ = S().nextUid++;
        c->Awake();
    }
    // Worked out after Awake, which may have switched off the component or its object.
    bool shouldEnable = c->enabled_ && c->owner_ && c->owner_->activeInHierarchy() &&
                        !c->owner_->destroyed_;
    if (shouldEnable && !c->enabledCalled_) {
        c->enabledCalled_ = true;
        c->OnEnable();
        if (!c->started_) S().pendingStarts.push_back({c->owner_->id_, c});
    } else if (!shouldEnable && c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
    }
}

void World::ApplyActivation(GameObject* object) {
    ++structureVersion_;
    // Objects that are not live are passed over, so a detached tree gets no callbacks before
    // MakeLive.
    if (!object || !object->live_) return;
    ObjectId id = object->id_;
    bool active = object->activeInHierarchy() && !object->destroyed_;
    // Components may add components or objects while we walk; index loops keep that safe.
    for (size_t i = 0; i < object->components_.size(); ++i) {
        // A callback of the component before may have freed the object, and its component list
        // with it.
        if (!Get(id)) return;
        UpdateComponentState(object->components_[i].get(), active);
    }
    std::vector<ObjectId> children = object->children_;
    for (ObjectId c : children)
        if (GameObject* child = Get(c)) ApplyActivation(child);
}

void World::ComponentEnabledChanged(Component* c) {
    GameObject* o = c->owner_;
    if (!o || !o->live_) return;
    UpdateComponentState(c, o->activeInHierarchy() && !o->destroyed_);
}

// Works in batches until the queue stays empty, so a component enabled by another's Start is
// itself started in the same call.
void World::RunPendingStarts() {
    State& s = S();
    while (!s.pendingStarts.empty()) {
        auto batch = std::move(s.pendingStarts);
        s.pendingStarts.clear();
        for (auto& [id, c] : batch) {
            if (!Get(id)) continue;
            // A component disabled in the meantime is dropped here; its next OnEnable queues it
            // again. Checking started_ also covers one that was queued twice by being switched off
            // and on.
            if (c->started_ || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            c->Start();
        }
    }
}

GameObject* World::Create(const std::string& name, GameObject* parent) {
    GameObject* o = NewObject(name);
    Attach(o, parent);
    o->live_ = parent ? parent->live_ : true;
    return o;
}

// A root built here is not in the root list, so ForEach and the Find methods do not reach it until
// MakeLive adds it.
GameObject* World::BuildDetached(const std::string& name, GameObject* parent) {
    ++structureVersion_;
    GameObject* o = NewObject(name);
    if (parent) {
        parent->children_.push_back(o->id_);
        o->parent_ = parent->id_;
    }
    return o;
}

void World::DiscardDetached(GameObject* root) {
    if (root) FreeTree(root);
}

void World::SetLive(GameObject* object, bool live) {
    object->live_ = live;
    for (ObjectId c : object->children_)
        if (GameObject* child = Get(c)) SetLive(child, live);
}

void World::MakeLive(GameObject* root) {
    ++structureVersion_;
    if (!root->parent_) S().roots.push_back(root->id_);
    // The whole tree is marked first. Otherwise an Awake that activates another object of the same
    // tree would have its change ignored, as that object would not be live yet.
    SetLive(root, true);
    ApplyActivation(root);
}

// Copies the objects only, parents first and siblings in order. Components follow in Instantiate,
// once `map` holds every copy and references can be translated in any direction.
GameObject* World::CopyTree(const GameObject* original, GameObject* parent,
                            std::unordered_map<uint32_t, ObjectId>& map,
                            std::vector<std::pair<const GameObject*, GameObject*>>& pairs) {
    GameObject* copy = BuildDetached(original->name, parent);
    copy->tag = original->tag;
    copy->layer = original->layer;
    copy->localPosition_ = original->localPosition_;
    copy->localRotation_ = original->localRotation_;
    copy->localScale_ = original->localScale_;
    copy->activeSelf_ = original->activeSelf_;
    map[original->id_.index] = copy->id_;
    pairs.push_back({original, copy});
    for (ObjectId c : original->children_)
        if (GameObject* child = Get(c)) CopyTree(child, copy, map, pairs);
    return copy;
}

GameObject* World::Instantiate(const GameObject* original, GameObject* parent) {
    if (!original) return nullptr;
    std::unordered_map<uint32_t, ObjectId> map;
    std::vector<std::pair<const GameObject*, GameObject*>> pairs;
    GameObject* root = CopyTree(original, nullptr, map, pairs);
    // If slot 5 was copied to slot 10, a reference to 5 becomes one to 10, while a reference to
    // slot 2 outside the tree stays as it is. The map knows only slot indexes, so Get rules out
    // stale references to an earlier object in the same slot.
    auto remap = [&map](ObjectRef r) {
        if (!r) return r;
        auto it = map.find(r.id().index);
        return it != map.end() && Get(r.id()) ? ObjectRef(it->second) : r;
    };
    for (auto& [from, to] : pairs) {
        for (auto& c : from->components_) {
            std::unique_ptr<Component> made = ComponentRegistry::Create(c->TypeName());
            if (!made) continue;
            Component* added = made.get();
            added->owner_ = to;
            added->enabled_ = c->enabled_;
            to->components_.push_back(std::move(made));
            SceneLoader::CopyFields(*c, *added, remap);
        }
    }
    GameObject* target = parent ? parent : original->parent();
    if (target) Attach(root, target);
    // Under a parent that is not live the copy stays without callbacks until its surrounding tree
    // is made live.
    bool live = target ? target->live_ : true;
    if (live)
        MakeLive(root);
    return root;
}

GameObject* World::Instantiate(const GameObject* original, Vec3 worldPosition, GameObject* parent) {
    GameObject* copy = Instantiate(original, parent);
    if (copy) {
        // Comes after the copy was made live, so its Awake and OnEnable still see the position
        // copied from the template.
        copy->SetPosition(worldPosition);
    }
    return copy;
}

void World::Destroy(GameObject* object) {
    // The mark keeps an object from being queued twice. Get still finds it until the flush, which
    // needs it for teardown.
    if (!object || object->destroyed_) return;
    object->destroyed_ = true;
    S().destroyQueue.push_back(object->id_);
}

void World::KeepOnLoad(GameObject* object) {
    if (!object) return;
    // ClearScene checks keepOnLoad_ on roots only, so a child has to become a root to be kept.
    if (object->parent()) object->SetParent(nullptr, true);
    object->keepOnLoad_ = true;
}

// Calls a parent's components before those of its children and frees nothing. Components that
// never woke get no OnDestroy.
void World::TearDown(GameObject* o) {
    ObjectId id = o->id_;
    for (size_t i = 0; i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
        }
        if (c->awoken_) c->OnDestroy();
        if (!Get(id)) return;
    }
    std::vector<ObjectId> children = o->children_;
    for (ObjectId c : children)
        if (GameObject* child = Get(c)) TearDown(child);
}

void World::FlushDestroyed() {
    State& s = S();
    // OnDisable and OnDestroy may destroy further objects; these land in the queue and are handled
    // in the next round.
    while (!s.destroyQueue.empty()) {
        std::vector<ObjectId> batch = std::move(s.destroyQueue);
        s.destroyQueue.clear();
        for (ObjectId id : batch) {
            GameObject* o = Get(id);
            // Already freed along with a parent earlier in the batch.
            if (!o) continue;
            o->destroyed_ = true;
            if (o->live_) TearDown(o);
            if (!(o = Get(id))) continue;
            // Unlinked only after teardown, so the callbacks can still see the object's parent.
            Detach(o);
            FreeTree(o);
        }
    }
}

void World::ClearScene() {
    State& s = S();
    std::vector<ObjectId> roots = s.roots;
    for (ObjectId id : roots) {
        GameObject* o = Get(id);
        if (o && !o->keepOnLoad_) Destroy(o);
    }
    FlushDestroyed();
    // Kept objects may still be waiting for their Start, so only entries of freed objects are
    // removed.
    s.pendingStarts.erase(std::remove_if(s.pendingStarts.begin(), s.pendingStarts.end(),
                                         [](auto& p) { return !Get(p.first); }),
                          s.pendingStarts.end());
}

void World::Reset() {
    State& s = S();
    std::vector<ObjectId> roots = s.roots;
    for (ObjectId id : roots)
        if (GameObject* o = Get(id)) Destroy(o);
    FlushDestroyed();
    s.pendingStarts.clear();
}

const std::vector<ObjectId>& World::Roots() { return S().roots; }

void World::ForEach(const std::function<void(GameObject*)>& fn, bool includeInactive) {
    std::function<void(GameObject*)> walk = [&](GameObject* o) {
        // Leaving out an inactive object leaves out everything below it, so activeSelf_ is enough
        // here.
        if (!includeInactive && !o->activeSelf_) return;
        fn(o);
        // `fn` may call Destroy on its object, since that is deferred; the object is still read
        // here.
        std::vector<ObjectId> children = o->children_;
        for (ObjectId c : children)
            if (GameObject* child = Get(c)) walk(child);
    };
    std::vector<ObjectId> roots = S().roots;
    for (ObjectId id : roots)
        if (GameObject* o = Get(id)) walk(o);
}

GameObject* World::FindByName(const std::string& name) {
    GameObject* found = nullptr;
    ForEach(
        [&](GameObject* o) {
            if (!found && o->name == name) found = o;
        },
        false);
    return found;
}

GameObject* World::FindWithTag(const std::string& tag) {
    GameObject* found = nullptr;
    ForEach(
        [&](GameObject* o) {
            if (!found && o->tag == tag) found = o;
        },
        false);
    return found;
}

std::vector<GameObject*> World::FindAllWithTag(const std::string& tag) {
    std::vector<GameObject*> found;
    ForEach(
        [&](GameObject* o) {
            if (o->tag == tag) found.push_back(o);
        },
        false);
    return found;
}

// "Canvas/Panel/Close" is split into the root name "Canvas" and the rest "Panel/Close". When
// several roots share the name, the next is tried if the rest is not found under the first.
GameObject* World::FindPath(const std::string& path) {
    size_t slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (ObjectId id : S().roots) {
        GameObject* root = Get(id);
        if (!root || root->name != head) continue;
        if (slash == std::string::npos) return root;
        if (GameObject* found = root->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

size_t World::ObjectCount() { return S().liveCount; }

}  // namespace rt
