#pragma once
// The running scene: every live object, their creation, lookup, copying and destruction,
// and the lifecycle calls that follow activation.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/game_object.h"

namespace rt {

class World {
public:
    // Creates an object at the root (or under `parent`). It joins the running scene at once.
    static GameObject* Create(const std::string& name, GameObject* parent = nullptr);
    // Copies an object with its children and components; references inside the copied tree
    // point to the copies. The copy is placed under `parent` (the template's parent when null).
    static GameObject* Instantiate(const GameObject* original, GameObject* parent = nullptr);
    static GameObject* Instantiate(const GameObject* original, Vec3 worldPosition,
                                   GameObject* parent = nullptr);
    // Deferred to the end of the frame; the object and its children read empty from then on.
    static void Destroy(GameObject* object);
    static void Destroy(ObjectRef object) { Destroy(object.get()); }
    // The object (a root) survives scene loads.
    static void KeepOnLoad(GameObject* object);

    static GameObject* Get(ObjectId id);
    static const std::vector<ObjectId>& Roots();
    // Active objects only, as the scripts expect.
    static GameObject* FindByName(const std::string& name);
    static GameObject* FindWithTag(const std::string& tag);
    static std::vector<GameObject*> FindAllWithTag(const std::string& tag);
    // Path from a root ("Canvas/Panel/Close"), inactive objects included.
    static GameObject* FindPath(const std::string& path);
    template <class T>
    static std::vector<T*> FindAll(bool includeInactive = false) {
        std::vector<T*> out;
        for (ObjectId id : Roots())
            for (T* t : Get(id)->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
        return out;
    }
    template <class T>
    static T* FindFirst(bool includeInactive = false) {
        for (ObjectId id : Roots())
            if (T* t = Get(id)->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    // Every live object depth first in scene order.
    static void ForEach(const std::function<void(GameObject*)>& fn, bool includeInactive = true);
    static size_t ObjectCount();
    // Changes whenever an object or component joins or leaves the scene, is reparented or
    // reordered, or an object is activated or deactivated: lists of the scene's components
    // are kept until it changes.
    static uint64_t StructureVersion() { return structureVersion_; }

    // Internal to the engine: lifecycle bookkeeping.
    static void ApplyActivation(GameObject* object);   // after activeSelf or a parent changed
    static void ComponentEnabledChanged(Component* c);
    static void RunPendingStarts();
    static void FlushDestroyed();
    // Removes every object that is not kept on load (no lifecycle calls beyond OnDisable/OnDestroy).
    static void ClearScene();
    // Adds a built tree (made with `Build*`) to the running scene and runs its lifecycle.
    static void MakeLive(GameObject* root);
    // Builds an object that is not yet part of the scene (scene loading builds whole trees first).
    static GameObject* BuildDetached(const std::string& name, GameObject* parent);
    static void DiscardDetached(GameObject* root);
    static void Reset();  // frees everything, kept objects too (tests, shutdown)

private:
    friend class GameObject;
    static inline uint64_t structureVersion_ = 0;
    static void Attach(GameObject* object, GameObject* parent, int index = -1);
    static void Detach(GameObject* object);
    static GameObject* NewObject(const std::string& name);
    static void FreeTree(GameObject* object);
    static void TearDown(GameObject* object);  // OnDisable and OnDestroy, depth first
    static void UpdateComponentState(Component* c, bool objectActive);
    static void SetLive(GameObject* object, bool live);
    static GameObject* CopyTree(const GameObject* original, GameObject* parent,
                                std::unordered_map<uint32_t, ObjectId>& map,
                                std::vector<std::pair<const GameObject*, GameObject*>>& pairs);
};

}  // namespace rt
