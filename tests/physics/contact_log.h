/*
 * Keeps each enter, trigger and exit event twice at the same index, as "kind name" text and as the
 * contact itself, while stays are only counted, with the last partner's name.
 */
#pragma once
// A test script that writes down every contact event its object receives.
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

class ContactLog : public rt::Component {
    RT_COMPONENT(ContactLog)
public:
    std::vector<std::string> events;
    std::vector<rt::Contact> contacts;
    int stays = 0;

    void OnCollisionEnter(const rt::Contact& c) override { Add("enter", c); }
    void OnCollisionStay(const rt::Contact& c) override {
        ++stays;
        lastStayOther = c.other.get() ? c.other->name : "?";
    }
    void OnTriggerEnter(const rt::Contact& c) override { Add("trigger", c); }
    void OnTriggerExit(const rt::Contact& c) override { Add("exit", c); }

    std::vector<std::string> Only(const std::string& kind) const {
        // The space belongs to the match: "enter Ball" gives "Ball" for the kind "enter", in order
        // of arrival.
        std::vector<std::string> out;
        for (auto& e : events)
            if (e.rfind(kind + " ", 0) == 0) out.push_back(e.substr(kind.size() + 1));
        return out;
    }
    std::string lastStayOther;

private:
    void Add(const char* kind, const rt::Contact& c) {
        // A contact whose other object is null is logged as "?".
        events.push_back(std::string(kind) + " " + (c.other.get() ? c.other->name : "?"));
        contacts.push_back(c);
    }
};
