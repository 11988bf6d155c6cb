#include "engine/fx/sprite_access.h"

#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"

namespace rt {

namespace {
// Finds the SpriteRef field named "sprite" of any component (screen images show pictures
// through such a field too), and reads or writes it.
class SpriteField : public FieldBinder {
public:
    SpriteRef* found = nullptr;
    void Field(const char* n, SpriteRef& v) override {
        if (!found && std::string(n) == "sprite") found = &v;
    }
    void Field(const char*, float&) override {}
    void Field(const char*, int&) override {}
    void Field(const char*, bool&) override {}
    void Field(const char*, std::string&) override {}
    void Field(const char*, Vec2&) override {}
    void Field(const char*, Vec3&) override {}
    void Field(const char*, Color&) override {}
    void Field(const char*, ObjectRef&) override {}
    void Field(const char*, ClipRef&) override {}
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
};

SpriteRef* SpriteFieldOf(const GameObject* o) {
    for (auto& c : o->components()) {
        SpriteField f;
        c->Bind(f);
        if (f.found) return f.found;
    }
    return nullptr;
}
}  // namespace

bool SetSpriteOf(GameObject* o, const std::string& spritePath) {
    if (!o) return false;
    if (auto* sr = o->GetComponent<SpriteRenderer>()) {
        if (sr->sprite.path != spritePath) sr->SetSprite(spritePath);
        return true;
    }
    if (SpriteRef* field = SpriteFieldOf(o)) {
        field->path = spritePath;
        return true;
    }
    return false;
}

std::string SpriteOf(const GameObject* o) {
    if (!o) return "";
    if (auto* sr = o->GetComponent<SpriteRenderer>()) return sr->sprite.path;
    if (SpriteRef* field = SpriteFieldOf(o)) return field->path;
    return "";
}

}  // namespace rt
