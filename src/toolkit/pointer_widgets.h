#pragma once
#include "frame/engine.h"
#include "toolkit/event_list.h"

namespace pizzeria {

// Pointer events on an interface element turned into the event lists of the scene; nothing else happens.

class MagicPressButton : public Component {
public:
    EventList onPressEvent;
    void OnPointerDown(const PointerEvent&) override { onPressEvent.Invoke(); }
};

class MagicReleaseButton : public Component {
public:
    EventList onReleaseEvent;
    void OnPointerUp(const PointerEvent&) override { onReleaseEvent.Invoke(); }
};

class MagicDragButton : public Component {
public:
    EventList onDragEvent;
    void OnDrag(const PointerEvent&) override { onDragEvent.Invoke(); }
};

class MagicOverUI : public Component {
public:
    EventList onEnterEvent;
    void OnPointerEnter(const PointerEvent&) override { onEnterEvent.Invoke(); }
};

class MagicOutUI : public Component {
public:
    EventList onExitEvent;
    void OnPointerExit(const PointerEvent&) override { onExitEvent.Invoke(); }
};

}  // namespace pizzeria
