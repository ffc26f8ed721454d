/*
 * Fetches a versioned message, picks the text for the player's language and opens the window if
 * that version was not handled before. InitMe starts GetMessage, which ends quietly on a failed
 * request, an unusable record or a version already stored. Parse turns the JSON body into a
 * record, and LanguageName turns the numeric code into the key for its language map.
 */
#include "services/message_from_dev_window.h"

#include <nlohmann/json.hpp>

#include "frame/game_settings.h"
#include "platform/http.h"

namespace pizzeria {

std::optional<MessageFromDev> MessageFromDev::Parse(const std::string& body) {
    // With exceptions switched off, a malformed body gives a discarded value, which is not an
    // object and so ends as nullopt.
    const auto j = nlohmann::json::parse(body, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    auto version = j.find("Version");
    auto message = j.find("message");
    if (version == j.end() || !version->is_number_integer() || message == j.end() || !message->is_object())
        return std::nullopt;
    MessageFromDev m;
    m.Version = version->get<int>();
    // A translation that is not a string is left out alone; the others stay usable.
    for (auto& [lang, text] : message->items())
        if (text.is_string()) m.message[lang] = text.get<std::string>();
    return m;
}

std::string MessageFromDevWindow::LanguageName(int pLang) {
    // The position in the table is the language code, so the order must stay: 14 gives French and
    // 42 Hindi. Negative codes and those from 44 up give "Unknown".
    static const char* const kNames[] = {
        "Afrikaans", "Arabic",    "Basque",     "Belarusian",        "Bulgarian",          "Catalan",   "Chinese",
        "Czech",     "Danish",    "Dutch",      "English",           "Estonian",           "Faroese",   "Finnish",
        "French",    "German",    "Greek",      "Hebrew",            "Hungarian",          "Icelandic", "Indonesian",
        "Italian",   "Japanese",  "Korean",     "Latvian",           "Lithuanian",         "Norwegian", "Polish",
        "Portuguese", "Romanian", "Russian",    "SerboCroatian",     "Slovak",             "Slovenian", "Spanish",
        "Swedish",   "Thai",      "Turkish",    "Ukrainian",         "Vietnamese",         "ChineseSimplified",
        "ChineseTraditional", "Hindi", "Unknown"};
    constexpr int kCount = int(sizeof kNames / sizeof kNames[0]);
    return pLang >= 0 && pLang < kCount ? kNames[pLang] : "Unknown";
}

void MessageFromDevWindow::InitMe(int pLang) { StartCoroutine(GetMessage(pLang)); }

Sequence MessageFromDevWindow::GetMessage(int pLang) {
    auto request = HttpClient::Current().Get(GameSettings::configurationHost + "/RemoteConfig/Tovarro/androidMessage");
    co_await WaitFor(request);
    if (!request->succeeded) co_return;
    auto record = MessageFromDev::Parse(request->body);
    if (!record) co_return;
    if (PlayerPrefs::GetInt("Version", -1) == record->Version) co_return;
    // The version is stored before a text is chosen, so a message with no text for this player is
    // not tried again either.
    PlayerPrefs::SetInt("Version", record->Version);
    PlayerPrefs::Save();
    auto text = record->message.find(LanguageName(pLang));
    // A language missing from the record falls back to English; without that too, the window stays
    // shut.
    if (text == record->message.end()) text = record->message.find("English");
    if (text == record->message.end()) co_return;
    pizzeria::SetText(messText.get(), text->second);
    if (!text->second.empty()) {
        Animator* a = anim ? anim.get() : gameObject().GetComponent<Animator>();
        if (a) a->SetTrigger("Open");
    }
}

}  // namespace pizzeria
