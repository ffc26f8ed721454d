#include "scenes/art/game_scene_art.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "economy/display_settings.h"
#include "frame/game_seams.h"
#include "management_ui/game_ui_manager.h"
#include "management_ui/level_up_windows.h"
#include "platform/render/box_collider_2d.h"
#include "platform/render/camera.h"
#include "platform/render/drawable.h"
#include "platform/render/sprite_library.h"
#include "production/elevator_manager.h"
#include "production/chef.h"
#include "production/client.h"
#include "production/delivery_man.h"
#include "production/kitchen.h"
#include "production/locked_kitcken.h"
#include "production/offline_earnings_manager.h"
#include "production/delivery_manager.h"
#include "scenes/art/feedback_art.h"
#include "scenes/art/figure_art.h"
#include "scenes/art/marker_art.h"
#include "scenes/art/scenery_art.h"
#include "scenes/art/ui_art.h"
#include "scenes/game_scene.h"
#include "scenes/tap_action.h"
#include "toolkit/camera_movement.h"

namespace pizzeria {
namespace {
using namespace platform::render;
using art::WorldButtonArt;

// Scene sprites are drawn by the art components; the sprite names stand for an empty image so the flat
// placeholder shape of an unknown sprite never shows.
void CoverSprite(const std::string& name) {
    static const auto empty = [] {
        auto img = std::make_shared<PixelImage>(1, 1);
        img->Set(0, 0, Color{0, 0, 0, 0});
        img->Touch();
        return img;
    }();
    if (!name.empty() && !SpriteLibrary::Find(name)) SpriteLibrary::Add(name, empty);
}

void CoverSprites(GameObject* o) {
    if (auto* s = o->GetComponent<SpriteRenderer>()) CoverSprite(s->sprite);
    for (Transform* child : o->transform().children()) CoverSprites(&child->gameObject());
}

GameObject* Child(GameObject* parent, const std::string& name) {
    if (!parent) return nullptr;
    for (Transform* t : parent->transform().children())
        if (t->gameObject().name() == parent->name() + "/" + name) return &t->gameObject();
    return nullptr;
}

template <class T>
T* AddArt(GameObject* o, int order) {
    if (!o) return nullptr;
    T* a = o->AddComponent<T>();
    a->sortingOrder = order;
    return a;
}

void Collider(GameObject* o, Vec2 size, Vec2 offset = {}) {
    if (!o) return;
    auto* box = o->AddComponent<BoxCollider2D>();
    box->size = size;
    box->offset = offset;
}

void StyleText(Text* t, float fontSize, Color color) {
    if (!t) return;
    t->fontSize = fontSize;
    t->color = color;
    art::OutlineText(t);
}

// Draw orders of the world: scenery at the back, figures, markers, labels (0) in front; the cabin above
// its cable.
enum Order { kBackdrop = -100, kFloor = -50, kCover = -20, kPile = -8, kFigure = -6, kMarker = -3, kCabin = 1 };
// World units at the top of the view that the interface covers: the money plate and the sign-up button, on a
// tall screen (the golden pizza offer stands beside the tower). A wide one keeps them all beside the tower,
// which only wants its strip of air there.
float TopBandDepthFor(const Camera* cam) {
    constexpr float kAir = 0.4f;
    if (art::WindowMotion::WideScreen()) return kAir;
    float units = 175;  // interface units from the screen's top edge (the offer stands beside the tower)
    // The offline earnings box, when it stands under the money plate.
    if (auto* offline = OfflineEarningsManager::Instance.get(); offline && IsShown(offline->offEarningsBoxObj) &&
                                                                OfflineBoxPlace::AtTop(offline->offEarningsBoxObj))
        units = -OfflineBoxPlace::topY + 58 + 12;
    const float screen = UiRect::screenUnits.y;
    if (!cam || screen <= 0) return 1.9f;
    return units * 2 * cam->orthographicSize / screen + kAir;
}
float TopBandDepth(World& world) { return TopBandDepthFor(world.FindObjectOfType<Camera>()); }

// The lowest view (at the street) keeps the tower's buttons and labels out from under the interface's top band on
// a tall screen: where one would lie there, the view's lower bound rises just enough to bring it below the
// band (a storey cut by the top edge is the view's, not under the band). Worked out every frame, since floors,
// managers and their buttons come and go.
class StreetViewClearOfTheHud : public Component {
public:
    StreetViewClearOfTheHud() { ReceiveUpdates(); }
    void Update() override {
        auto* move = gameObject().GetComponent<CameraMovement>();
        auto* view = gameObject().GetComponent<Camera>();
        if (!move || !view) return;
        // The camera's own shape: it knows the screen before the interface has been laid out for it.
        if (view->pixelWidth > view->pixelHeight * 1.2f || art::WindowMotion::WideScreen()) {
            move->restAbove.reset();
            return;
        }
        const float half = view->orthographicSize, band = TopBandDepthFor(view);
        // Up the tower the bound does not matter until the view comes back down near it; near it, a fresh look
        // a few times a second follows the buttons that come and go (a look walks every object: not each frame).
        const float low = move->restAbove.value_or(CameraMovement::minPosY);
        if (move->transform().position().y > low + 2 * band + 1) return;
        // Three times a second of real time, alike at any frame rate.
        if (looked_ && (sinceLook_ += Time::unscaledDeltaTime()) < kLookEvery) return;
        looked_ = true, sinceLook_ = 0;
        // Each button or label forbids the camera heights at which its top is in the band: [top - half,
        // top - half + band).
        std::vector<float> tops;
        for (const auto& o : world().objects()) {
            if (o->IsDestroyed() || !o->activeInHierarchy()) continue;
            if (auto* b = o->GetComponent<art::WorldButtonArt>())
                tops.push_back(render::SceneRenderer::LocalToWorld(*o).Apply({0, b->size.y / 2}).y);
            else if (auto* t = o->GetComponent<Text>(); t && !o->GetComponent<UiRect>() && t->color.a > 0.01f &&
                                                        t->text.find_first_not_of(" \n") != std::string::npos)
                tops.push_back(render::SceneRenderer::LocalToWorld(*o).Apply({0, t->fontSize * 0.006f}).y);
        }
        std::sort(tops.begin(), tops.end());
        float y = CameraMovement::minPosY;
        for (bool moved = true; moved;) {
            moved = false;
            for (float top : tops)
                if (y >= top - half && y < top - half + band) y = top - half + band, moved = true;
        }
        // The street stays in view: a view that would have to leave it keeps the street instead.
        constexpr float kRoadBottom = art::Tower::street - 1.35f;
        if (y > kRoadBottom + half) y = CameraMovement::minPosY;
        move->restAbove = y > CameraMovement::minPosY ? std::optional<float>(y) : std::nullopt;
    }

private:
    static constexpr float kLookEvery = 1.0f / 3;  // seconds
    bool looked_ = false;
    float sinceLook_ = 0;
};

// At the start of a game on a tall screen, the floor on sale that the view cuts at its top edge comes out from
// under the interface (a short tower would otherwise start with its offer behind the money plate). Once, in the
// first frame in which the floors stand. A wide screen keeps the interface beside the tower and rests at the
// street.
class OfferInView : public Component {
public:
    OfferInView() { ReceiveUpdates(); }
    void Update() override {
        if (art::WindowMotion::WideScreen()) return Destroy(this);
        auto* cam = world().FindObjectOfType<CameraMovement>();
        auto* view = cam ? cam->gameObject().GetComponent<Camera>() : nullptr;
        if (!cam || !view) return;
        const Kitchen* offer = nullptr;
        for (const auto& o : world().objects())
            if (auto* k = o->GetComponent<Kitchen>(); k && k->lockKitchen && k->kitchenIndex > 0) offer = k;
        if (!offer) return;  // the floors are not up yet
        const float top = cam->transform().position().y + view->orthographicSize;
        const float coverTop = offer->transform().position().y + 0.5f, floorBottom = offer->transform().position().y - 0.85f;
        const float depth = TopBandDepth(world());
        if (floorBottom < top && coverTop > top - depth) cam->Reveal(coverTop, depth);
        Destroy(this);
    }
};

// The cover's buy button: the purchase as the cover makes it, with a burst where the floor opens and the view
// brought up to the next floor's offer, which would otherwise wait under the money plate.
void BuyFloor(LockedKitcken* lock) {
    World& world = lock->world();
    if (lock->price > PlayerSave::Money()) return;  // the button looks disabled and nothing is bought
    Kitchen* floor = lock->KitchenToBuy;
    lock->UnlockButton();
    const Vec3 at = floor->transform().position();
    if (!DisplaySettings::reducedMotion) art::SpawnBurst(world, {at.x + 0.5f, at.y + 0.35f, 0});
    if (auto* cam = world.FindObjectOfType<CameraMovement>())
        cam->Reveal(at.y + GameSceneLayout::floorHeight + 0.5f, TopBandDepth(world));
}

void DressManager(GameObject* figure) {
    AddArt<art::ManagerArt>(figure, kFigure);
    Collider(figure, {0.7f, 1.2f}, {0, 0.05f});
    AddArt<art::AuraArt>(Child(figure, "Aura"), kFigure - 1);
    AddArt<art::ArrowArt>(Child(figure, "Hint"), kMarker);
    GameObject* canvas = Child(figure, "BoostCanvas");
    GameObject* button = Child(canvas, "BoostButton");
    AddArt<WorldButtonArt>(button, kMarker)->kind = WorldButtonArt::Kind::Boost;
    button->GetComponent<WorldButtonArt>()->size = {0.5f, 0.38f};
    Collider(button, {0.55f, 0.45f});
    // The button's caption goes under its round face, on a dark tag.
    if (GameObject* label = Child(button, "Label")) {
        label->transform().localPosition = {0, -0.36f, 0};
        StyleText(label->GetComponent<Text>(), 17, Color::White());
        AddArt<art::BadgeArt>(label, kMarker)->size = {1.04f, 0.27f};  // the longest translation at the floor
    }
    GameObject* ad = Child(canvas, "AdButton");
    if (auto* a = AddArt<WorldButtonArt>(ad, kMarker)) a->kind = WorldButtonArt::Kind::Ad, a->size = {0.4f, 0.32f};
    Collider(ad, {0.45f, 0.4f});
    if (GameObject* time = Child(canvas, "TimeText")) {
        StyleText(time->GetComponent<Text>(), 26, Color::White());
        AddArt<art::BadgeArt>(time, kMarker)->size = {0.7f, 0.3f};
    }
}

void DressValue(GameObject* value, Vec2 size) {
    if (!value) return;
    AddArt<art::BadgeArt>(value, kMarker)->size = size;
    if (GameObject* t = Child(value, "Text")) StyleText(t->GetComponent<Text>(), 26, art::ink::cheese);
}

void DressLevelButton(GameObject* o, std::function<void()> open) {
    if (!o) return;
    auto* a = AddArt<WorldButtonArt>(o, kMarker);
    a->kind = WorldButtonArt::Kind::Level;
    a->size = {0.95f, 0.62f};
    Collider(o, {1.0f, 0.66f});
    if (open) o->AddComponent<TapAction>()->onClick = std::move(open);
    if (auto* t = o->GetComponent<Text>()) StyleText(t, 17, Color::White());
}
}  // namespace

bool OfflineBoxPlace::AtTop(const GameObject* box) {
    const auto* r = box ? box->GetComponent<UiRect>() : nullptr;
    return r && r->anchorMin.y > 0.5f;
}

void OfflineBoxPlace::Update() {
    auto* r = gameObject().GetComponent<UiRect>();
    if (!view_) {  // found once: a search walks every object
        auto* cam = world().FindObjectOfType<CameraMovement>();
        view_ = cam ? cam->gameObject().GetComponent<Camera>() : nullptr;
    }
    Camera* view = view_.get();
    if (!r || !view || UiRect::screenUnits.y <= 0) return;
    bool top = false;
    // Wide by the camera's own shape, which knows the screen before the interface has been laid out for it.
    const bool wide = view->pixelWidth > view->pixelHeight * 1.2f || art::WindowMotion::WideScreen();
    if (!wide) {
        // The ground under the road at the lowest view, in interface units, against the box and a margin.
        constexpr float kRoadBottom = art::Tower::street - 1.35f;
        const float half = view->orthographicSize;
        const float ground = (kRoadBottom - (CameraMovement::minPosY - half)) * UiRect::screenUnits.y / (2 * half);
        top = ground < r->sizeDelta.y + 2 * 14;
    }
    r->anchorMin = r->anchorMax = top ? Vec2{0, 1} : Vec2{0, 0};
    // Its corner keeps its place by the screen's edges, whatever its size (large text grows it).
    const Vec2 half = r->sizeDelta * 0.5f;
    r->anchoredPosition = top ? Vec2{20 + half.x, topY + 58 - half.y} : Vec2{20 + half.x, 14 + half.y};
}

void CameraFit::Update() {
    if (!camFound_) camFound_ = true, cam_ = gameObject().GetComponent<Camera>();  // found once
    auto* cam = cam_.get();
    if (!cam || cam->pixelHeight <= 0) return;
    const float aspect = cam->pixelWidth / cam->pixelHeight;
    // The world keeps one scale on the screen's shorter side: a wide screen shows the tower as large as a
    // tall one does and more of the street and the sky beside it, not a smaller tower.
    cam->orthographicSize = minHalfWidth * cam->pixelHeight / std::min(cam->pixelWidth, cam->pixelHeight);
    if (aspect <= 1.2f) cam->orthographicSize = std::max(cam->orthographicSize, minHalfHeight);
    // On a wide screen an open window keeps to the right half; the tower slides into the left one.
    const bool docked = aspect > 1.2f && art::WindowMotion::DockedShown() > 0;
    Vec3 p = transform().localPosition;
    p.x = docked ? 0.46f * cam->orthographicSize * aspect : 0;
    transform().localPosition = p;
}

void DressChef(GameObject* chef) {
    AddArt<art::ChefArt>(chef, kFigure);
    // The first chef of the ground floor points the way in a brand-new game.
    if (chef->name() == "Floor 0/Chef")
        if (GameObject* hand = Child(chef, "Hint")) {
            AddArt<art::HandArt>(hand, kMarker);
            // The game's very first step: a hand none can miss, low enough to stay under the storey's ceiling.
            hand->transform().localScale = {1.3f, 1.3f, 1};
            hand->transform().localPosition.y = 0.88f;
            auto* hint = chef->AddComponent<art::FirstTapHint>();
            hint->chef = chef->GetComponent<Chef>();
            hint->hand = hand;
        }
    Collider(chef, {0.6f, 1.25f}, {0, 0.05f});
    AddArt<art::ZzzArt>(Child(chef, "zZz"), kMarker);
    AddArt<art::BarArt>(Child(chef, "LoadBar"), kMarker);
    CoverSprites(chef);
}

void DressFloor(World&, GameObject* floor) {
    auto* fa = AddArt<art::FloorArt>(floor, kFloor);
    const std::string& n = floor->name();  // "Floor <index>"
    fa->index = std::max(0, std::atoi(n.c_str() + n.find(' ') + 1));
    DressManager(Child(floor, "ChefBoss"));
    GameObject* pile = Child(floor, "Pile");
    auto* pileArt = AddArt<art::PileArt>(pile, kPile);
    pileArt->labelAt = {GameSceneLayout::pileLabelX, GameSceneLayout::pileLabelY};
    // The value on its plate draws over the figures: a chef walking to the pile passes behind it.
    if (GameObject* t = Child(pile, "Text")) {
        StyleText(t->GetComponent<Text>(), 26, art::ink::cheese);
        auto* plate = AddArt<art::BadgeArt>(t, kMarker);
        plate->size = pileArt->labelSize;
        plate->fill = Color{0.17f, 0.11f, 0.08f, 0.88f};
    }
    AddArt<art::ArrowArt>(Child(floor, "LevelUpHint"), kMarker);
    // The level label rides on its button, so both show once the floor is bought.
    GameObject* levelUp = Child(floor, "LevelUpButton");
    GameObject* level = Child(floor, "Level");
    DressLevelButton(levelUp, {});
    if (level && levelUp) {
        level->transform().SetParent(&levelUp->transform());
        StyleText(level->GetComponent<Text>(), 17, Color::White());
    }
    GameObject* cover = Child(floor, "Cover");
    AddArt<art::CoverArt>(cover, kCover);
    if (GameObject* price = Child(cover, "Price")) StyleText(price->GetComponent<Text>(), 34, art::ink::outline);
    GameObject* buy = Child(cover, "BuyButton");
    auto* lock = cover ? cover->GetComponent<LockedKitcken>() : nullptr;
    if (auto* b = AddArt<WorldButtonArt>(buy, kCover + 1)) {
        b->label = GameSeams::Text("buy", "BUY");
        if (lock) b->interactable = [lock] { return lock->price <= PlayerSave::Money(); };
    }
    Collider(buy, {1.25f, 0.48f});
    if (auto* tap = buy ? buy->GetComponent<TapAction>() : nullptr; tap && lock) tap->onClick = [lock] { BuyFloor(lock); };
    CoverSprites(floor);
    // A storey draws within its walls and a little over its ceiling (hints, bars): up the tower, off screen,
    // it costs a frame nothing.
    floor->AddComponent<platform::render::CullBounds>()->local = {art::Tower::left - 2, art::Tower::storeyBottom - 0.75f,
                                                                  art::Tower::right - art::Tower::left + 4,
                                                                  art::Tower::storeyTop - art::Tower::storeyBottom + 2};
}

void DressGameScene(World& world) {
    // The camera drag may have made the camera already; the view's size and colour are the art's.
    GameObject* camObj = FindSceneObject(world, "Main Camera");
    if (!camObj) {
        camObj = world.CreateGameObject("Main Camera");
        camObj->transform().localPosition = {0, 3.5f, -10};
    }
    auto* cam = camObj->GetComponent<Camera>();
    if (!cam) cam = camObj->AddComponent<Camera>();
    cam->backgroundColor = art::ink::skyTop;
    // The renderer gives the camera the screen's size as it draws; a new scene's camera starts with the size of
    // the last frame drawn, so its first frame (the camera's range, the offer brought into view) is worked out
    // for the screen it is shown on.
    cam->pixelWidth = UiRect::screenUnits.x * UiRect::pixelsPerUnit;
    cam->pixelHeight = UiRect::screenUnits.y * UiRect::pixelsPerUnit;
    camObj->AddComponent<CameraFit>()->Update();
    camObj->AddComponent<OfferInView>();
    // The first chef's hand says it in words as well, on a dark tag along the storey's floor, while it shows.
    if (GameObject* line = FindSceneObject(world, "Floor 0/Chef/TapLine"))
        if (auto* hint = line->transform().parent()->gameObject().GetComponent<art::FirstTapHint>()) {
            StyleText(line->GetComponent<Text>(), 17, Color::White());
            AddArt<art::BadgeArt>(line, kMarker)->size = {4.2f, 0.3f};  // the longest translation at the floor
            hint->line = line;
            line->SetActive(false);
        }
    camObj->AddComponent<StreetViewClearOfTheHud>();

    GameObject* backdrop = world.CreateGameObject("Backdrop");
    auto* back = AddArt<art::BackdropArt>(backdrop, kBackdrop);
    GameObject* roof = FindSceneObject(world, "Roof");
    back->roofT = roof ? &roof->transform() : nullptr;
    AddArt<art::RoofArt>(roof, kFloor);

    GameObject* cabin = FindSceneObject(world, "Elevator");
    AddArt<art::CabinArt>(cabin, kCabin);
    Collider(cabin, {1.05f, 1.15f});
    AddArt<art::ZzzArt>(Child(cabin, "zZz"), kCabin + 1);
    AddArt<art::HandArt>(Child(cabin, "Hint"), kCabin + 1);
    AddArt<art::BarArt>(Child(cabin, "LoadBar"), kCabin + 1);
    DressValue(Child(cabin, "Value"), {0.9f, 0.32f});
    if (GameObject* pole = FindSceneObject(world, "Roof/ElevatorPole")) {
        auto* style = pole->AddComponent<LineStyle>();
        style->width = 0.06f;
        style->color = art::ink::outline;
    }

    GameObject* stock = FindSceneObject(world, "PizzaForDelivery");
    AddArt<art::StockArt>(stock, kPile);
    if (GameObject* t = Child(stock, "Text")) {
        t->transform().localPosition = {0, 0.62f, 0};
        StyleText(t->GetComponent<Text>(), 26, art::ink::cheese);
        AddArt<art::BadgeArt>(t, kMarker)->size = {0.9f, 0.32f};
    }

    GameObject* man = FindSceneObject(world, "DeliveryMan");
    AddArt<art::CourierArt>(Child(man, "Character"), kFigure + 1);  // the scooter rides in front of its manager
    // Each sale rises as "+$N" over the scooter, wholly beside the tower and inside the view, whatever the
    // screen's shape and the amount's length.
    if (auto* seller = man ? man->GetComponent<DeliveryMan>() : nullptr)
        seller->onSold = [seller, view = platform::Ref<Camera>(cam)](double amount) {
            Vec3 at = seller->transform().position();
            const float half = art::MoneyPop::HalfWidth(amount) + 0.1f;
            float low = art::Tower::left + half, high = art::Tower::right - half;
            if (view) {
                const Rect seen = view->view().VisibleWorld();
                low = std::max(low, seen.x + half), high = std::min(high, seen.x + seen.w - half);
            }
            at.x = low <= high ? std::clamp(at.x, low, high) : (low + high) / 2;
            art::SpawnMoneyPop(seller->world(), {at.x, at.y + 1.2f, 0}, amount);
        };
    Collider(man, {1.2f, 1.0f}, {0, 0.15f});
    AddArt<art::ZzzArt>(Child(man, "zZz"), kMarker);
    AddArt<art::HandArt>(Child(man, "Hint"), kMarker);
    AddArt<art::BarArt>(Child(man, "LoadBar"), kMarker);
    DressValue(Child(man, "Value"), {0.9f, 0.32f});
    GameObject* clientObj = FindSceneObject(world, "Client");
    AddArt<art::ClientArt>(clientObj, kFigure);
    // Every look a new client may take stands for the empty image too, not only the first one: an unknown
    // sprite would draw a flat white box beside the scooter.
    if (auto* client = clientObj ? clientObj->GetComponent<Client>() : nullptr)
        for (const std::string& skin : client->skins) CoverSprite(skin);

    DressManager(FindSceneObject(world, "ElevatorBoss"));
    DressManager(FindSceneObject(world, "DeliveryBoss"));
    // The delivery's level button stands left of its manager; the countdown keeps clear of its hint arrow.
    // Its ad button moves with it, so the digits never sit under the ad's icon.
    for (const char* part : {"DeliveryBoss/BoostCanvas/TimeText", "DeliveryBoss/BoostCanvas/AdButton"})
        if (GameObject* o = FindSceneObject(world, part)) o->transform().localPosition.x += 0.45f;

    // The elevator's and the delivery's level badges open their level-up windows.
    DressLevelButton(FindSceneObject(world, "ElevatorManager/Level"), [] {
        if (auto* ui = GameUIManager::Instance.get(); ui && ui->elevatorWindow) ui->elevatorWindow->OpenButton();
    });
    DressLevelButton(FindSceneObject(world, "DeliveryManager/Level"), [] {
        if (auto* ui = GameUIManager::Instance.get(); ui && ui->deliveryWindow) ui->deliveryWindow->OpenButton();
    });
    if (GameObject* hint = FindSceneObject(world, "ElevatorWindowHint")) {
        hint->transform().localPosition = {-2.2f + 0.75f, 2.3f, 0};
        AddArt<art::ArrowArt>(hint, kMarker);
    }
    if (GameObject* hint = FindSceneObject(world, "DeliveryWindowHint")) {
        hint->transform().localPosition = {1.0f + 0.75f, -0.556f, 0};
        AddArt<art::ArrowArt>(hint, kMarker);
    }

    for (const auto& o : world.objects())
        if (!o->parent()) CoverSprites(o.get());
    DressInterface(world);
    art::OutlineTexts(world);
}

}  // namespace pizzeria
