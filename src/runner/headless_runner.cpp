/*
 * Drives a whole game from a text script and reports its state as JSON. Run reads the lines, and
 * Execute turns each into queued input, a button method or a change of clock or wallet. Advance
 * steps the world in frames of one fixed length and counts the game seconds, while Dump reads the
 * scene without changing it. Boot builds the world, and Restart carries the saved values and the
 * wall clock over into a new one. Objects die with their world, so Execute looks them up afresh
 * for each command.
 */
#include "runner/headless_runner.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <istream>
#include <ostream>
#include <sstream>

#include "economy/player_save.h"
#include "frame/timed_actions.h"
#include "game/game_manager.h"
#include "game/pause_card.h"
#include "management_ui/game_ui_manager.h"
#include "management_ui/golden_pizza_card.h"
#include "management_ui/level_up_windows.h"
#include "platform/json_text.h"
#include "production/chef.h"
#include "production/chef_boss.h"
#include "production/delivery_boss.h"
#include "production/delivery_man.h"
#include "production/delivery_manager.h"
#include "production/elevator.h"
#include "production/elevator_boss.h"
#include "production/elevator_manager.h"
#include "production/golden_pizza.h"
#include "production/kitchen.h"
#include "production/locked_kitcken.h"
#include "production/offline_earnings_manager.h"
#include "production/pizza_for_delivery.h"
#include "scenes/game_scene.h"
#include "services/ads_manager.h"
#include "services/reward_ad.h"
#include "toolkit/back_key.h"
#include "toolkit/camera_movement.h"

