#pragma once
#include <string>

#include "frame/engine.h"
#include "toolkit/event_list.h"

namespace pizzeria {

// A one-line text entry of a form. The desktop layer types into the focused field; game code reads `text`.
class InputField : public Component {
public:
    enum class ContentType { Standard, Email, Password };

    std::string text;
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;  // 0: none
    Text* textComponent = nullptr;   // shows the entry (masked for passwords)
    Text* placeholder = nullptr;     // shown while the entry is empty
    EventList onValueChanged;
    EventList onSubmit;  // Enter in the entry: its form's button

    void SetTextWithoutNotify(const std::string& value) {
        text = characterLimit > 0 && int(value.size()) > characterLimit ? value.substr(0, size_t(characterLimit)) : value;
        Refresh();
    }
    void SetText(const std::string& value) {
        SetTextWithoutNotify(value);
        onValueChanged.Invoke();
    }
    void Refresh() {
        if (textComponent)
            textComponent->text = contentType == ContentType::Password ? std::string(Characters(text), '*') : text;
        if (placeholder) placeholder->gameObject().SetActive(text.empty());
    }
    void Start() override { Refresh(); }

    // UTF-8 characters, not bytes: a masked entry shows one star for each.
    static size_t Characters(const std::string& utf8) {
        size_t n = 0;
        for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
        return n;
    }
};

}  // namespace pizzeria
