#pragma once
// Handles to scene objects. A handle is a slot index and a generation: once the object is
// destroyed its slot's generation moves on, so an old handle reads empty and is never followed.
#include <cstdint>

namespace rt {

class GameObject;

struct ObjectId {
    uint32_t index = 0;  // 0 means "none"
    uint32_t generation = 0;
    constexpr bool operator==(const ObjectId&) const = default;
    constexpr explicit operator bool() const { return index != 0; }
};

class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(const GameObject* object);  // NOLINT: handles are made from objects everywhere
    explicit ObjectRef(ObjectId id) : id_(id) {}

    GameObject* get() const;  // nullptr when empty or destroyed
    GameObject* operator->() const { return get(); }
    GameObject& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const ObjectRef& o) const { return id_ == o.id_; }
    ObjectId id() const { return id_; }
    void Reset() { id_ = {}; }

private:
    ObjectId id_;
};

// A handle to a component of type T on a scene object (the first such component).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(const GameObject* object) : object(object) {}  // NOLINT
    T* get() const;
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    ObjectRef object;
};

}  // namespace rt
