/*
 * Edits the focused text entry through its SetText and does nothing when no entry has the focus.
 */
#include "scenes/field_focus.h"

#include "toolkit/input_field.h"

namespace pizzeria {

void FieldFocus::Type(const std::string& utf8) {
    FieldFocus* f = Focused();
    if (!f || !f->field || utf8.empty()) return;
    InputField& in = *f->field;
    // The limit counts bytes: at 9 of 10, a two-byte letter is refused whole.
    if (in.characterLimit > 0 && int(in.text.size() + utf8.size()) > in.characterLimit) return;
    in.SetText(in.text + utf8);
}

void FieldFocus::Erase() {
    FieldFocus* f = Focused();
    if (!f || !f->field || f->field->text.empty()) return;
    std::string t = f->field->text;
    size_t end = t.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(t[end]) & 0xC0) == 0x80) --end;  // continuation bytes
    t.erase(end);
    f->field->SetText(t);
}

void FieldFocus::Replace(const std::string& utf8) {
    FieldFocus* f = Focused();
    if (!f || !f->field || f->field->text == utf8) return;
    std::string t = utf8;
    if (const int limit = f->field->characterLimit; limit > 0 && int(t.size()) > limit) {
        // With a limit of 4, "abcé" has 5 bytes and the cut would fall inside the é, so it moves
        // back to 3 and leaves "abc".
        size_t end = size_t(limit);
        while (end > 0 && (static_cast<unsigned char>(t[end]) & 0xC0) == 0x80) --end;  // not inside a character
        t.erase(end);
    }
    f->field->SetText(t);
}

void FieldFocus::Submit() {
    FieldFocus* f = Focused();
    if (f && f->field) f->field->onSubmit.Invoke();
}

}  // namespace pizzeria
