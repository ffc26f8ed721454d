/*
 * Measures play time without pauses and lost focus, and posts it in minutes to a web form. Hold
 * keeps the clock's account of held time, SendTTPData decides whether a report is due, and SendTTP
 * posts it and restarts the measured span.
 */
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
    if (Instance.get() == this) startTime = float(PlayClock());
}

// At 300 s, with 40 s held earlier and a hold open since 280, the result is 300 - 40 - 20 = 240.
double DataSender::PlayClock() const {
    const double now = Time::timeAsDouble();
    return now - heldTotal_ - (holds_ ? now - heldSince_ : 0);
}

// Each reason is a bit, and overlapping holds count once: paused from 100 to 130 and unfocused
// from 110 to 150 adds 50 s, not 70.
void DataSender::Hold(unsigned reason, bool on) {
    const unsigned before = holds_;
    holds_ = on ? holds_ | reason : holds_ & ~reason;
    if (!before && holds_) heldSince_ = Time::timeAsDouble();
    if (before && !holds_) heldTotal_ += Time::timeAsDouble() - heldSince_;
}

void DataSender::HoldForPause(bool paused) { Hold(kPaused, paused); }

void DataSender::OnApplicationFocus(bool hasFocus) {
    if (Instance.get() == this) Hold(kUnfocused, !hasFocus);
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
    // Spans under 120 s are not reported, and a request under way blocks another.
    if (float(PlayClock()) - startTime < 120 || isSending) return;
    isSending = true;
    if (PlayerPrefs::GetString("TTPID", "").empty()) {
        PlayerPrefs::SetString("TTPID", Random::NewUuid());
        PlayerPrefs::Save();
    }
    StartCoroutine(SendTTP());
}

Sequence DataSender::SendTTP() {
    const float minutes = (float(PlayClock()) - startTime) / 60.0f;
    const std::string text = FormatMinutes(minutes);
    // The running total grows before the post, so it does not depend on the answer.
    PlayerPrefs::SetFloat("TotalTTP", PlayerPrefs::GetFloat("TotalTTP", 0) + minutes);
    PlayerPrefs::Save();
    auto request = HttpClient::Current().PostForm(timeToPlayFormLink, {{TIME_TO_PLAY_ENTRY, text},
                                                                       {ID_TIME_TO_PLAY_ENTRY, PlayerPrefs::GetString("TTPID")},
                                                                       {PLATFORM_ENTRY, GameSettings::Platform},
                                                                       {LANG_ENTRY, systemLanguage}});
    co_await WaitFor(request);
    isSending = false;
    startTime = float(PlayClock());
}

}  // namespace pizzeria
