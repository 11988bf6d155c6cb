/*
 * Sets up a thread on each activation and then pulls its last point after a target. OnEnable
 * leaves that point in endPoint, and Update works from it alone.
 */
#include "props/attacher_objects.h"

#include "engine/platform/log.h"
#include "engine/scene/world.h"

using namespace rt;

void AttacherObjects::Bind(FieldBinder& b) {
    b.Field("startingStaticPoint", startingStaticPoint);
    b.Field("endingMovingPoint", endingMovingPoint);
    b.Field("ThreadTemplate", ThreadTemplate);
    b.Field("threadColor", threadColor);
    b.Field("threadWidth", threadWidth);
}

void AttacherObjects::OnEnable() {
    GameObject* tmpl = ThreadTemplate.get();
    if (!tmpl) {
        Log::Warn("AttacherObjects on '" + gameObject()->name + "': no ThreadTemplate");
        return;
    }
    GameObject* copy = World::Instantiate(tmpl, nullptr);
    copy->SetActive(true);
    auto* thread = copy->GetComponent<ThreadRenderer>();
    threadUsing = Ref<ThreadRenderer>(copy);
    // Cleared before the checks below, so a copy without a ThreadRenderer or points does not leave
    // Update moving an earlier copy's end.
    endPoint.Reset();
    if (!thread) {
        Log::Warn("AttacherObjects on '" + gameObject()->name + "': ThreadTemplate '" + tmpl->name +
                  "' has no ThreadRenderer");
        return;
    }
    // One colour along the whole line, fully opaque.
    if (auto* line = copy->GetComponent<LineRenderer>()) {
        Color c = threadColor;
        c.a = 1;
        line->startColor = line->endColor = c;
        line->startWidth = line->endWidth = threadWidth;
    }
    auto& points = thread->arrayOfThreadPoints;
    if (points.empty()) return;
    // Placed once per activation, so later movement of startingStaticPoint is not followed.
    if (GameObject* first = points.front().get())
        if (GameObject* start = startingStaticPoint.get()) first->SetPosition(start->position());
    // With a single point, first and last are the same object, and Update carries it to the
    // target.
    endPoint = points.back();
}

void AttacherObjects::Update() {
    GameObject* e = endPoint.get();
    GameObject* target = endingMovingPoint.get();
    if (e && target) e->SetPosition(target->position());
}

RT_REGISTER(AttacherObjects);
