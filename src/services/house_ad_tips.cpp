/*
 * Picks a tip from a fixed table by a running number and returns it as a translated card.
 * HouseAdTipSettings hands over HouseAdTip itself as the callback, so the texts are looked up each
 * time a card is made and not once when the settings are built.
 */
#include "services/house_ad_tips.h"

#include <string>

#include "menu/text_translations.h"

namespace pizzeria {
namespace {
struct Tip {
    const char* key;
    const char* english;
};
constexpr Tip kTips[] = {
    {"tip_boost", "A manager's boost makes its stage work twice as fast for 30 seconds."},
    {"tip_managers",
     "With a chef manager, the elevator manager and the delivery manager hired, your kitchens earn while you are away."},
    {"tip_golden_pizza", "At $50B a golden pizza starts the tower over, and every pizza after it is worth 5.5% more."},
};
}  // namespace

platform::net::HouseAdCard HouseAdTip(bool rewarded, int n) {
    const int count = int(std::size(kTips));
    // The second modulo keeps the index in range for negative numbers: with three tips, n = 4
    // gives 1, and n = -1 gives -1 first, then (-1 + 3) % 3 = 2.
    const Tip& tip = kTips[((n % count) + count) % count];
    return {LanguageTables::Text("tip", "Tip"), rewarded ? LanguageTables::Text("watch_to_the_end", "Watch to the end") : "",
            LanguageTables::Text(tip.key, tip.english)};
}

platform::net::HouseAdSettings HouseAdTipSettings() {
    platform::net::HouseAdSettings s;
    s.card = HouseAdTip;
    s.text = [](const std::string& key, const std::string& english) { return LanguageTables::Text(key, english); };
    return s;
}

}  // namespace pizzeria
