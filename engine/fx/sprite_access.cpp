#include "engine/fx/sprite_access.h"

#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"

namespace rt {

namespace {
// Finds the SpriteRef field named "sprite" of any component (screen images show pictures
// through such a field too), and reads or writes it.
class SpriteField : public NullFieldBinder {
public:
    using NullFieldBinder::Field;
    SpriteRef* found = nullptr;
    void Field(const char* n, SpriteRef& v) override {
        if (!found && std::string(n) == "sprite") found = &v;
    }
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
