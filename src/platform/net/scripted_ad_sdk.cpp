/*
 * Records each ad request and queues answers as closures tagged with the listener's identity; Poll
 * then runs them in the order they were queued. The success and failure switches are read when the
 * request is made, not when the answer is delivered. The last show and load listeners are
 * remembered so that answers queued by hand reach them. Forget drops a listener's queued answers
 * and the remembered pointers to it.
 */
#include "platform/net/scripted_ad_sdk.h"

#include <algorithm>

namespace platform::net {
namespace {
// A listener object implements several listener roles; its identity is the whole object's address.
template <class T>
const void* Identity(T* listener) {
    // A dynamic_cast to void gives the address of the most derived object, so one object passed as
    // both load and show listener yields the same key.
    return dynamic_cast<const void*>(listener);
}
}  // namespace

void ScriptedAdSdk::Initialize(const std::string& id, bool test, IAdsInitializationListener* listener) {
    requests_.push_back({"initialize", ""});
    gameId = id;
    testMode = test;
    if (initializeSucceeds) {
        answers_.push_back({Identity(listener), [listener] { listener->OnInitializationComplete(); }});
    } else {
        answers_.push_back({Identity(listener), [listener] {
                                listener->OnInitializationFailed(AdsInitializationError::InternalError, "scripted");
                            }});
    }
}

void ScriptedAdSdk::Load(const std::string& placement, IAdsLoadListener* listener) {
    requests_.push_back({"load", placement});
    lastLoadListener_ = listener;
    if (loadSucceeds) {
        answers_.push_back({Identity(listener), [listener, placement] { listener->OnAdLoaded(placement); }});
    } else {
        FailLoad(placement);
    }
}

void ScriptedAdSdk::Show(const std::string& placement, IAdsShowListener* listener) {
    requests_.push_back({"show", placement});
    lastShowListener_ = listener;
    if (!autoAnswerShows) return;
    if (showFails) return FailShow(placement);
    // A show that ends normally queues two answers, start and then complete, for the same Poll; a
    // failing one queues the failure alone.
    answers_.push_back({Identity(listener), [listener, placement] { listener->OnAdShowStart(placement); }});
    CompleteShow(placement, showState);
}

void ScriptedAdSdk::CompleteShow(const std::string& placement, AdsShowCompletionState state) {
    auto* l = lastShowListener_;
    if (!l) return;
    answers_.push_back({Identity(l), [l, placement, state] { l->OnAdShowComplete(placement, state); }});
}

void ScriptedAdSdk::FailShow(const std::string& placement) {
    auto* l = lastShowListener_;
    if (!l) return;
    answers_.push_back({Identity(l), [l, placement] { l->OnAdShowFailure(placement, AdsShowError::NotReady, "scripted"); }});
}

void ScriptedAdSdk::FailLoad(const std::string& placement) {
    auto* l = lastLoadListener_;
    if (!l) return;
    answers_.push_back({Identity(l), [l, placement] { l->OnAdFailedToLoad(placement, AdsLoadError::NoFill, "scripted"); }});
}

void ScriptedAdSdk::Poll() {
    // Requests made from inside a callback queue into the emptied list and are answered at the
    // next Poll.
    auto now = std::move(answers_);
    answers_.clear();
    for (auto& a : now) a.call();
}

// Expects the address of the whole object, since that is what Identity stored.
void ScriptedAdSdk::Forget(const void* listener) {
    std::erase_if(answers_, [&](const Answer& a) { return a.listener == listener; });
    if (lastShowListener_ && Identity(lastShowListener_) == listener) lastShowListener_ = nullptr;
    if (lastLoadListener_ && Identity(lastLoadListener_) == listener) lastLoadListener_ = nullptr;
}

std::vector<std::string> ScriptedAdSdk::Shown() const {
    std::vector<std::string> out;
    for (auto& r : requests_)
        if (r.kind == "show") out.push_back(r.placement);
    return out;
}

}  // namespace platform::net
