#include "services/data_sender.h"

#include <cmath>
#include <cstdio>

#include "frame/game_settings.h"
#include "platform/http.h"

namespace pizzeria {

void DataSender::Awake() {
    if (!ClaimInstance(Instance, this, true)) return;
    GameSeams::playTime = this;
}

void DataSender::Start() {
    if (Instance.get() == this) startTime = Time::time();
}

void DataSender::OnDestroy() {
    if (Instance.get() == this && GameSeams::playTime == this) GameSeams::playTime = nullptr;
}

std::string DataSender::FormatMinutes(float minutes) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", double(minutes));  // "C" numeric locale: always a full stop
    std::string s(text);
    for (char& c : s)
        if (c == ',') c = '.';
    return s;
}

void DataSender::SendTTPData() {
    if (Time::time() - startTime < 120 || isSending) return;
    isSending = true;
    if (PlayerPrefs::GetString("TTPID", "").empty()) {
        PlayerPrefs::SetString("TTPID", Random::NewUuid());
        PlayerPrefs::Save();
    }
    StartCoroutine(SendTTP());
}

Sequence DataSender::SendTTP() {
    const float minutes = (Time::time() - startTime) / 60.0f;
    const std::string text = FormatMinutes(minutes);
    PlayerPrefs::SetFloat("TotalTTP", PlayerPrefs::GetFloat("TotalTTP", 0) + minutes);
    PlayerPrefs::Save();
    auto request = HttpClient::Current().PostForm(timeToPlayFormLink, {{TIME_TO_PLAY_ENTRY, text},
                                                                       {ID_TIME_TO_PLAY_ENTRY, PlayerPrefs::GetString("TTPID")},
                                                                       {PLATFORM_ENTRY, GameSettings::Platform},
                                                                       {LANG_ENTRY, systemLanguage}});
    co_await WaitFor(request);
    isSending = false;
    startTime = Time::time();
}

}  // namespace pizzeria
