#pragma once
#include <string>

#include "frame/engine.h"
#include "toolkit/event_list.h"

namespace pizzeria {

class AlphaGroupFadeOut;
class InputField;

// The feedback window: posts the player's message to the feedback web form, thanks the player once it went
// through and grants a one-time reward for the first feedback of the device.
class FeedbackSender : public Component {
public:
    static inline std::string formLink;  // a setting
    static inline const std::string feedbackEntry = "entry.1785138206";
    static inline const std::string platformEntry = "entry.1650682159";
    static inline const std::string playerIDEntry = "entry.824427488";
    static inline const std::string playerMailEntry = "entry.email";  // posted only when the player filled it in
    Ref<InputField> feedbackField;
    Ref<InputField> playerMailField;
    Ref<Animator> anim;
    Ref<GameObject> sendingObj;
    Ref<Animator> thanksFeedbackAnim;
    Ref<AlphaGroupFadeOut> errorMessageObj;
    EventList feedbackReward;

    static inline const std::string kFailedText = "Could not send, please try again";

    void SendFeedback();

private:
    Sequence SendFeedbackCloud();
    bool sending_ = false;
};

}  // namespace pizzeria
