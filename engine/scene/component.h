#pragma once
// Components: everything attached to a scene object, built-in parts and game scripts alike.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/scene/fields.h"
#include "engine/scene/handle.h"
#include "engine/scene/math.h"

namespace rt {

class GameObject;
class Routine;

// What a contact event tells a script.
struct Contact {
    ObjectRef other;  // the other object of the contact
    Vec2 point;       // a world point of the contact (the other object's position for triggers)
    Vec2 normal;
};

// Every component class declares its type name with this macro (the name used in scene files).
#define RT_COMPONENT(Type)                                               \
public:                                                                  \
    static const char* StaticTypeName() { return #Type; }                \
    const char* TypeName() const override { return StaticTypeName(); }

class Component {
public:
    virtual ~Component();
    virtual const char* TypeName() const = 0;

    GameObject* gameObject() const { return owner_; }
    ObjectRef object() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Scene-set fields and callable methods. Call the base class's Bind first in subclasses.
    virtual void Bind(FieldBinder&) {}

    // Lifecycle, in the order the engine calls them.
    virtual void Awake() {}        // when created
    virtual void OnEnable() {}     // whenever it becomes active and enabled
    virtual void Start() {}        // once, before its first frame update
    virtual void FixedUpdate() {}  // every physics step
    virtual void Update() {}       // every frame
    virtual void LateUpdate() {}   // after every frame update
    virtual void OnDisable() {}    // whenever it stops being active and enabled
    virtual void OnDestroy() {}    // before the object is freed

    // Contact events from the physics step.
    virtual void OnCollisionEnter(const Contact&) {}
    virtual void OnCollisionStay(const Contact&) {}
    virtual void OnTriggerEnter(const Contact&) {}
    virtual void OnTriggerExit(const Contact&) {}

    // Checks content that Bind cannot (files a field names, values that must agree). Called when
    // a scene or prefab is loaded or checked; throw ContentError("", "", field, problem) and the
    // loader fills in the file and the object path.
    virtual void CheckContent() {}

    // The colour that colour and opacity tweens act on; nullptr when the component has none.
    virtual Color* TintColor() { return nullptr; }

    // Timed routines run on this component and end with it.
    void StartRoutine(Routine routine);
    void StopAllRoutines();

    // Delayed calls by name: a bound method, or any function under a name.
    void Invoke(const std::string& method, float seconds);
    void Invoke(const std::string& name, float seconds, std::function<void()> fn);
    void CancelInvoke(const std::string& name);
    bool IsInvoking(const std::string& name) const;

    // Calls a method bound in Bind(); false when this component has no method of that name.
    bool CallMethod(const std::string& name, ObjectRef arg = {}, int number = 0);
    bool HasMethod(const std::string& name);
    // What a bound method takes: nothing or an object, an integer, or a scene number.
    enum class MethodArg { None, Object, Integer, Scene };
    MethodArg ArgumentOf(const std::string& name);

    uint64_t uid() const { return uid_; }
    bool started() const { return started_; }

private:
    friend class GameObject;
    friend class World;
    struct Method {
        std::function<void()> plain;
        std::function<void(ObjectRef)> withObject;
        std::function<void(int)> withNumber;
        bool sceneNumber = false;
    };
    void BuildMethodTable();

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
    uint64_t uid_ = 0;
    std::unique_ptr<std::unordered_map<std::string, Method>> methods_;
};

// Creates components by their type name. Each component type registers itself once.
class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    static void Register(const std::string& name, Factory factory);
    static std::unique_ptr<Component> Create(const std::string& name);  // nullptr if unknown
    static bool Has(const std::string& name);
};

struct ComponentRegistrar {
    ComponentRegistrar(const char* name, ComponentRegistry::Factory f) {
        ComponentRegistry::Register(name, std::move(f));
    }
};

// Put in the .cpp of every component type that scene files may name.
#define RT_REGISTER(Type)                                                     \
    static const ::rt::ComponentRegistrar rtRegistrar_##Type(#Type, [] {     \
        return std::unique_ptr<::rt::Component>(new Type());                 \
    })

}  // namespace rt
