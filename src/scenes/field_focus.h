#pragma once
#include <string>

#include "frame/engine.h"

namespace pizzeria {

class InputField;

// Gives its text entry the keyboard when tapped; the window's text input types into the focused one.
// Tapping another entry moves the focus; the entry's window closing drops it.
class FieldFocus : public Component {
public:
    InputField* field = nullptr;

    void OnPointerUp(const PointerEvent&) override { focused_ = this; }
    void OnDisable() override {
        if (focused_ == this) focused_ = nullptr;
    }
    bool focused() const { return focused_ == this; }

    static FieldFocus* Focused() { return focused_.get(); }
    static void Drop() { focused_ = nullptr; }
    // Adds typed text (UTF-8) at the end of the focused entry, within its character limit.
    static void Type(const std::string& utf8);
    // Removes the last character (a whole UTF-8 sequence) of the focused entry.
    static void Erase();
    // The focused entry's whole text at once (a page's own text box mirrors the entry), cut to its limit at a
    // character's edge.
    static void Replace(const std::string& utf8);
    // Enter: the focused entry's form is sent as its button would send it.
    static void Submit();

private:
    static inline Ref<FieldFocus> focused_;
};

}  // namespace pizzeria
