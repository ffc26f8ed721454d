#include "services/house_ad_tips.h"

#include <string>

#include "menu/text_translations.h"

namespace pizzeria {
namespace {
// The text of a key in the language in force, or the English one.
std::string Translated(const std::string& key, const std::string& english) {
    const std::string table = LanguageTables::TableName(LanguageTables::ChosenLanguage());
    LanguageTables::Entries entries;
    if (table.empty() || !LanguageTables::loader || !LanguageTables::loader(table, entries)) return english;
    for (const auto& [k, v] : entries)
        if (k == key && !v.empty()) return v;
    return english;
}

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
    const Tip& tip = kTips[((n % count) + count) % count];
    return {Translated("tip", "Tip"), rewarded ? Translated("watch_to_the_end", "Watch to the end") : "",
            Translated(tip.key, tip.english)};
}

platform::net::HouseAdSettings HouseAdTipSettings() {
    platform::net::HouseAdSettings s;
    s.card = HouseAdTip;
    s.text = [](const std::string& key, const std::string& english) { return LanguageTables::Text(key, english); };
    return s;
}

}  // namespace pizzeria
