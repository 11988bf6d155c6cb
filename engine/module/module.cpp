/*
 * Collects the engine modules as their registrar objects are constructed and hands out a copy
 * sorted by start order, next to the one shared set of frame hooks.
 */
#include "engine/module/module.h"

#include <algorithm>
#include <stdexcept>

namespace rt {

namespace {
// A function-local static is made on first use, so registrars in different .cpp files can run in
// whatever order static initialisation takes.
std::vector<EngineModule>& Registered() {
    static std::vector<EngineModule> modules;
    return modules;
}
}  // namespace

EngineHooks& EngineHooks::Get() {
    static EngineHooks hooks;
    return hooks;
}

EngineModuleRegistrar::EngineModuleRegistrar(EngineModule m) { Registered().push_back(m); }

std::vector<EngineModule> EngineModules::InStartOrder() { return InStartOrder(Registered()); }

std::vector<EngineModule> EngineModules::InStartOrder(std::vector<EngineModule> modules) {
    std::sort(modules.begin(), modules.end(),
              [](const EngineModule& a, const EngineModule& b) { return a.order < b.order; });
    // Sorting has made equal numbers neighbours, so comparing each module with the one before it
    // finds a clash.
    for (size_t i = 1; i < modules.size(); ++i)
        if (modules[i].order == modules[i - 1].order)
            throw std::logic_error(std::string("engine modules '") + modules[i - 1].name + "' and '" +
                                   modules[i].name + "' share the start order " +
                                   std::to_string(modules[i].order));
    return modules;
}

}  // namespace rt
