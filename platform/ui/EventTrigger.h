#pragma once
// Pointer events on an element turned into lists of callbacks: each entry names the event it
// answers (its id) and holds the callbacks. Entries are shared so a caller can remove the one it
// added. The trigger's object needs a ray-cast target (an image) to be hit. Main thread only.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/PointerEventData.h"

#include <memory>
#include <vector>

namespace plat::ui {

enum class EventTriggerType {
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    Drop = 6,
    Scroll = 7,
};

struct EventTriggerEntry {
    EventTriggerType eventID = EventTriggerType::PointerClick;
    Event<PointerEventData&> callback;
};

class EventTrigger final : public Component,
                           public IPointerDownHandler,
                           public IPointerUpHandler,
                           public IPointerClickHandler,
                           public IScrollHandler {
public:
    std::vector<std::shared_ptr<EventTriggerEntry>> triggers;

    void onPointerDown(PointerEventData& e) override { fire(EventTriggerType::PointerDown, e); }
    void onPointerUp(PointerEventData& e) override { fire(EventTriggerType::PointerUp, e); }
    void onPointerClick(PointerEventData& e) override { fire(EventTriggerType::PointerClick, e); }
    void onScroll(PointerEventData& e) override { fire(EventTriggerType::Scroll, e); }

    // Runs the callbacks of every entry of that id, in list order (a copy: callbacks may change it).
    void fire(EventTriggerType id, PointerEventData& e) {
        auto list = triggers;
        for (auto& entry : list)
            if (entry && entry->eventID == id) entry->callback.invoke(e);
    }
};

} // namespace plat::ui
