/*
 * Records engine callbacks as "label.Event" lines in a journal shared by the whole process, so a
 * test can compare the order of calls across several objects. Bind ties the probe's fields and its
 * two callable methods to names, and both the hooks and those methods write to the same journal.
 * Lines stay from one test to the next until Clear is called.
 */
#pragma once
// A test script that records what the engine calls on it, in one shared journal.
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

struct Journal {
    // A function-local static is built on first use, and every source file that includes the
    // header gets the same vector.
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
    static void Add(const std::string& s) { Lines().push_back(s); }
    static void Clear() { Lines().clear(); }
};

class ProbeScript : public rt::Component {
    RT_COMPONENT(ProbeScript)
public:
    std::string label = "probe";
    int count = 0;
    float speed = 0;
    bool flag = false;
    rt::Vec3 point;
    rt::Color tint;
    std::vector<std::string> words;
    std::vector<int> numbers;
    rt::ObjectRef target;
    rt::ObjectRef home;  // by convention "Board/Slot" when left out
    std::vector<rt::ObjectRef> targets;
    std::vector<rt::MethodCall> onPoke;

    void Bind(rt::FieldBinder& b) override {
        b.Field("label", label);
        b.Field("count", count);
        b.Field("speed", speed);
        b.Field("flag", flag);
        b.Field("point", point);
        b.Field("tint", tint);
        b.Field("words", words);
        b.Field("numbers", numbers);
        b.Field("target", target);
        b.Field("home", home, "Board/Slot");
        b.Field("targets", targets);
        b.Field("onPoke", onPoke);
        // Captures this rather than a copy of label, so the line carries the label as it stands at
        // the call.
        b.Method("Poke", [this] { Journal::Add(label + ".Poke"); });
        // An empty reference is written as "none": label "a" gives "a.PokeWith(none)".
        b.Method("PokeWith", [this](rt::ObjectRef o) {
            Journal::Add(label + ".PokeWith(" + (o ? o->name : std::string("none")) + ")");
        });
    }
    void Awake() override { Journal::Add(label + ".Awake"); }
    void OnEnable() override { Journal::Add(label + ".OnEnable"); }
    void Start() override { Journal::Add(label + ".Start"); }
    void FixedUpdate() override {
        if (logFrames) Journal::Add(label + ".FixedUpdate");
    }
    void Update() override {
        if (logFrames) Journal::Add(label + ".Update");
    }
    void LateUpdate() override {
        if (logFrames) Journal::Add(label + ".LateUpdate");
    }
    void OnDisable() override { Journal::Add(label + ".OnDisable"); }
    void OnDestroy() override { Journal::Add(label + ".OnDestroy"); }
    rt::Color* TintColor() override { return &tint; }

    // Off by default, so per-frame lines don't bury the lifecycle ones; Bind leaves it out, so a
    // test sets it in code.
    bool logFrames = false;
};
