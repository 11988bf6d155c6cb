/*
 * Hands the action to the gate's question, or drops it with a warning when there is no gate.
 */
#include "shell/link_gate.h"

#include "engine/platform/log.h"

using namespace rt;

void LinkGate::Through(const Ref<LinkGate>& gate, std::function<void()> open) {
    LinkGate* g = gate.get();
    if (!g) {
        Log::Warn("LinkGate: no grown-ups' gate in this scene (grownUpGate); the link stays closed");
        return;
    }
    g->Ask(std::move(open));
}
