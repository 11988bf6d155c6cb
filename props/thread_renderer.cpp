#include "props/thread_renderer.h"

#include "engine/platform/log.h"

using namespace rt;

void ThreadRenderer::Bind(FieldBinder& b) { b.Field("arrayOfThreadPoints", arrayOfThreadPoints); }

void ThreadRenderer::Start() {
    myThreadRenderer = gameObject()->GetComponent<LineRenderer>();
    length = static_cast<int>(arrayOfThreadPoints.size());
    if (!myThreadRenderer) {
        Log::Warn("ThreadRenderer on '" + gameObject()->name + "': no LineRenderer to draw with");
        return;
    }
    myThreadRenderer->SetPositionCount(length);
}

void ThreadRenderer::Update() {
    if (!myThreadRenderer) return;
    // The points are drawn where they are; a point object that has gone keeps its last place.
    for (int i = 0; i < length && i < myThreadRenderer->positionCount(); ++i)
        if (GameObject* p = arrayOfThreadPoints[static_cast<size_t>(i)].get())
            myThreadRenderer->SetPosition(i, p->position());
}

RT_REGISTER(ThreadRenderer);
