/*
 * Ties a component to the shared scheduler and lets content call its methods by name. Timers and
 * routines are filed with the scheduler under the component's own address. Calls by name go
 * through a table that the first lookup fills by running Bind with a collector, and a delayed call
 * by name ends in the same lookup. Separately, a registry maps type names to factories.
 */
#include "engine/scene/component.h"

#include <unordered_map>

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/time/scheduler.h"

namespace rt {

// The scheduler knows this component by its address, so it must be told before that address goes
// stale.
Component::~Component() { Scheduler::ForgetOwner(this); }

ObjectRef Component::object() const { return ObjectRef(owner_); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // Set before the world is told, so that isActiveAndEnabled already gives the new answer.
    enabled_ = enabled;
    World::ComponentEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->activeInHierarchy() && !owner_->destroyed();
}

void Component::StartRoutine(Routine routine) { Scheduler::Start(this, std::move(routine)); }
void Component::StopAllRoutines() { Scheduler::StopAll(this); }

void Component::Invoke(const std::string& method, float seconds) {
    // The name is looked up when the delay ends, not now; an unknown one then does nothing, as the
    // result is dropped.
    Scheduler::Invoke(this, method, seconds, [this, method] { CallMethod(method); });
}

void Component::Invoke(const std::string& name, float seconds, std::function<void()> fn) {
    Scheduler::Invoke(this, name, seconds, std::move(fn));
}

void Component::CancelInvoke(const std::string& name) { Scheduler::CancelInvoke(this, name); }

bool Component::IsInvoking(const std::string& name) const {
    return Scheduler::IsInvoking(this, name);
}

namespace {
// Collects the methods a component binds; ignores its fields.
template <class Table>
class MethodCollector : public NullFieldBinder {
public:
    explicit MethodCollector(Table& out) : out_(out) {}
    void Method(const char* name, std::function<void()> fn) override { out_[name].plain = fn; }
    void Method(const char* name, std::function<void(ObjectRef)> fn) override { out_[name].withObject = fn; }
    void Method(const char* name, std::function<void(int)> fn) override { out_[name].withNumber = fn; }
    // Without this override the base would pass the method on as a plain integer one and the scene
    // mark would be lost.
    void SceneMethod(const char* name, std::function<void(int)> fn) override {
        out_[name].withNumber = fn;
        out_[name].sceneNumber = true;
    }

private:
    Table& out_;
};
}  // namespace

// Runs Bind once and keeps the result. A first lookup from a base constructor would leave out the
// subclass's methods for good, since Bind is virtual.
void Component::BuildMethodTable() {
    if (methods_) return;
    methods_ = std::make_unique<std::unordered_map<std::string, Method>>();
    MethodCollector<std::unordered_map<std::string, Method>> collector(*methods_);
    Bind(collector);
}

bool Component::HasMethod(const std::string& name) {
    BuildMethodTable();
    return methods_->count(name) > 0;
}

Component::MethodArg Component::ArgumentOf(const std::string& name) {
    BuildMethodTable();
    auto it = methods_->find(name);
    // A number form wins over an object form, the same order as in CallMethod. An unknown name
    // also gives None.
    if (it == methods_->end() || !it->second.withNumber)
        return it != methods_->end() && it->second.withObject ? MethodArg::Object : MethodArg::None;
    return it->second.sceneNumber ? MethodArg::Scene : MethodArg::Integer;
}

bool Component::CallMethod(const std::string& name, ObjectRef arg, int number) {
    BuildMethodTable();
    auto it = methods_->find(name);
    if (it == methods_->end()) return false;
    if (it->second.withNumber)
        it->second.withNumber(number);
    else if (it->second.withObject)
        it->second.withObject(arg);
    else if (it->second.plain)
        it->second.plain();
    return true;
}

namespace {
// Registrars run during static initialisation, in no fixed order across source files, so the map
// is made on first use.
std::unordered_map<std::string, ComponentRegistry::Factory>& Factories() {
    static std::unordered_map<std::string, ComponentRegistry::Factory> factories;
    return factories;
}
}  // namespace

void ComponentRegistry::Register(const std::string& name, Factory factory) {
    Factories()[name] = std::move(factory);
}

std::unique_ptr<Component> ComponentRegistry::Create(const std::string& name) {
    auto it = Factories().find(name);
    return it == Factories().end() ? nullptr : it->second();
}

bool ComponentRegistry::Has(const std::string& name) { return Factories().count(name) > 0; }

}  // namespace rt
