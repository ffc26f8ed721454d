#pragma once
#include <functional>
#include <vector>

namespace pizzeria {

// A list of callbacks set up in the scene, called in order when its component's event happens.
class EventList {
public:
    void AddListener(std::function<void()> call) { calls_.push_back(std::move(call)); }
    void RemoveAllListeners() { calls_.clear(); }
    size_t size() const { return calls_.size(); }
    void Invoke() const {
        const auto calls = calls_;  // a callback may change the list
        for (const auto& c : calls)
            if (c) c();
    }

private:
    std::vector<std::function<void()>> calls_;
};

}  // namespace pizzeria