namespace pizzeria {
using Json = nlohmann::ordered_json;

namespace {
// Floats as their own shortest text (0.8, not 0.800000011920929).
double F(float v) { return std::stod(platform::RoundTripText(v)); }
Json Record(const WorkerStats& s) {
    return Json{{"CurrLevel", s.CurrLevel},     {"BaseLevelUpPrice", s.BaseLevelUpPrice}, {"MoveSpeed", F(s.MoveSpeed)},
                {"LoadTime", s.LoadTime},       {"MaxTakeable", s.MaxTakeable},           {"BossIsUnlocked", s.BossIsUnlocked},
                {"BossLevel", int(s.BossLevel)}};
}
Json Record(const KitchenStats& s) {
    return Json{{"CurrentLevel", s.CurrentLevel},        {"LevelUpPrice", s.LevelUpPrice},
                {"ChefWalkSpeed", F(s.ChefWalkSpeed)},   {"ChefPreparationTime", F(s.ChefPreparationTime)},
                {"ChefPizzaPrice", s.ChefPizzaPrice},    {"BossIsUnlocked", s.BossIsUnlocked}};
}
std::string TextOf(const Text* t) { return t ? t->text : ""; }
// The whole word as a finite number (or a whole number for counts); false for anything else.
bool Number(const std::string& word, double& out) {
    // The end pointer must reach the end of the word, so "12x" fails although strtod reads 12 from
    // it. The errno test refuses values out of double's range, and isfinite refuses "inf" and
    // "nan", which strtod accepts. errno is cleared first because strtod does not reset it on
    // success.
    if (word.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(word.c_str(), &end);
    return end == word.c_str() + word.size() && errno == 0 && std::isfinite(out);
}
bool Count(const std::string& word, int& out) {
    double d = 0;
    // Whole numbers pass however they are written: "3.0" gives 3 and "1e3" gives 1000, while "2.5"
    // fails. The bound of a billion either way keeps the cast to int within range. On failure out
    // keeps the caller's value.
    if (!Number(word, d) || d != std::floor(d) || d < -1e9 || d > 1e9) return false;
    out = int(d);
    return true;
}
Json Boost(const BoostAction* b) {
    // A missing boost becomes JSON null, which a reader can tell from a boost that is merely idle.
    // The countdown is an empty string while its text is hidden.
    if (!b) return nullptr;
    return Json{{"boosting", b->boostStarted},
                {"buttonShown", IsShown(b->boostButtonObj)},
                {"countdown", b->timeText && b->timeText->gameObject().activeInHierarchy() ? b->timeText->text : ""},
                {"adButtonShown", IsShown(b->adButtonObj)}};
}
Json Window(const Component* w, std::initializer_list<std::pair<const char*, const Text*>> texts) {
    Json j = Json::object();
    // Whether the window is open is taken from the last trigger its animator was given, so it
    // turns true at the trigger and does not wait for the animation. Hidden texts are left out, so
    // a reader must expect missing keys.
    const Animator* a = w ? w->gameObject().GetComponent<Animator>() : nullptr;
    j["open"] = a && a->lastTrigger() == "Open";
    for (auto& [name, t] : texts)
        if (t && t->gameObject().activeInHierarchy()) j[name] = t->text;
    return j;
}
}  // namespace

HeadlessRunner::HeadlessRunner(Options options) : options_(options) {
    // The run starts from a fixed wall time instead of the machine's clock, so the same script
    // meets the same dates. It is set before Boot, which hands it to the fake clock.
    wallNow_ = platform::DateTime::FromUnixSeconds(1798887600.0, 60);
    Boot();
}

HeadlessRunner::~HeadlessRunner() = default;

void HeadlessRunner::Boot() {
    World::Options o;
    o.seed = options_.seed;
    o.wallClock = std::make_unique<FakeWallClock>(wallNow_);
    world_.reset();  // the last run ends (its save is flushed) before the next one opens it
    auto store = options_.saveFile.empty() ? std::make_unique<PreferenceStore>()
                                           : std::make_unique<PreferenceStore>(options_.saveFile);
    // These maps are filled by Restart when there is no save file, and are empty on the first
    // boot. A value holds one of the three types, so just one of the tests matches and the key
    // goes back under the type it was saved with.
    for (auto& [key, value] : saved_) {
        if (auto* s = std::get_if<std::string>(&value)) store->SetString(key, *s);
        if (auto* i = std::get_if<int>(&value)) store->SetInt(key, *i);
        if (auto* f = std::get_if<float>(&value)) store->SetFloat(key, *f);
    }
    for (auto& [key, value] : savedLasting_) store->SetLasting(key, value);
    o.preferences = std::move(store);
    world_ = std::make_unique<World>(std::move(o));
    // The wallet is reached through static calls and is not part of the world object, so replacing
    // the world alone does not clear it. It is zeroed before the scene loads, so that the loading
    // scene does not find the last run's money.
    PlayerSave::SetMoneyForTesting(0);
    AdsManager::ResetSpacing();  // a new run of the application
    world_->AddPoller([] {
        HttpClient::Current().Poll();
        net::AdSdk::Current().Poll();
    });
    // The menu is a stop on the way back to the game (after a golden pizza); "play" leaves it.
    world_->RegisterScene("MainMenuScene", 0, [](World& w) { w.CreateGameObject("MainMenu"); });
    RegisterGameScene(*world_);
    world_->LoadSceneNow("GameScene");
    // This first frame is run directly and not through Advance, so it does not count in
    // gameSeconds_.
    world_->Frame(options_.frameLength);
}

void HeadlessRunner::BringUpAds() {
    if (AdsManager::Instance) return;
    // Only on the first ad command: a manager in every run would draw random numbers that replays rely on.
    world_->CreateGameObject("AdsManager")->AddComponent<AdsManager>();
    Advance(options_.frameLength);
}

void HeadlessRunner::Restart() {
    // The values and the time must be copied before Boot, which destroys the world that holds
    // them. With a save file nothing is copied, as the new store is opened on that file.
    // gameSeconds_ and adRewards_ are not reset, so they count on across restarts.
    if (options_.saveFile.empty()) saved_ = world_->preferences().values();
    if (options_.saveFile.empty()) savedLasting_ = world_->preferences().lastingValues();
    wallNow_ = world_->wallClock().Now();
    Boot();
}

void HeadlessRunner::Advance(double seconds) {
    // Rounds to the nearest whole frame and runs at least one. With frames of 0.1 s, 0.24 s makes
    // 2 frames and 0 s still makes 1. The clock below adds the frames that ran, not the seconds
    // asked for, so it stays in step with the world.
    const long long frames = std::max(1LL, (long long)(seconds / options_.frameLength + 0.5));
    for (long long i = 0; i < frames; ++i) world_->Frame(options_.frameLength);
    gameSeconds_ += double(frames) * options_.frameLength;
}

std::vector<Kitchen*> HeadlessRunner::Floors() const {
    std::vector<Kitchen*> floors;
    for (auto& o : world_->objects())
        if (auto* k = o->GetComponent<Kitchen>(); k && o->activeInHierarchy()) floors.push_back(k);
    // Sorted by index so that dumps and the bot's choices follow the floor numbers and not the
    // order of the world's object list. Inactive floors were already left out above.
    std::sort(floors.begin(), floors.end(), [](Kitchen* a, Kitchen* b) { return a->kitchenIndex < b->kitchenIndex; });
    return floors;
}

bool HeadlessRunner::Run(std::istream& script, std::ostream& out, std::string& error) {
    std::string line;
    int number = 0;
    // quit_ is tested before the read, so the line after a quit is not consumed. Blank and comment
    // lines are counted too, which keeps the number in an error equal to the line's place in the
    // script.
    while (!quit_ && std::getline(script, line)) {
        ++number;
        if (options_.echo) out << "> " << line << "\n";
        if (!Execute(line, out, error)) {
            error = "line " + std::to_string(number) + ": " + error;
            return false;
        }
    }
    return true;
}

bool HeadlessRunner::Execute(const std::string& rawLine, std::ostream& out, std::string& error) {
    // Without a '#', find returns npos and substr keeps the whole line. The cut comes before any
    // parsing, so a '#' also ends the text of print and the name given to press.
    std::string line = rawLine.substr(0, rawLine.find('#'));
    std::istringstream in(line);
    std::string cmd;
    // A line with no word left is a success, which lets scripts hold blank lines and lets a repeat
    // list end in a semicolon.
    if (!(in >> cmd)) return true;
    std::string what;
    in >> what;
    // Reads the floor from what by reference, so a caller with a form like "chef 2" must first
    // move the number into what. The floor passed in has to be null, since a null left after the
    // search is how a miss is noticed. The comma in the returns sets the message and then yields
    // false.
    auto floorArg = [&](Kitchen*& floor) {
        int index = -1;
        if (!Count(what, index)) return error = "there is no floor '" + what + "'", false;
        for (Kitchen* k : Floors())
            if (k->kitchenIndex == index) floor = k;
        if (!floor) error = "there is no floor " + what;
        return floor != nullptr;
    };
    auto tap = [&](Component* c) {
        if (!c) return false;
        // Press and release go into the same frame, and that frame runs here, so the next command
        // sees the tap's effect. It also adds one frame to the game time.
        world_->QueuePointer(&c->gameObject(), World::PointerKind::Down);
        world_->QueuePointer(&c->gameObject(), World::PointerKind::Up);
        Advance(options_.frameLength);
        return true;
    };
    auto* ui = GameUIManager::Instance.get();

    if (cmd == "repeat") {  // repeat N a; b; c — runs the commands after the count N times
        int times = 0;
        if (!Count(what, times) || times < 0) return error = "repeat takes a count, not '" + what + "'", false;
        std::string rest;
        std::getline(in, rest);
        std::vector<std::string> parts;
        std::stringstream list(rest);
        // The list is split before its parts run, so a nested repeat gets one command: "repeat 2
        // repeat 3 tap elevator; wait 1" makes 6 taps and 2 waits. A failing part ends the whole
        // repeat. quit_ is looked at between rounds, so a round that contains quit runs to its
        // end.
        for (std::string part; std::getline(list, part, ';');) parts.push_back(part);
        for (int n = 0; n < times && !quit_; ++n)
            for (const std::string& part : parts)
                if (!Execute(part, out, error)) return false;
    } else if (cmd == "wait") {
        double s = 0;
        if (!Number(what, s) || s < 0) return error = "wait takes seconds, not '" + what + "'", false;
        Advance(s);
    } else if (cmd == "tap") {
        Kitchen* floor = nullptr;
        if (what == "elevator") return tap(Elevator::Self.get());
        if (what == "delivery") return tap(DeliveryManager::Instance ? DeliveryManager::Instance->deliveryMan : nullptr);
        // Reading the floor number overwrites "chef" in what, which is where floorArg looks for
        // it. If floorArg fails it has already written a precise message, and the general one
        // below is meant for a missing number or an unknown word.
        if (what == "chef" && (in >> what) && floorArg(floor)) return tap(floor->myChef);
        if (!error.empty()) return false;
        error = "tap what? (chef N, elevator, delivery)";
        return false;
    } else if (cmd == "manager") {  // tapping a manager opens the hiring window
        Kitchen* floor = nullptr;
        if (what == "elevator") return tap(ElevatorManager::Instance ? ElevatorManager::Instance->elevatorBoss : nullptr);
        if (what == "delivery") return tap(DeliveryManager::Instance ? DeliveryManager::Instance->deliveryBoss : nullptr);
        if (what == "chef" && (in >> what) && floorArg(floor)) return tap(floor->myChefBoss);
        if (error.empty()) error = "manager what? (chef N, elevator, delivery)";
        return false;
    } else if (cmd == "hire") {
        if (!HiringWindow::Instance) return error = "no hiring window", false;
        HiringWindow::Instance->HireButton();
    } else if (cmd == "cancel") {
        if (!HiringWindow::Instance) return error = "no hiring window", false;
        HiringWindow::Instance->CloseButton();
    } else if (cmd == "buy-floor") {
        Kitchen* floor = nullptr;
        if (!floorArg(floor)) return false;
        if (!floor->lockKitchen) return error = "floor " + what + " is owned", false;
        // The cover's buy button, pressed as a finger presses it (with its burst and the view following).
        GameObject* buy = FindSceneObject(*world_, floor->lockKitchen->gameObject().name() + "/BuyButton");
        // A cover without a button object is bought by calling its method directly; that path runs
        // no frame, while the tap runs one.
        if (!buy) floor->lockKitchen->UnlockButton();
        else tap(buy->GetComponent<Component>());
    } else if (cmd == "open") {
        Kitchen* floor = nullptr;
        if (!ui) return error = "no HUD", false;
        if (what == "elevator" && ui->elevatorWindow) {
            ui->elevatorWindow->OpenButton();
        } else if (what == "delivery" && ui->deliveryWindow) {
            ui->deliveryWindow->OpenButton();
        } else if (what == "floor" && (in >> what) && floorArg(floor)) {
            floor->OpenLevelUpWindowButton();
        } else {
            if (error.empty()) error = "open what? (floor N, elevator, delivery)";
            return false;
        }
    } else if (cmd == "levels" || cmd == "max" || cmd == "buy" || cmd == "close") {
        if (!ui) return error = "no HUD", false;
        // The command acts on the window named after it, or on the open kitchen window.
        std::string target = cmd == "levels" ? "" : what;
        // In "levels 10 elevator" the first argument is the count and the second the window; in
        // the other three commands the first argument is the window. The count stays 1 for those,
        // so they pass the check for 1 or more below.
        int count = 1;
        if (cmd == "levels") {
            if (!Count(what, count)) return error = "levels takes a count, not '" + what + "'", false;
            in >> target;
        }
        if (count < 1) return error = "a count of levels is 1 or more", false;
        WorkerLevelUpWindow* worker = target == "elevator"   ? static_cast<WorkerLevelUpWindow*>(ui->elevatorWindow)
                                      : target == "delivery" ? static_cast<WorkerLevelUpWindow*>(ui->deliveryWindow)
                                                             : nullptr;
        KitckenWindow* kw = ui->kitckenWindow;
        // An empty or unknown target leaves worker null, and the command then falls to the kitchen
        // window, which must be open. A named worker window is used whether or not it is open.
        if (!worker && !(kw && kw->isOpen())) return error = "no level-up window is open", false;
        if (cmd == "levels") worker ? worker->SetMulButton(count) : kw->SetMulButton(count);
        if (cmd == "max") worker ? worker->SetMaxButton() : kw->SetMaxButton();
        if (cmd == "buy") worker ? worker->LevelUpButton() : kw->LevelUpButton();
        if (cmd == "close") worker ? worker->CloseButton() : kw->CloseButton();
    } else if (cmd == "boost") {
        Kitchen* floor = nullptr;
        if (what == "elevator" && ElevatorManager::Instance) {
            ElevatorManager::Instance->elevatorBoss->StartBoostButton();
        } else if (what == "delivery" && DeliveryManager::Instance) {
            DeliveryManager::Instance->deliveryBoss->StartBoostButton();
        } else if (what == "chef" && (in >> what) && floorArg(floor)) {
            floor->myChefBoss->BoostButton();
        } else {
            if (error.empty()) error = "boost what? (chef N, elevator, delivery)";
            return false;
        }
    } else if (cmd == "claim") {
        if (!OfflineEarningsManager::Instance) return error = "no offline earnings", false;
        // Claiming twice pays once, because ClaimButton sets the sum to zero after adding it to
        // the wallet.
        OfflineEarningsManager::Instance->ClaimButton();
    } else if (cmd == "golden") {
        auto* offer = world_->FindObjectOfType<GoldenPizza>();
        if (!offer || !offer->gameObject().activeInHierarchy()) return error = "the golden pizza is not offered", false;
        offer->AcceptButton();
        Advance(options_.frameLength);
    } else if (cmd == "play") {
        world_->LoadScene("GameScene");
        Advance(options_.frameLength);
    } else if (cmd == "press") {  // a press on any named object of the scene, as a finger's
        // Object names may contain spaces. The rest of the line still starts with its space, so
        // "Buy Button" is joined again exactly as written. Trailing blanks, such as those before a
        // comment, are trimmed below; the cast to unsigned char is needed because isspace is
        // undefined for negative values.
        std::string name = what, rest;
        std::getline(in, rest);
        name += rest;
        while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
        GameObject* target = FindSceneObject(*world_, name);
        if (!target || !target->activeInHierarchy()) return error = "nothing to press named '" + name + "'", false;
        return tap(target->GetComponent<Component>());
    } else if (cmd == "back") {  // the back key (Escape on the desktop): the pause card opens or resumes
        BackKey::Press();
        Advance(options_.frameLength);
    } else if (cmd == "blur") {
        world_->QueueFocus(false);
        Advance(options_.frameLength);
    } else if (cmd == "focus") {
        world_->QueueFocus(true);
        Advance(options_.frameLength);
    } else if (cmd == "away") {  // the wall clock moves while the game has no focus
        double s = 0;
        if (!Number(what, s) || s < 0) return error = "away takes seconds, not '" + what + "'", false;
        // The cast holds because Boot gives the world a FakeWallClock. No frame runs and
        // gameSeconds_ stays the same, so an absence is written as blur, away 3600, focus.
        static_cast<FakeWallClock&>(world_->wallClock()).Advance(s);
    } else if (cmd == "restart") {
        Restart();
    } else if (cmd == "ad") {
        if (what != "interstitial" && what != "rewarded") return error = "ad what? (interstitial, rewarded)", false;
        BringUpAds();
        if (what == "interstitial") {
            GameSeams::ShowInterstitialAd();  // the spacing decides whether one shows
        } else {
            // A reward button of the runner's own, which counts its rewards (the scene's buttons grant theirs).
            GameObject* own = world_->Find("RunnerRewardButton");
            RewardAd* button = own ? own->GetComponent<RewardAd>() : nullptr;
            // The button is found by name on later calls, so the counting callback is added once
            // per button and one reward is not counted twice. After a restart the new world has no
            // such button and another is made, while adRewards_ goes on counting.
            if (!button) {
                button = world_->CreateGameObject("RunnerRewardButton")->AddComponent<RewardAd>();
                button->rewardEvent.push_back([this] { ++adRewards_; });
            }
            button->MagicShowRewardedAd(true);
        }
        Advance(options_.frameLength);
    } else if (cmd == "scroll") {  // the view dragged up (or down) by a number of world units
        auto* cam = world_->FindObjectOfType<CameraMovement>();
        if (!cam) return error = "there is no camera to scroll", false;
        Vec3 p = cam->transform().position();
        double units = 0;
        if (!Number(what, units)) return error = "scroll takes world units, not '" + what + "'", false;
        // A negative number moves the view down. Clamp runs before the frame, so the frame starts
        // from the corrected position.
        p.y += float(units);
        cam->transform().SetPosition(p);
        cam->Clamp();
        Advance(options_.frameLength);
    } else if (cmd == "money") {  // designers' shortcut: set the wallet
        double amount = 0;
        if (!Number(what, amount) || amount < 0) return error = "money takes an amount, not '" + what + "'", false;
        // AddMoney adds to what is there, so the wallet is emptied first: with 500 in it, "money
        // 200" leaves 200 and not 700.
        PlayerSave::SetMoneyForTesting(0);
        PlayerSave::AddMoney(amount);
    } else if (cmd == "dump") {
        out << Dump().dump(2) << "\n";
    } else if (cmd == "print") {
        std::string rest;
        std::getline(in, rest);
        out << what << rest << std::endl;  // at once: a watcher reads it while the game runs
    } else if (cmd == "quit") {
        quit_ = true;
    } else {
        error = "unknown command '" + cmd + "'";
        return false;
    }
    return true;
}

// Takes a snapshot of the scene as it stands, without running a frame. The ordered JSON type keeps
// the keys in the order they are written here, so two dumps can be compared line by line. Sections
// whose object does not exist are left out.
Json HeadlessRunner::Dump() const {
    Json j;
    j["gameSeconds"] = gameSeconds_;
    j["scene"] = world_->activeScene().name;
    j["money"] = PlayerSave::Money();
    j["moneyText"] = GameUIManager::staticPlayerMoneyText ? GameUIManager::staticPlayerMoneyText->text : "";
    Json floors = Json::array();
    for (Kitchen* k : Floors()) {
        Json f;
        f["index"] = k->kitchenIndex;
        // The same test as the bot's Owned, turned round: a lock that exists but is hidden means
        // the floor has been bought.
        const bool forSale = k->lockKitchen && k->lockKitchen->gameObject().activeInHierarchy();
        f["forSale"] = forSale;
        if (forSale) f["priceText"] = TextOf(k->lockKitchen->priceText);
        f["record"] = Record(k->currentStats);
        f["levelText"] = TextOf(k->levelText);
        f["pile"] = k->totalPizzaValue;
        f["pileShown"] = IsShown(k->pizzaObj);
        // The pile's value is given even while it is hidden, but its text just while it shows, so
        // the dump holds no text that a player could not see.
        if (IsShown(k->pizzaObj)) f["pileText"] = TextOf(k->totalPriceText);
        f["levelUpHint"] = IsShown(k->arrowUpObj);
        if (k->myChefBoss) {
            f["managerHired"] = k->myChefBoss->isUnlocked;
            f["managerHint"] = IsShown(k->myChefBoss->arrowUpObj);
            f["boost"] = Boost(k->myChefBoss->boost);
        }
        if (k->myChef) f["chefX"] = F(k->myChef->transform().position().x);
        floors.push_back(f);
    }
    j["floors"] = floors;
    if (Elevator* e = Elevator::Self.get()) {
        Json ej;
        ej["record"] = Record(e->GetCurrStats());
        ej["y"] = F(e->transform().position().y);
        ej["load"] = e->totalValueTaked;
        ej["valueShown"] = IsShown(e->valueObj);
        if (IsShown(e->valueObj)) ej["valueText"] = TextOf(e->valueText);
        ej["tapHint"] = IsShown(e->handPointerObj);
        ej["asleep"] = IsShown(e->zzzObj);
        // The level text and the manager's state belong to ElevatorManager and not to the
        // elevator, so they are missing from the section when that manager does not exist.
        if (auto* m = ElevatorManager::Instance.get()) {
            ej["levelText"] = TextOf(m->currlevelText);
            ej["managerHired"] = m->elevatorBoss->isUnlocked;
            ej["managerHint"] = IsShown(m->elevatorBoss->arrowUpObj);
            ej["boost"] = Boost(m->elevatorBoss->boost);
        }
        j["elevator"] = ej;
    }
    if (auto* m = DeliveryManager::Instance.get()) {
        DeliveryMan* d = m->deliveryMan;
        Json dj;
        dj["record"] = Record(d->GetCurrStats());
        dj["x"] = F(d->transform().position().x);
        dj["carried"] = d->totalValueTransported;
        dj["tapHint"] = IsShown(d->handPointerObj);
        dj["asleep"] = IsShown(d->zzzObj);
        if (PizzaForDelivery* s = d->pizzaForDelivery) {
            dj["stock"] = s->totalPizzaValue;
            // The text can lag behind the stock: TakePizza does not rewrite it when it takes
            // everything, and the object stays active until it is disabled.
            dj["stockShown"] = s->gameObject().activeInHierarchy();
            if (s->gameObject().activeInHierarchy()) dj["stockText"] = TextOf(s->valueText);
        }
        dj["levelText"] = TextOf(m->levelUpText);
        dj["managerHired"] = m->deliveryBoss->isUnlocked;
        dj["managerHint"] = IsShown(m->deliveryBoss->arrowUpObj);
        dj["boost"] = Boost(m->deliveryBoss->boost);
        j["delivery"] = dj;
    }
    // Starts as JSON null and becomes an object with the first window assigned, so a scene with
    // none of these windows dumps null here.
    Json windows;
    if (HiringWindow* h = HiringWindow::Instance.get()) {
        windows["hiring"] = {{"open", h->isOpen}};
        // The hiring texts are read just while the window is open; a closed one reports its state
        // alone.
        if (h->isOpen) {
            windows["hiring"]["role"] = TextOf(h->roleText);
            windows["hiring"]["description"] = TextOf(h->descriptionText);
            windows["hiring"]["price"] = TextOf(h->hiringPriceText);
        }
    }
    if (GameUIManager* ui = GameUIManager::Instance.get()) {
        if (auto* w = ui->elevatorWindow)
            windows["elevator"] = Window(w, {{"level", w->currLevelText}, {"price", w->levelUpPriceText}, {"count", w->maxMulText},
                                             {"speed", w->currMoveSpeedText}, {"nextSpeed", w->nextMoveSpeedText},
                                             {"rate", w->currLoadTimeText}, {"nextRate", w->nextLoadTimeText},
                                             {"capacity", w->currMaxTakeableText}, {"nextCapacity", w->nextMaxTakeableText}});
        if (auto* w = ui->deliveryWindow)
            windows["delivery"] = Window(w, {{"level", w->currLevelText}, {"price", w->levelUpPriceText}, {"count", w->maxMulText},
                                             {"speed", w->currMoveSpeedText}, {"nextSpeed", w->nextMoveSpeedText},
                                             {"rate", w->currLoadTimeText}, {"nextRate", w->nextLoadTimeText},
                                             {"capacity", w->currMaxTakeableText}, {"nextCapacity", w->nextMaxTakeableText}});
        if (auto* w = ui->kitckenWindow) {
            Json k = {{"open", w->isOpen()}};
            // The floor pointer is followed only while the window is open. The window's own isOpen
            // decides here, where the two worker windows are judged by their animators.
            if (w->isOpen()) {
                k["floor"] = w->kitckenToLevelUp->kitchenIndex;
                for (auto& [name, t] : std::initializer_list<std::pair<const char*, Text*>>{
                         {"level", w->currentLevelText}, {"price", w->levelUpPriceText}, {"count", w->maxMulText},
                         {"chefs", w->currentChefCountText}, {"nextChefs", w->nextChefCountText},
                         {"speed", w->currentChefWalkSpeedText}, {"nextSpeed", w->nextChefWalkSpeedText},
                         {"preparation", w->currentChefPreparationTimeText}, {"nextPreparation", w->nextChefPreparationTimeText},
                         {"pizza", w->currentchefPizzaPriceText}, {"nextPizza", w->nextchefPizzaPriceText}})
                    if (t && t->gameObject().activeInHierarchy()) k[name] = t->text;
            }
            windows["kitchen"] = k;
        }
        j["goldenPizza"] = {{"offered", IsShown(ui->goldenPizzaObj)},
                            {"count", GoldenPizza::GetPizzaCount()},
                            {"cardOpen", GoldenPizzaCard::Instance && GoldenPizzaCard::Instance->isOpen}};
    }
    if (PauseCard* p = PauseCard::Instance.get()) windows["pause"] = {{"open", p->isOpen}};
    j["windows"] = windows;
    // The count appears while an ads manager exists. It holds the rewards of the runner's own
    // button, not those granted by the scene's buttons.
    if (AdsManager::Instance) j["ads"] = {{"rewards", adRewards_}};
    if (auto* o = OfflineEarningsManager::Instance.get()) {
        Json oj;
        oj["unlocked"] = o->isUnlocked;
        oj["boxShown"] = IsShown(o->offEarningsBoxObj);
        if (IsShown(o->offEarningsBoxObj)) oj["rate"] = TextOf(o->offEarnigsPerSecond);
        // ShowOfflineEarnings sends "Open" when there is an absence to pay, and ClaimButton sends
        // "Close", so the window counts as open between the two. Without an animator it is
        // reported closed.
        oj["windowOpen"] = o->offEarningsWindowAnim && o->offEarningsWindowAnim->lastTrigger() == "Open";
        if (oj["windowOpen"].get<bool>()) {
            // These texts keep the last absence after a claim, so they are left out once the
            // window has closed.
            oj["timeAway"] = TextOf(o->offlineTimeText);
            oj["earned"] = TextOf(o->earnedOfflineText);
        }
        j["offline"] = oj;
    }
    return j;
}

}  // namespace pizzeria
