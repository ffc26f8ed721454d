/*
 * Checks the typed message, posts it as a web form from a coroutine, and then either closes the
 * window with thanks or leaves it open for another try. SendFeedback is the gate: it turns away a
 * blank message and a second send while one is under way, then starts SendFeedbackCloud, which
 * lowers that flag once the request is over. The player id and the reward mark are kept in
 * PlayerPrefs, so they outlast the window, which destroys its own object after a success.
 */
#include "services/feedback_sender.h"

#include "frame/game_settings.h"
#include "menu/text_translations.h"
#include "platform/http.h"
#include "toolkit/alpha_group_fade_out.h"
#include "toolkit/input_field.h"

namespace pizzeria {

void FeedbackSender::SendFeedback() {
    if (sending_) return;
    const std::string text = feedbackField ? feedbackField->text : std::string();
    if (text.find_first_not_of(' ') == std::string::npos) {
        if (errorMessageObj) errorMessageObj->SetText(LanguageTables::Text("field_empty", "The field is empty"));
        return;
    }
    SetShown(sendingObj.get(), true);
    sending_ = true;
    StartCoroutine(SendFeedbackCloud());
}

Sequence FeedbackSender::SendFeedbackCloud() {
    // The id is made at the first send and saved before the post, so later messages carry the same
    // one even if this post fails.
    if (PlayerPrefs::GetString("FeedbackID", "").empty()) {
        PlayerPrefs::SetString("FeedbackID", Random::NewUuid());
        PlayerPrefs::Save();
    }
    std::vector<FormField> fields = {
        {feedbackEntry, feedbackField ? feedbackField->text : std::string()},
        {platformEntry, GameSettings::Platform},
        {playerIDEntry, PlayerPrefs::GetString("FeedbackID")}};
    // The e-mail is optional: an empty or blank field adds nothing to the post.
    if (playerMailField && playerMailField->text.find_first_not_of(" \t\r\n") != std::string::npos)
        fields.push_back({playerMailEntry, playerMailField->text});
    auto request = HttpClient::Current().PostForm(formLink, fields);
    co_await WaitFor(request);
    sending_ = false;
    SetShown(sendingObj.get(), false);
    if (!request->succeeded) {
        // The message stays in the field, so the player can send it again.
        if (errorMessageObj) errorMessageObj->SetText(LanguageTables::Text("feedback_failed", kFailedText));
        co_return;
    }
    if (feedbackField) feedbackField->SetText("");
    if (playerMailField) playerMailField->SetText("");
    if (anim) anim->SetTrigger("Close");
    if (thanksFeedbackAnim) thanksFeedbackAnim->SetTrigger("Open");
    // The mark is set along with the first reward, so later messages are thanked but not rewarded
    // again.
    if (PlayerPrefs::GetInt("Feedback", 0) == 0) {
        feedbackReward.Invoke();
        PlayerPrefs::SetInt("Feedback", 1);
    }
    Destroy(&gameObject());
}

}  // namespace pizzeria
