/*
 * Keeps the player's figures as checked values in the preference store. An action reads the stored
 * value through its check, changes it and writes it back, and may then record a milestone through
 * Reach. A lasting value that fails its check is moved to a backup key and read as its default.
 * The income window lives in memory: Earned fills the second under way, PlaySecond closes it and
 * ForgetIncome clears it. Without a current World, Read gives default figures and the recording
 * calls do nothing.
 */
#include "economy/statistics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

#include "economy/player_save.h"
#include "economy/save_checks.h"
#include "platform/date_time.h"
#include "platform/json_text.h"
#include "platform/log.h"
#include "platform/world.h"

namespace pizzeria {
using platform::DateTime;
using platform::Log;
using platform::PreferenceStore;
using Value = PreferenceStore::Value;
using Why = std::optional<std::string>;

namespace {
PreferenceStore* Store() {
    platform::World* w = platform::World::Current();
    return w ? &w->preferences() : nullptr;
}

// Far more than a lifetime of play, floors or taps: a larger count was not written by the game.
constexpr int kMaxCount = 1'000'000'000;

// The checks return the reason for refusing a value, so an empty result means the value is good.
Why Count(const Value& v) {
    const int* i = std::get_if<int>(&v);
    if (!i) return "not stored as an int";
    if (*i < 0 || *i > kMaxCount) return std::to_string(*i) + " is out of range";
    return std::nullopt;
}
// `out` is written only on success, so a caller's starting value survives a refusal.
Why Amount(const Value& v, double* out = nullptr) {
    const auto* s = std::get_if<std::string>(&v);
    if (!s) return "not stored as text";
    double amount = 0;
    if (auto why = SaveChecks::MoneyText(*s, amount)) return why;
    if (out) *out = amount;
    return std::nullopt;
}
Why Date(const Value& v) {
    const auto* s = std::get_if<std::string>(&v);
    if (!s) return "not stored as text";
    if (!DateTime::ParseIso(*s)) return "'" + *s + "' is not a date";
    return std::nullopt;
}
Why Milestones(const Value& v) {
    const auto* s = std::get_if<std::string>(&v);
    if (!s) return "not stored as text";
    // With exceptions off, broken text parses to a discarded value, which the object test below
    // refuses.
    const auto doc = nlohmann::ordered_json::parse(*s, nullptr, false);
    if (!doc.is_object()) return "not a JSON object";
    const auto& ids = Statistics::MilestoneIds();
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (std::find(ids.begin(), ids.end(), it.key()) == ids.end()) return "'" + it.key() + "' is not a milestone";
        // The string test comes first because get<std::string> throws on any other JSON type.
        if (!it->is_string() || !DateTime::ParseIso(it->get<std::string>()))
            return "the date of '" + it.key() + "' is not a date";
    }
    return std::nullopt;
}

using Check = Why (*)(const Value&);
struct Key {
    const char* name;
    Check check;
};
// Amount has a second parameter, and a default argument does not make it fit the Check pointer
// type; this wrapper does.
Why AmountCheck(const Value& v) { return Amount(v); }
// GameEarned is absent because it lives in the game's own table; GameEarned() checks it.
const std::array<Key, 8> kLastingKeys{{
    {Statistics::TOTAL_EARNED_KEY, AmountCheck},
    {Statistics::PLAY_TIME_KEY, Count},
    {Statistics::FLOORS_BOUGHT_KEY, Count},
    {Statistics::MANAGERS_HIRED_KEY, Count},
    {Statistics::BOOSTS_USED_KEY, Count},
    {Statistics::BEST_INCOME_KEY, AmountCheck},
    {Statistics::LAST_GOLDEN_PIZZA_KEY, Date},
    {Statistics::MILESTONES_KEY, Milestones},
}};

// The lasting value of `key` if it passes `check`; else nothing, after keeping it aside and saying why.
const Value* Lasting(PreferenceStore& store, const char* key, Check check) {
    const Value* v = store.FindLasting(key);
    if (!v) return nullptr;
    const Why why = check(*v);
    if (!why) return v;
    std::string backup = std::string(key) + ".unreadable";
    // Earlier backups are never overwritten: with "PlayTime.unreadable" taken, the next one is
    // "PlayTime.unreadable.2", then ".3".
    for (int n = 2; store.FindLasting(backup); ++n) backup = std::string(key) + ".unreadable." + std::to_string(n);
    // Copied before the delete, so the value is always under at least one name. With the key gone,
    // the next read finds nothing and does not report it again.
    store.SetLasting(backup, *v);
    store.DeleteLasting(key);
    Log::Error("the saved '" + std::string(key) + "' could not be used (" + *why + "); it was kept under '" + backup +
               "' and the game goes on with its default");
    return nullptr;
}
// Count has already proved that the value holds an int, so std::get cannot throw here.
int LastingCount(PreferenceStore& store, const char* key) {
    const Value* v = Lasting(store, key, Count);
    return v ? std::get<int>(*v) : 0;
}
double LastingAmount(PreferenceStore& store, const char* key) {
    const Value* v = Lasting(store, key, AmountCheck);
    double amount = 0;
    if (v) Amount(*v, &amount);
    return amount;
}
double GameEarned(PreferenceStore& store) {
    const Value* v = store.Find(Statistics::GAME_EARNED_KEY);
    double amount = 0;
    if (v && Amount(*v, &amount)) {
        // A returned reason means refusal; Amount runs a second time only to fetch that reason for
        // the report.
        KeepUnreadableAside(Statistics::GAME_EARNED_KEY, *v, *Amount(*v));
        return 0;
    }
    return amount;
}
// Capped at MAX_MONEY, so a growing sum stops there.
std::string AmountText(double v) { return platform::GeneralNumberText(std::min(v, SaveChecks::MAX_MONEY)); }

void AddCount(PreferenceStore& store, const char* key) {
    // The sum cannot overflow, as a count that passed its check is at most kMaxCount. At the limit
    // it stays there and so still passes Count on the next read.
    store.SetLasting(key, std::min(LastingCount(store, key) + 1, kMaxCount));
}

// Earnings of the last seconds of play, for the best income.
struct IncomeWindow {
    // A ring of per-second earnings: `next` is the slot to write, 0 to 9, and `filled` stops
    // growing at 10.
    std::array<double, Statistics::INCOME_WINDOW> seconds{};
    int filled = 0, next = 0;
    double pending = 0;  // earned in the second under way
};
IncomeWindow& Income() {
    static IncomeWindow w;
    return w;
}
}  // namespace

