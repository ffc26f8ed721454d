#include "frame/awake_manager.h"

#include "frame/lifecycle.h"

namespace pizzeria {
namespace {
template <class I, class Call>
void RunPass(std::vector<GameObject*>& objs, const char* what, Call call) {
    const size_t count = objs.size();
    for (size_t i = 0; i < count; ++i) {
        I* target = objs[i] ? objs[i]->GetComponent<I>() : nullptr;
        if (!target) {
            // A scene configuration fault; skipping it keeps the rest of the scene coming up.
            Log::Error(std::string("bring-up entry ") + std::to_string(i) + " has no " + what + " component");
            continue;
        }
        call(*target);
    }
}
}  // namespace

void AwakeManager::Awake() {
    RunPass<IAwakable>(objs, "IAwakable", [](IAwakable& a) { a.MyAwake(); });
    Destroy(&gameObject());
}

void StartManager::Start() {
    RunPass<IStartable>(objs, "IStartable", [](IStartable& s) { s.MyStart(); });
    Destroy(&gameObject());
}

}  // namespace pizzeria
