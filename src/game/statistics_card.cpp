/*
 * Fills the statistics card from the save and announces milestones in a banner. Opening the card
 * reads the figures once, turns each into text and writes them row by row. The banner hooks itself
 * to Statistics::onMilestone in Awake, so a reported milestone goes straight to Show, which starts
 * a timed Hide. Both name a milestone through StatisticsCard::MilestoneName.
 */
#include "game/statistics_card.h"

#include <cstdio>

#include "economy/statistics.h"
#include "frame/game_seams.h"
#include "frame/price_text.h"
#include "production/golden_pizza.h"

namespace pizzeria {
namespace {
struct Milestone {
    const char* id;
    const char* english;
};
// An id that has no entry here is shown as the bare id, and its text key is "milestone_" plus the
// id.
constexpr Milestone kNames[] = {
    {"first_manager", "First manager"},
    {"floor_5", "Five floors"},
    {"floor_10", "Ten floors"},
    {"floor_20", "Twenty floors"},
    {"floor_30", "Thirty floors"},
    {"first_chef_boost", "First kitchen boost"},
    {"first_elevator_boost", "First elevator boost"},
    {"first_delivery_boost", "First delivery boost"},
    {"billion", "A billion earned"},
    {"golden_pizza", "First golden pizza"},
};
std::string Money(double amount) { return "$" + PriceText::GetStringPrice(amount); }
}  // namespace

void StatisticsCard::Awake() { Instance = this; }

void StatisticsCard::OnDestroy() {
    // A card that has already been replaced as Instance must not unset its successor.
    if (Instance.get() == this) Instance = nullptr;
}

std::string StatisticsCard::PlayTimeText(int seconds) {
    char text[32];
    // Hours are not wrapped into days: 3723 seconds give 1, 62 % 60 = 2 and 3, so "1:02:03".
    std::snprintf(text, sizeof text, "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

std::string StatisticsCard::DateText(const std::string& iso) {
    if (iso.size() < 10) return "-";
    return iso.substr(0, 10);
}

std::string StatisticsCard::MilestoneName(const std::string& id) {
    for (const Milestone& m : kNames)
        if (id == m.id) return GameSeams::Text("milestone_" + id, m.english);
    return id;
}

void StatisticsCard::Open() {
    const Statistics::Figures f = Statistics::Read();
    const std::string values[] = {
        Money(f.gameEarned),
        Money(f.totalEarned),
        PlayTimeText(f.playTime),
        std::to_string(f.floorsBought),
        std::to_string(f.managersHired),
        std::to_string(f.boostsUsed),
        std::to_string(GoldenPizza::GetPizzaCount()),
        Money(f.bestIncome) + "/s",
        DateText(f.lastGoldenPizza),
    };
    // Rows pair by position, so the values above must keep the order of valueTexts; the shorter of
    // the two lists ends the loop.
    for (size_t i = 0; i < valueTexts.size() && i < std::size(values); ++i) SetText(valueTexts[i], values[i]);
    std::string lines;
    for (const auto& [id, date] : f.milestones) lines += (lines.empty() ? "" : "\n") + MilestoneName(id) + "  " + DateText(date);
    SetText(milestonesText, lines.empty() ? "-" : lines);
    // A second call while open still refreshes the figures above, but neither clicks nor animates
    // again.
    if (isOpen) return;
    isOpen = true;
    GameSeams::ClickSFX();
    if (anim) anim->SetTrigger("Open");
}

void StatisticsCard::CloseButton() {
    if (!isOpen) return;
    isOpen = false;
    if (anim) anim->SetTrigger("Close");
}

void MilestoneBanner::Awake() {
    Statistics::onMilestone = [this](const std::string& id) { Show(id); };
    SetShown(plate, false);
}

// The callback holds a bare `this`, so it must not outlive the banner.
void MilestoneBanner::OnDestroy() { Statistics::onMilestone = nullptr; }

void MilestoneBanner::Show(const std::string& id) {
    SetText(text, GameSeams::Text("milestone_reached", "Milestone reached") + "\n" + StatisticsCard::MilestoneName(id));
    SetShown(plate, true);
    // Clears the space in this same frame; it has to follow the line that shows the plate, since
    // Update returns early while the plate is hidden.
    Update();
    // A milestone that arrives while the banner is up gets the full four seconds, not the rest of
    // the earlier countdown.
    if (hide_) StopCoroutine(hide_);
    hide_ = StartCoroutine(Hide());
}

void MilestoneBanner::Update() {
    if (!IsShown(plate) || !IsShown(standsThere)) return;
    SetShown(standsThere, false);
    hidHim_ = true;
}

Sequence MilestoneBanner::Hide() {
    co_await WaitRealSeconds(kShowSeconds);
    SetShown(plate, false);
    // Brings back only what the banner itself hid; something that was already hidden before stays
    // hidden.
    if (hidHim_) SetShown(standsThere, true);
    hidHim_ = false;
}

}  // namespace pizzeria