const std::vector<std::string>& Statistics::MilestoneIds() {
    static const std::vector<std::string> ids{"first_manager", "floor_5",       "floor_10",       "floor_20",
                                              "floor_30",      "first_chef_boost", "first_elevator_boost",
                                              "first_delivery_boost", "billion", "golden_pizza"};
    return ids;
}

Statistics::Figures Statistics::Read() {
    Figures f;
    PreferenceStore* store = Store();
    if (!store) return f;
    f.gameEarned = GameEarned(*store);
    f.totalEarned = LastingAmount(*store, TOTAL_EARNED_KEY);
    f.bestIncome = LastingAmount(*store, BEST_INCOME_KEY);
    f.playTime = LastingCount(*store, PLAY_TIME_KEY);
    f.floorsBought = LastingCount(*store, FLOORS_BOUGHT_KEY);
    f.managersHired = LastingCount(*store, MANAGERS_HIRED_KEY);
    f.boostsUsed = LastingCount(*store, BOOSTS_USED_KEY);
    if (const Value* d = Lasting(*store, LAST_GOLDEN_PIZZA_KEY, Date)) f.lastGoldenPizza = std::get<std::string>(*d);
    if (const Value* m = Lasting(*store, MILESTONES_KEY, ::pizzeria::Milestones)) {
        // This parse may throw on bad text, but Milestones has just accepted the same text.
        const auto doc = nlohmann::ordered_json::parse(std::get<std::string>(*m));
        for (auto it = doc.begin(); it != doc.end(); ++it) f.milestones.emplace_back(it.key(), it->get<std::string>());
    }
    return f;
}

