// libFuzzer over the loaders of the save: any bytes stored as the money, the floor map, the elevator and the
// delivery records, the floor count, the sound levels and the language, and read as an exported save. Whatever
// they hold, a load ends with a value the game could have produced or with the default (the stored value kept
// aside), an import with checked values or a refusal, never a crash, undefined behaviour or a value past the
// game's ranges. Seeded from tests/economy/loader_corpus, with the words of fuzz/save.dict.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "economy/player_save.h"
#include "economy/save_checks.h"
#include "economy/save_transfer.h"
#include "economy/settings_save.h"
#include "platform/log.h"
#include "platform/world.h"

using namespace pizzeria;

namespace {
[[noreturn]] void Fault(const char* what, const std::string& detail = "") {
    std::fprintf(stderr, "record loader fault: %s %s\n", what, detail.c_str());
    std::abort();
}

platform::World& TheWorld() {
    static platform::World* world = [] {
        platform::Log::SetSink([](platform::LogLevel, std::string_view) {});
        platform::Log::SetThreshold(static_cast<platform::LogLevel>(99));
        return new platform::World();
    }();
    return *world;
}

template <class T>
T Take(const uint8_t*& data, size_t& size) {
    T value{};
    if (size >= sizeof(T)) {
        std::memcpy(&value, data, sizeof(T));
        data += sizeof(T), size -= sizeof(T);
    }
    return value;
}

// Equal key by key, a NaN standing for a NaN.
bool Same(const platform::PreferenceStore::Values& a, const platform::PreferenceStore::Values& b) {
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        if (i->first != j->first) return false;
        const float* x = std::get_if<float>(&i->second);
        const float* y = std::get_if<float>(&j->second);
        if (!(i->second == j->second || (x && y && std::isnan(*x) && std::isnan(*y)))) return false;
    }
    return true;
}

void ExpectKeptOrAside(const platform::PreferenceStore& store, const char* key) {
    if (!store.HasKey(key) && !store.HasKey(std::string(key) + ".unreadable")) Fault("lost", key);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::World& world = TheWorld();
    platform::PreferenceStore& store = world.preferences();
    store.DeleteAll();
    // The first bytes (when the input is long enough) are the numbers; all of it is the text as well.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const uint8_t* numbers = data;
    size_t left = size;
    const int count = Take<int32_t>(numbers, left);
    const float music = Take<float>(numbers, left);
    const int lang = Take<int32_t>(numbers, left);
    store.SetString(PlayerSave::MONEY_KEY, text);
    store.SetString(PlayerSave::KITCHENS_SAVE_KEY, text);
    store.SetString(PlayerSave::ELEVATOR_MANAGER_STATS_KEY, text);
    store.SetString(PlayerSave::DELIVERY_STATS_KEY, text);
    store.SetInt(PlayerSave::KITCHEN_MANAGER_INDEX_KEY, count);
    store.SetFloat(SettingsSave::MUSIC_KEY, music);
    store.SetString(SettingsSave::SFX_KEY, text);  // the wrong type
    store.SetInt(SettingsSave::LANG_KEY, lang);

    PlayerSave::LoadMoney({});
    const double money = PlayerSave::Money();
    if (!std::isfinite(money) || money < 0) Fault("money", std::to_string(money));
    PlayerSave::LoadKitckenManager([](int floors) {
        if (floors < 0 || floors > SaveChecks::MAX_FLOOR_COUNT + 1) Fault("floor count", std::to_string(floors));
    });
    for (int floor = 0; floor < 8; ++floor)
        PlayerSave::LoadKitcken(floor, [](KitchenStats s, bool found) {
            if (found)
                if (auto why = SaveChecks::Floor(s)) Fault("floor", *why);
        });
    PlayerSave::LoadElevatorManagerStats([](ElevatorManagerStats s, bool found) {
        if (found)
            if (auto why = SaveChecks::Worker(s)) Fault("elevator", *why);
    });
    PlayerSave::LoadDeliveryStats([](DeliveryStats s, bool found) {
        if (found)
            if (auto why = SaveChecks::Worker(s)) Fault("delivery", *why);
    });
    for (const char* key : {SettingsSave::MUSIC_KEY, SettingsSave::SFX_KEY})
        if (auto why = SaveChecks::SoundLevel(SettingsSave::SoundLevel(key))) Fault("sound level", *why);
    if (auto why = SaveChecks::Language(SettingsSave::Language())) Fault("language", *why);

    // The same bytes as an exported save: refused, or values the loaders accept that export and read back as
    // they are.
    std::string error;
    if (const auto imported = SaveTransfer::FromJson(text, error)) {
        if (const auto refused = SaveChecks::Values(*imported); !refused.empty()) Fault("import", refused.front());
        const auto again = SaveTransfer::FromJson(SaveTransfer::ToJson(*imported), error);
        if (!again || !Same(*again, *imported)) Fault("export round trip", error);
    }

    // What the loaders left, kept-aside values with it, exports and imports again.
    const auto reloaded = SaveTransfer::FromJson(SaveTransfer::ToJson(store.values()), error);
    if (!reloaded) Fault("the loaded save does not import", error);

    for (const char* key : {PlayerSave::MONEY_KEY, PlayerSave::KITCHENS_SAVE_KEY, PlayerSave::ELEVATOR_MANAGER_STATS_KEY,
                            PlayerSave::DELIVERY_STATS_KEY, SettingsSave::MUSIC_KEY, SettingsSave::SFX_KEY,
                            SettingsSave::LANG_KEY})
        ExpectKeptOrAside(store, key);
    return 0;
}
