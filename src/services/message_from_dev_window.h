#pragma once
#include <map>
#include <optional>
#include <string>

#include "frame/engine.h"
#include "menu/main_menu_ui_manager.h"

namespace pizzeria {

// The developer's message of the remote configuration, in several languages, with its version.
struct MessageFromDev {
    int Version = -1;
    std::map<std::string, std::string> message;  // language name -> text
    // Nothing when the body is not such a record.
    static std::optional<MessageFromDev> Parse(const std::string& body);
};

// The menu window with the developer's message, opened once per message version.
class MessageFromDevWindow : public Component, public IMessageFromDev {
public:
    Ref<Text> messText;  // weak: the answer may come after the menu was left
    Ref<Animator> anim;  // the window's own animator

    void InitMe(int pLang) override;  // the player's language code
    // The language name of a language code ("English" for 10).
    static std::string LanguageName(int pLang);

private:
    Sequence GetMessage(int pLang);
};

}  // namespace pizzeria
