/*
 * Plays animation clips on a game object and the children its curves name. LateUpdate feeds
 * Advance, which takes a due transition, moves the clock, writes the pose through ApplyPose and
 * then calls script methods through FireEvents. A bare clip is wrapped in a one-state controller,
 * so playback has a single path. State changes go through Enter, which bumps the entered_ counter;
 * code that has called scripts compares that counter before it touches the old state again.
 * Resolve keeps one binding per curve path, holding the target and the rest pose that relative
 * clips and Play build on.
 */
#include "engine/fx/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/fx/sprite_access.h"
#include "engine/platform/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/time/clock.h"

namespace rt {

namespace {
// Most passes of a looping clip whose events one update fires (a huge frame time would
// otherwise fire a short clip's events thousands of times).
constexpr int kMaxPasses = 64;

// Compares by what Play restores, a whole vector or colour, so Position matches PositionX and
// Color matches Alpha on the same path. Rotation against Position does not match.
bool AnimatesSame(const AnimCurve& a, const AnimCurve& b) {
    if (a.path != b.path) return false;
    auto group = [](AnimProperty p) {
        switch (p) {
            case AnimProperty::Position:
            case AnimProperty::PositionX:
            case AnimProperty::PositionY: return 0;
            case AnimProperty::Rotation: return 1;
            case AnimProperty::Scale:
            case AnimProperty::ScaleX:
            case AnimProperty::ScaleY: return 2;
            case AnimProperty::Color:
            case AnimProperty::Alpha: return 3;
            case AnimProperty::Sprite: return 4;
            case AnimProperty::Active: return 5;
        }
        return -1;
    };
    return group(a.property) == group(b.property);
}

// The first component that offers a tint wins; null when none does, which callers check before
// writing.
Color* TintOf(GameObject* o) {
    for (auto& c : o->components())
        if (Color* tint = c->TintColor()) return tint;
    return nullptr;
}
}  // namespace

void Animator::Bind(FieldBinder& b) {
    b.Field("clip", clip);
    b.Field("loop", loop);
    b.Field("controller", controller);
    b.Field("speed", speed);
    b.Field("unscaledTime", unscaledTime);
    b.Method("Reset", [this] { Reset(); });
}

// Loads the named asset through the library just to surface its errors, and leaves the playback
// state alone.
void Animator::CheckContent() {
    if (!clip.empty() && !controller.empty())
        throw ContentError("", "", "controller", "an Animator names either a clip or a controller, not both");
    try {
        if (!controller.empty()) AnimationLibrary::Controller(controller);
        if (!clip.empty()) AnimationLibrary::Clip(clip);
    } catch (const ContentError& e) {
        // Both names set was ruled out above, so an empty controller means the clip failed.
        // Rethrowing puts the error on the field that caused it.
        throw ContentError("", "", controller.empty() ? "clip" : "controller", e.what());
    }
}

// Installs a controller built in code. Setting fromCode_ makes EnsureLoaded ignore the clip and
// controller fields from then on. A null controller is accepted and leaves no current state. Enter
// has to come last: current_ may still point into the old controller or into extraStates_, both
// released here.
void Animator::UseController(std::shared_ptr<const AnimatorController> states) {
    loaded_ = fromCode_ = true;
    problem_.clear();
    controller_ = std::move(states);
    extraStates_.clear();
    params_ = controller_ ? controller_->parameters : std::map<std::string, bool>{};
    Enter(controller_ ? controller_->FindState(controller_->defaultState) : nullptr, true);
}

// Playback reads the loop flag of the state, not the one of the clip, so `loops` is handed on to
// the wrapping state.
void Animator::UseClip(std::shared_ptr<const AnimationClip> clipData, bool loops) {
    UseController(std::make_shared<const AnimatorController>(AnimatorController::Single(std::move(clipData), loops)));
}

// Called at the top of the entry points that need states, so they work before Awake as well. Cheap
// once loaded: it only compares the two names.
void Animator::EnsureLoaded() {
    // Scripts may set the fields after adding the component: load again when they change.
    if (loaded_ && (fromCode_ || (loadedClip_ == clip && loadedController_ == controller))) return;
    // A first load leaves entering a state to the caller. A reload must enter one itself, because
    // current_ may point into the controller released below.
    bool reload = loaded_;
    loaded_ = true;
    // Noted before loading, so a name that fails is reported once and not again on each update
    // until a field changes.
    loadedClip_ = clip;
    loadedController_ = controller;
    problem_.clear();
    controller_.reset();
    std::string where = gameObject() ? gameObject()->Path() : std::string("?");
    try {
        if (!clip.empty() && !controller.empty()) {
            problem_ = "an Animator names either a clip or a controller, not both";
        } else if (!controller.empty()) {
            controller_ = AnimationLibrary::Controller(controller);
        } else if (!clip.empty()) {
            controller_ = std::make_shared<const AnimatorController>(
                AnimatorController::Single(AnimationLibrary::Clip(clip), loop));
        }
    } catch (const ContentError& e) {
        problem_ = e.what();
    }
    if (!problem_.empty()) {
        Log::Error("Animator on '" + where + "': " + problem_);
        controller_.reset();
    }
    if (controller_) params_ = controller_->parameters;
    if (reload) Enter(controller_ ? controller_->FindState(controller_->defaultState) : nullptr, true);
}

// Parameters are not reset here, so a SetBool made before Awake keeps its value.
void Animator::Awake() {
    EnsureLoaded();
    if (controller_) Enter(controller_->FindState(controller_->defaultState), true);
}

// Parameters keep their values across disabling; only the state and its time start over.
void Animator::OnEnable() {
    EnsureLoaded();
    // Starts over: the default state, or the clip last played by name when there are no states.
    Enter(controller_ ? controller_->FindState(controller_->defaultState) : current_, true);
}

const AnimState* Animator::Current() const { return current_; }

// Having nothing to play counts as finished, and a looping state does not finish. A one-shot clip
// of length 0 is finished as soon as it is entered.
bool Animator::finished() const {
    const AnimState* s = Current();
    if (!s || !s->clip) return true;
    return !s->loop && time_ >= s->clip->length;
}

// Finds the object a curve drives, caching it per path. Curves with the same path share one
// binding and therefore one rest pose. Callers resolve before they write, so the rest pose is read
// before this animator changes the target. If the cached target is gone the path is searched
// again, but the first rest pose stays.
GameObject* Animator::Resolve(const AnimCurve& curve) {
    Binding& b = bindings_[curve.path];
    if (GameObject* o = b.target.get()) return o;
    GameObject* self = gameObject();
    if (!self) return nullptr;
    GameObject* o = curve.path.empty() ? self : self->Find(curve.path);
    if (!o) {
        // A missing child is looked for again on later calls, yet reported once per path.
        if (!b.warned) {
            b.warned = true;
            Log::Warn("Animator on '" + self->Path() + "': no child '" + curve.path + "' to animate");
        }
        return nullptr;
    }
    if (!b.resolved) {
        // The first time a target is seen, its pose is the rest pose.
        b.resolved = true;
        b.position = o->localPosition();
        b.rotation = o->localRotation();
        b.scale = o->localScale();
        if (Color* tint = TintOf(o)) b.color = *tint;
    }
    b.target = ObjectRef(o);
    return o;
}

// Counts every entry, even into the same state, so a restart from an event handler is noticed too.
// `fresh` makes the next Advance show time 0 instead of stepping past it.
void Animator::Enter(const AnimState* state, bool fresh) {
    ++entered_;
    current_ = state;
    state_ = state ? state->name : "";
    time_ = 0;
    fresh_ = fresh;
}

// Looks for the name among the controller's states, then among clips played by name earlier, then
// in the library. Playing the current state restarts it. Returns false, with the current state
// untouched, when no clip loads.
bool Animator::Play(const std::string& stateName) {
    EnsureLoaded();
    const AnimState* s = controller_ ? controller_->FindState(stateName) : nullptr;
    if (!s)
        for (auto& extra : extraStates_)
            if (extra->name == stateName) s = extra.get();
    if (!s) {
        std::string where = gameObject() ? gameObject()->Path() : std::string("?");
        try {
            auto clipData = AnimationLibrary::Clip(stateName);
            // Held by pointer so that current_ stays valid when extraStates_ grows.
            auto extra = std::make_unique<AnimState>();
            extra->name = stateName;
            extra->clip = clipData;
            extra->loop = clipData->loop;
            s = extra.get();
            extraStates_.push_back(std::move(extra));
        } catch (const ContentError& e) {
            Log::Warn("Animator on '" + where + "': cannot play '" + stateName + "': no such state (" +
                      e.what() + ")");
            return false;
        }
    }
    // Read before Enter overwrites current_.
    const AnimState* previous = current_;
    Enter(s, true);
    // Properties the old state animated and the new one leaves alone go back to their rest pose.
    if (previous && previous->clip && s->clip) {
        for (const AnimCurve& old : previous->clip->curves) {
            bool kept = std::any_of(s->clip->curves.begin(), s->clip->curves.end(),
                                    [&](const AnimCurve& c) { return AnimatesSame(c, old); });
            if (kept) continue;
            GameObject* o = Resolve(old);
            if (!o) continue;
            // Resolve has just filled this binding, so its rest pose is valid.
            const Binding& b = bindings_[old.path];
            switch (old.property) {
                case AnimProperty::Position:
                case AnimProperty::PositionX:
                case AnimProperty::PositionY: o->SetLocalPosition(b.position); break;
                case AnimProperty::Rotation: o->SetLocalRotation(b.rotation); break;
                case AnimProperty::Scale:
                case AnimProperty::ScaleX:
                case AnimProperty::ScaleY: o->SetLocalScale(b.scale); break;
                case AnimProperty::Color:
                case AnimProperty::Alpha:
                    if (Color* tint = TintOf(o)) *tint = b.color;
                    break;
                case AnimProperty::Sprite:
                case AnimProperty::Active: break;  // pictures and activation stay as last set
            }
        }
    }
    return true;
}

// Restores the starting parameters and writes the first frame at once rather than on the next
// update. Events at time 0 are left to the next Advance, since the state is still fresh.
void Animator::Reset() {
    EnsureLoaded();
    if (controller_) {
        params_ = controller_->parameters;
        Enter(controller_->FindState(controller_->defaultState), true);
    } else {
        Enter(current_, true);  // a clip played by name goes back to its own first frame
    }
    ApplyPose(0);
}

// An unknown name is stored anyway. That makes later calls with it pass the check, so the warning
// is not repeated while params_ lives.
void Animator::SetBool(const std::string& name, bool value) {
    EnsureLoaded();
    if (controller_ && !controller_->parameters.count(name) && !params_.count(name))
        Log::Warn("Animator on '" + (gameObject() ? gameObject()->Path() : std::string("?")) +
                  "': no parameter '" + name + "'");
    params_[name] = value;
}

// An unknown parameter reads as false.
bool Animator::GetBool(const std::string& name) const {
    auto it = params_.find(name);
    return it != params_.end() && it->second;
}

// Takes at most one transition per call, the first in list order that applies. Parameters are not
// consumed: a true value stays true until SetBool changes it.
void Animator::TakeTransitions() {
    if (!controller_) return;
    for (const AnimTransition& t : controller_->transitions) {
        if (t.from != "*" && t.from != state_) continue;
        if (t.parameter.empty()) {
            if (!finished()) continue;
        } else {
            // Without this, a "*" transition whose parameter stays set would restart its own
            // target on every update. Transitions without a parameter may name their own state,
            // which replays it.
            if (t.to == state_) continue;
            auto it = params_.find(t.parameter);
            if (it == params_.end() || it->second != t.value) continue;
        }
        Play(t.to);
        return;
    }
}

void Animator::LateUpdate() {
    float dt = unscaledTime ? Time::unscaledDeltaTime : Time::deltaTime;
    Advance(dt * speed);
}

// One step of playback. Negative `seconds` count as 0, while the state's own speed may be negative
// and run the clip backwards. With Animator speed 2, state speed 0.5 and a frame of 0.1 s, the
// clip moves 0.1 s.
void Animator::Advance(float seconds) {
    EnsureLoaded();
    TakeTransitions();
    const AnimState* s = Current();
    if (!s || !s->clip) return;
    unsigned entry = entered_;
    double from = time_;
    // A fresh state includes its start in the event window, so an event at time 0 fires. Later
    // windows leave their start out, since the previous one ended there.
    bool includeFrom = fresh_;
    if (fresh_) {
        // The first update of a state shows its first frame.
        fresh_ = false;
    } else {
        time_ += std::max(0.0f, seconds) * s->speed;
    }
    double length = s->clip->length;
    // A one-shot clip stops at its length, which finished() tests. A looping clip's time keeps
    // growing, so FireEvents can tell how many passes went by.
    if (!s->loop) time_ = std::min(time_, std::max(length, 0.0));
    // The pose goes first, so event handlers see the frame their event belongs to.
    ApplyPose(time_);
    FireEvents(from, time_, includeFrom);
    // Beyond this point time_ would belong to the new state, and `s` may already be released.
    if (entry != entered_) return;  // an event switched the state
    if (!s->loop && time_ >= length) TakeTransitions();  // leave a finished state at once
}

// Fires the events in the window after `from` up to and including `to`. Time running backwards
// fires none.
void Animator::FireEvents(double from, double to, bool includeFrom) {
    const AnimState* s = Current();
    if (!s || !s->clip || s->clip->events.empty()) return;
    if (to < from || (to == from && !includeFrom)) return;
    const AnimationClip& c = *s->clip;
    unsigned entry = entered_;
    GameObject* self = gameObject();
    // Offers the event to every other component of the object, not just the first that has the
    // method. A method nobody takes is warned about once per name.
    auto fire = [&](const AnimEvent& ev) {
        bool received = false;
        // Copy the list: a handler may add components.
        std::vector<Component*> comps;
        for (auto& comp : self->components()) comps.push_back(comp.get());
        for (Component* comp : comps)
            if (comp != this && comp->CallMethod(ev.method)) received = true;
        if (!received &&
            std::find(warnedEvents_.begin(), warnedEvents_.end(), ev.method) == warnedEvents_.end()) {
            warnedEvents_.push_back(ev.method);
            Log::Warn("Animator on '" + self->Path() + "': no script has a method '" + ev.method +
                      "' for the event of clip '" + c.name + "'");
        }
    };
    auto inWindow = [&](double t) { return (t > from || (includeFrom && t >= from)) && t <= to; };
    // A single pass is enough here, and a length of 0 must not reach the divisions below.
    if (!s->loop || c.length <= 0) {
        for (const AnimEvent& ev : c.events) {
            if (!inWindow(ev.time)) continue;
            fire(ev);
            // A handler switched or restarted the state, so the remaining events are dropped and
            // the clip, possibly released, is not read again.
            if (entry != entered_) return;
        }
        return;
    }
    // Example: length 2, from 1.5, to 4.25 gives passes 0 to 2. An event at 0.5 falls at 0.5, 2.5
    // and 4.5, and only 2.5 lies in the window.
    double len = c.length;
    long firstPass = static_cast<long>(std::floor(from / len));
    long lastPass = static_cast<long>(std::floor(to / len));
    // A huge step drops its oldest passes: from pass 0 to pass 100, firing starts at pass 36.
    firstPass = std::max(firstPass, lastPass - kMaxPasses);
    for (long pass = firstPass; pass <= lastPass; ++pass) {
        for (const AnimEvent& ev : c.events) {
            double t = pass * len + ev.time;
            if (!inWindow(t)) continue;
            fire(ev);
            if (entry != entered_) return;
        }
    }
}

// Writes the pose at `time` without moving the clock or firing events. Curves apply in list order,
// so a later one wins where two drive the same value.
void Animator::ApplyPose(double time) {
    const AnimState* s = Current();
    if (!s || !s->clip) return;
    const AnimationClip& c = *s->clip;
    float t = static_cast<float>(time);
    if (s->loop && c.length > 0) {
        // Wrapped in double before narrowing, which keeps precision after long play. With length
        // 2, 4.5 becomes 0.5, and -0.5 becomes 1.5 through the next line.
        t = static_cast<float>(std::fmod(time, static_cast<double>(c.length)));
        if (t < 0) t += c.length;
    } else {
        t = std::min(t, c.length);
    }
    for (const AnimCurve& curve : c.curves) {
        GameObject* o = Resolve(curve);
        if (!o) continue;
        const Binding& rest = bindings_[curve.path];
        AnimKey k = curve.Sample(t);
        bool rel = c.relative;
        switch (curve.property) {
            case AnimProperty::Position: {
                // Starts from the current position so that z survives a key of two numbers. With
                // rest x 10 and key 3, a relative clip gives 13 and an absolute one 3. The
                // single-axis cases below keep the other axes the same way.
                Vec3 p = o->localPosition();
                Vec3 base = rel ? rest.position : Vec3{0, 0, 0};
                p.x = (rel ? base.x : 0) + k.v[0];
                p.y = (rel ? base.y : 0) + k.v[1];
                if (k.size == 3) p.z = (rel ? base.z : 0) + k.v[2];
                o->SetLocalPosition(p);
                break;
            }
            case AnimProperty::PositionX: {
                Vec3 p = o->localPosition();
                p.x = (rel ? rest.position.x : 0) + k.v[0];
                o->SetLocalPosition(p);
                break;
            }
            case AnimProperty::PositionY: {
                Vec3 p = o->localPosition();
                p.y = (rel ? rest.position.y : 0) + k.v[0];
                o->SetLocalPosition(p);
                break;
            }
            case AnimProperty::Rotation:
                o->SetLocalRotation((rel ? rest.rotation : 0) + k.v[0]);
                break;
            case AnimProperty::Scale: {
                // Relative scale multiplies: rest 2 and key 1.5 give 3. Otherwise the key is the
                // scale itself.
                Vec3 sc = o->localScale();
                sc.x = (rel ? rest.scale.x : 1) * k.v[0];
                sc.y = (rel ? rest.scale.y : 1) * k.v[1];
                if (k.size == 3) sc.z = (rel ? rest.scale.z : 1) * k.v[2];
                o->SetLocalScale(sc);
                break;
            }
            case AnimProperty::ScaleX: {
                Vec3 sc = o->localScale();
                sc.x = (rel ? rest.scale.x : 1) * k.v[0];
                o->SetLocalScale(sc);
                break;
            }
            case AnimProperty::ScaleY: {
                Vec3 sc = o->localScale();
                sc.y = (rel ? rest.scale.y : 1) * k.v[0];
                o->SetLocalScale(sc);
                break;
            }
            case AnimProperty::Color:
                if (Color* tint = TintOf(o)) {
                    Color v{k.v[0], k.v[1], k.v[2], k.v[3]};
                    if (rel) v = {rest.color.r * v.r, rest.color.g * v.g, rest.color.b * v.b, rest.color.a * v.a};
                    *tint = v;
                }
                break;
            case AnimProperty::Alpha:
                // Leaves the colour channels alone, so a Color curve earlier in the list can
                // supply them.
                if (Color* tint = TintOf(o)) tint->a = (rel ? rest.color.a : 1) * k.v[0];
                break;
            case AnimProperty::Sprite:
                SetSpriteOf(o, k.sprite);
                break;
            case AnimProperty::Active: {
                // Any non-zero number means on. SetActive is called only when the flag really
                // changes, not on each frame.
                bool on = k.v[0] != 0;
                if (o->activeSelf() != on) o->SetActive(on);
                break;
            }
        }
    }
}

RT_REGISTER(Animator);

}  // namespace rt
