/*
 * Holds one node of the scene tree: its placement, its components, and its links to parent and
 * children. Relatives are linked by ObjectId rather than by pointer, while the components are
 * owned outright through unique_ptr. The component templates search that owned list with
 * dynamic_cast, and the InChildren variants repeat the search down the tree through GetChild. The
 * bodies at the end belong to templates of FieldBinder and Ref that need the complete GameObject
 * type.
 */
#pragma once
// Scene objects: name, tag, physics layer, active flag, transform, children and components.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/math.h"

namespace rt {

class GameObject {
public:
    std::string name;
    std::string tag = "Untagged";
    std::string layer = "Default";  // physics layer name

    ObjectId id() const { return id_; }
    ObjectRef ref() const { return ObjectRef(id_); }

    // Activation.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    // Transform. Rotation is in degrees about z.
    Vec3 localPosition() const { return localPosition_; }
    float localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    // The setters store the local value and nothing else; the class keeps no cached world
    // placement that would have to be refreshed.
    void SetLocalPosition(Vec3 p) { localPosition_ = p; }
    void SetLocalRotation(float degrees) { localRotation_ = degrees; }
    void SetLocalScale(Vec3 s) { localScale_ = s; }
    void SetLocalScale(float s) { localScale_ = {s, s, s}; }

    Vec3 position() const;
    float rotation() const;
    Vec3 lossyScale() const;
    void SetPosition(Vec3 world);
    void SetRotation(float worldDegrees);
    Vec3 TransformPoint(Vec3 local) const;        // local point -> world
    Vec3 InverseTransformPoint(Vec3 world) const;  // world point -> local

    // Hierarchy.
    GameObject* parent() const;
    void SetParent(GameObject* newParent, bool keepWorldPlacement = true);
    size_t childCount() const { return children_.size(); }
    GameObject* GetChild(size_t index) const;
    const std::vector<ObjectId>& childIds() const { return children_; }
    int siblingIndex() const;
    // Finds a descendant by a path of names ("Crane/Hook"); nullptr when there is none.
    GameObject* Find(const std::string& path) const;
    // Path from the scene root ("Canvas/Panel/Close").
    std::string Path() const;

    // Components.
    Component* AddComponent(std::unique_ptr<Component> component);
    template <class T>
    T* AddComponent() {
        // The cast relies on the other overload returning the very component it was handed, which
        // is a T.
        return static_cast<T*>(AddComponent(std::make_unique<T>()));
    }
    template <class T>
    T* GetComponent() const {
        // Matching by dynamic_cast means that a base class as T also finds components derived from
        // it; the first match in list order wins.
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // This object and its descendants, depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        // The test is repeated at each level, so an inactive child drops out with its whole
        // subtree unless includeInactive is set.
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        // The result of GetChild is used without a test, so each id in children_ must name an
        // object that still exists.
        for (size_t i = 0; i < childCount(); ++i)
            if (auto* t = GetChild(i)->template GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component* FindComponent(const std::string& typeName) const;

    bool keptOnLoad() const { return keepOnLoad_; }
    bool destroyed() const { return destroyed_; }

private:
    friend class World;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (size_t i = 0; i < childCount(); ++i)
            GetChild(i)->template CollectInChildren<T>(out, includeInactive);
    }

    ObjectId id_;
    ObjectId parent_;
    std::vector<ObjectId> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPosition_;
    float localRotation_ = 0;
    Vec3 localScale_{1, 1, 1};
    bool activeSelf_ = true;
    bool keepOnLoad_ = false;
    bool destroyed_ = false;  // destroy requested; freed at the end of the frame
    bool live_ = false;       // part of the running scene (lifecycle applies)
};

template <class T>
bool FieldBinder::HasComponent(const GameObject* o) {
    // A null object counts as having no such component, so callers need no test of their own.
    return o && o->template GetComponent<T>() != nullptr;
}

template <class T>
T* Ref<T>::get() const {
    // Nothing is cached: the handle and the component are looked up on each call, so an object
    // destroyed in the meantime gives nullptr.
    GameObject* o = object.get();
    return o ? o->template GetComponent<T>() : nullptr;
}

}  // namespace rt
