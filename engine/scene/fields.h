#pragma once
// Field binding: every component lists its scene-set fields and its callable methods in Bind().
// The scene loader, the template copier and the method table all walk that one list.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/asset_ref.h"
#include "engine/scene/handle.h"
#include "engine/scene/math.h"

namespace rt {

// A method of a script named in content: a button's click handler, an animation event.
struct MethodCall {
    ObjectRef target;    // the object whose scripts receive the call
    std::string method;  // the method's name as the script binds it
    ObjectRef arg;       // optional object argument ("ArrowButtonPressed(arrowButton)")
    int number = 0;      // integer argument ("MinigamePressed(12)", "sceneLoaded(-1)")
};

class FieldBinder {
public:
    virtual ~FieldBinder() = default;
    virtual void Field(const char* name, float& value) = 0;
    virtual void Field(const char* name, int& value) = 0;
    virtual void Field(const char* name, bool& value) = 0;
    virtual void Field(const char* name, std::string& value) = 0;
    virtual void Field(const char* name, Vec2& value) = 0;
    virtual void Field(const char* name, Vec3& value) = 0;
    virtual void Field(const char* name, Color& value) = 0;
    virtual void Field(const char* name, ObjectRef& value) = 0;
    virtual void Field(const char* name, ClipRef& value) = 0;
    virtual void Field(const char* name, SpriteRef& value) = 0;
    virtual void Field(const char* name, std::vector<float>& value) = 0;
    virtual void Field(const char* name, std::vector<int>& value) = 0;
    virtual void Field(const char* name, std::vector<std::string>& value) = 0;
    virtual void Field(const char* name, std::vector<Vec3>& value) = 0;
    virtual void Field(const char* name, std::vector<ObjectRef>& value) = 0;
    virtual void Field(const char* name, std::vector<ClipRef>& value) = 0;
    virtual void Field(const char* name, std::vector<SpriteRef>& value) = 0;
    virtual void Field(const char* name, std::vector<MethodCall>& value) = 0;
    // A reference to an object that must carry a component of the given type.
    // `has` tells whether an object carries such a component (subclasses count).
    using HasComponentFn = bool (*)(const GameObject*);
    virtual void TypedRef(const char* name, ObjectRef& value, const char* componentType,
                          HasComponentFn has) = 0;
    virtual void TypedRefList(const char* name, std::vector<ObjectRef>& value,
                              const char* componentType, HasComponentFn has) = 0;

    template <class T>
    static bool HasComponent(const GameObject* o);  // defined in game_object.h

    // A reference that content may leave out: it then points at the object found at
    // `conventionalPath` from the scene root (or from the prefab's root inside a prefab), and
    // stays empty when there is none.
    void Field(const char* name, ObjectRef& value, const char* conventionalPath) {
        RefWithDefault(name, value, conventionalPath);
    }
    virtual void RefWithDefault(const char* name, ObjectRef& value, const char* /*conventionalPath*/) {
        Field(name, value);
    }

    template <class T>
    void Field(const char* name, Ref<T>& ref) {
        TypedRef(name, ref.object, T::StaticTypeName(), &FieldBinder::HasComponent<T>);
    }
    template <class T>
    void Field(const char* name, std::vector<Ref<T>>& refs) {
        std::vector<ObjectRef> objects;
        for (auto& r : refs) objects.push_back(r.object);
        TypedRefList(name, objects, T::StaticTypeName(), &FieldBinder::HasComponent<T>);
        refs.clear();
        for (auto& o : objects) {
            Ref<T> r;
            r.object = o;
            refs.push_back(r);
        }
    }

    // A scene number (a map item, a next button): an integer that content must take from the
    // game's scene catalogue; checked when content loads (SceneLoader::SceneCatalogue).
    virtual void SceneNumber(const char* name, int& value) { Field(name, value); }
    virtual void SceneNumbers(const char* name, std::vector<int>& values) { Field(name, values); }

    // Methods that content may call by name. Walkers that only read fields ignore these.
    // Integer arguments come from the call's "arg"; a scene-number method's from the catalogue.
    virtual void Method(const char* /*name*/, std::function<void()> /*fn*/) {}
    virtual void Method(const char* /*name*/, std::function<void(ObjectRef)> /*fn*/) {}
    virtual void Method(const char* /*name*/, std::function<void(int)> /*fn*/) {}
    virtual void SceneMethod(const char* name, std::function<void(int)> fn) { Method(name, std::move(fn)); }
};

// A binder that ignores everything: walkers that look for one kind of field or for methods
// derive from it and override only what they need.
class NullFieldBinder : public FieldBinder {
public:
    void Field(const char*, float&) override {}
    void Field(const char*, int&) override {}
    void Field(const char*, bool&) override {}
    void Field(const char*, std::string&) override {}
    void Field(const char*, Vec2&) override {}
    void Field(const char*, Vec3&) override {}
    void Field(const char*, Color&) override {}
    void Field(const char*, ObjectRef&) override {}
    void Field(const char*, ClipRef&) override {}
    void Field(const char*, SpriteRef&) override {}
    void Field(const char*, std::vector<float>&) override {}
    void Field(const char*, std::vector<int>&) override {}
    void Field(const char*, std::vector<std::string>&) override {}
    void Field(const char*, std::vector<Vec3>&) override {}
    void Field(const char*, std::vector<ObjectRef>&) override {}
    void Field(const char*, std::vector<ClipRef>&) override {}
    void Field(const char*, std::vector<SpriteRef>&) override {}
    void Field(const char*, std::vector<MethodCall>&) override {}
    void TypedRef(const char*, ObjectRef&, const char*, HasComponentFn) override {}
    void TypedRefList(const char*, std::vector<ObjectRef>&, const char*, HasComponentFn) override {}
    using FieldBinder::Field;
};

}  // namespace rt