void Statistics::Earned(double amount) {
    PreferenceStore* store = Store();
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // amounts.
    if (!store || !(amount > 0)) return;
    Income().pending += amount;
    store->SetString(GAME_EARNED_KEY, AmountText(GameEarned(*store) + amount));
    const double total = LastingAmount(*store, TOTAL_EARNED_KEY) + amount;
    store->SetLasting(TOTAL_EARNED_KEY, AmountText(total));
    // Runs on every earning past the mark; Reach returns early once the milestone is stored.
    if (total >= 1e9) Reach("billion");
}

void Statistics::FloorBought(int floorIndex) {
    PreferenceStore* store = Store();
    if (!store) return;
    AddCount(*store, FLOORS_BOUGHT_KEY);
    const int floors = floorIndex + 1;  // the ground floor is floor 1
    // Tests every threshold, so a milestone missed earlier is caught up: index 9 is floor 10 and
    // reaches floor_5 and floor_10.
    for (int n : {5, 10, 20, 30})
        if (floors >= n) Reach("floor_" + std::to_string(n));
}

void Statistics::ManagerHired() {
    PreferenceStore* store = Store();
    if (!store) return;
    AddCount(*store, MANAGERS_HIRED_KEY);
    Reach("first_manager");
}

void Statistics::BoostUsed(const std::string& which) {
    PreferenceStore* store = Store();
    if (!store) return;
    AddCount(*store, BOOSTS_USED_KEY);
    // `which` becomes part of the id, and Milestones refuses the whole record if it holds an id
    // that MilestoneIds lacks. A new kind of boost therefore needs its id added there.
    Reach("first_" + which + "_boost");
    store->Flush();
}

void Statistics::GoldenPizzaAccepted() {
    PreferenceStore* store = Store();
    if (!store) return;
    store->SetLasting(LAST_GOLDEN_PIZZA_KEY, DateTime::Now().ToIso());
    Reach("golden_pizza");
    // Earnings from before the reset must not count towards a rate in the new game.
    ForgetIncome();
}

void Statistics::PlaySecond() {
    PreferenceStore* store = Store();
    if (!store) return;
    store->SetLasting(PLAY_TIME_KEY, std::min(LastingCount(*store, PLAY_TIME_KEY) + 1, kMaxCount));
    IncomeWindow& w = Income();
    // Closes the second: its earnings replace the oldest slot, and `pending` starts again at zero.
    w.seconds[size_t(w.next)] = w.pending;
    w.pending = 0;
    w.next = (w.next + 1) % INCOME_WINDOW;
    w.filled = std::min(w.filled + 1, int(INCOME_WINDOW));
    // No rate is taken until ten seconds are in. A single delivery of 500 in an otherwise idle
    // window then counts as 50 per second, not 500.
    if (w.filled < INCOME_WINDOW) return;
    double sum = 0;
    for (double s : w.seconds) sum += s;
    const double rate = sum / INCOME_WINDOW;
    if (rate > LastingAmount(*store, BEST_INCOME_KEY)) store->SetLasting(BEST_INCOME_KEY, AmountText(rate));
}

// Drops the pending second too, so ten new seconds must pass before the best income can change.
void Statistics::ForgetIncome() { Income() = IncomeWindow{}; }

void Statistics::Reach(const std::string& id) {
    PreferenceStore* store = Store();
    if (!store) return;
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    // A missing or refused record leaves the empty object, and the list starts again from this
    // milestone.
    if (const Value* m = Lasting(*store, MILESTONES_KEY, ::pizzeria::Milestones))
        doc = nlohmann::ordered_json::parse(std::get<std::string>(*m));
    // Keeps the first date and stops the callback from firing again for a stored milestone.
    if (doc.contains(id)) return;
    doc[id] = DateTime::Now().ToIso();
    store->SetLasting(MILESTONES_KEY, doc.dump());
    // Called after the store is updated, so a listener that calls Read already sees the new
    // milestone.
    if (onMilestone) onMilestone(id);
}

// Only reports: unlike Lasting it moves and deletes nothing. A key absent from the values is not
// refused, and keys outside the table are ignored.
std::vector<std::string> Statistics::Check(const PreferenceStore::Values& lasting) {
    std::vector<std::string> refused;
    for (const Key& k : kLastingKeys)
        if (auto it = lasting.find(k.name); it != lasting.end())
            if (auto why = k.check(it->second)) refused.push_back(std::string(k.name) + ": " + *why);
    return refused;
}

}  // namespace pizzeria
