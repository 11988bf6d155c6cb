#pragma once
// Small object helpers the lighthouse level's files share: reach a child, switch an object or a
// child on and off, play or stop an effect, drop a list entry. Empty references do nothing.
#include <vector>

#include "engine/fx/particle_system.h"
#include "engine/scene/game_object.h"

namespace lighthouse {

inline void SetActive(const rt::ObjectRef& o, bool on) {
    if (rt::GameObject* g = o.get()) g->SetActive(on);
}

inline rt::GameObject* Child(const rt::GameObject* o, size_t i) {
    return o && o->childCount() > i ? o->GetChild(i) : nullptr;
}
inline rt::GameObject* Child(const rt::ObjectRef& o, size_t i) { return Child(o.get(), i); }

inline void SetChildActive(const rt::ObjectRef& o, size_t i, bool on) {
    if (rt::GameObject* c = Child(o, i)) c->SetActive(on);
}

inline void PlayPS(const rt::ObjectRef& ps, bool on) {
    if (rt::GameObject* g = ps.get())
        if (auto* p = g->GetComponent<rt::ParticleSystem>()) on ? p->Play() : p->Stop();
}

template <class T>
void EraseAt(std::vector<T>& v, size_t i) {
    if (i < v.size()) v.erase(v.begin() + static_cast<long>(i));
}

}  // namespace lighthouse
