#pragma once
#include <string>
#include <vector>

#include "frame/engine.h"

namespace pizzeria {

// The card the pause card's statistics button opens: how far the player has come, in this game and in all
// games, and the milestones reached with their dates. Read from the save each time it opens.
class StatisticsCard : public Component {
public:
    static inline Ref<StatisticsCard> Instance;
    Animator* anim = nullptr;  // "Open" and "Close"
    // One value per row, in the order of the row labels: this game's earnings, all games' earnings, play
    // time, floors bought, managers hired, boosts used, golden pizzas, best income, last golden pizza.
    std::vector<Text*> valueTexts;
    Text* milestonesText = nullptr;  // one line a milestone reached, with its date
    bool isOpen = false;

    void Awake() override;
    void OnDestroy() override;
    void Open();
    void CloseButton();

    // Whole seconds as hours, minutes and seconds: "0:00:59", "1:02:03", "250:00:00".
    static std::string PlayTimeText(int seconds);
    // The date of an ISO 8601 stamp as the card shows it: "2026-12-25"; "-" for none.
    static std::string DateText(const std::string& iso);
    // A milestone's name in the chosen language.
    static std::string MilestoneName(const std::string& id);
};

// A small banner over the game that says a milestone was reached, for a few seconds; each milestone is
// reached, and so shown, once.
class MilestoneBanner : public Component {
public:
    static constexpr double kShowSeconds = 4;
    MilestoneBanner() { ReceiveUpdates(); }
    Text* text = nullptr;
    GameObject* plate = nullptr;  // shown with the text
    // What stands where the banner shows (the offline earnings box): it steps aside while the banner is up.
    GameObject* standsThere = nullptr;

    void Awake() override;
    void OnDestroy() override;
    void Show(const std::string& id);
    void Update() override;  // what shows up where the banner is (the box, once earned) waits for it to go

private:
    Sequence Hide();
    SequenceHandle hide_;
    bool hidHim_ = false;
};

}  // namespace pizzeria
