#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/art_cache.h"
#include "platform/render/camera.h"
#include "platform/render/canvas.h"
#include "platform/render/draw_order.h"
#include "platform/render/draw_tree.h"
#include "platform/render/recording_device.h"
#include "platform/render/ui_rect.h"

namespace platform {
class World;
}

namespace platform::render {

class BoxCollider2D;

struct RenderSettings {
    Vec2 uiReference{1080, 1920};  // interface units of the reference screen
    float uiMatch = 0.5f;          // 0 match width, 1 match height
    Color clearColor{0.12f, 0.12f, 0.14f, 1};  // when the world has no camera
    bool cullBranches = true;  // pass over world branches whose CullBounds lie off screen (where pictures are kept)
};

// Draws a world through a device: the camera's view of world objects, then the interface on top.
// A frame is gathered as a command list first (what lies wholly off screen left out), with kept pictures
// standing in for still art and for anything drawn the same way before, then handed to the device whole.
class SceneRenderer {
public:
    explicit SceneRenderer(RenderDevice& device, RenderSettings settings = {});
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;
    void Render(World& world);
    // Renders every frame of the world from now on.
    void Attach(World& world);

    float uiScale() const;  // pixels per interface unit
    OrthoView ViewOf(const World& world) const;
    RenderDevice& device() { return device_; }
    const RenderSettings& settings() const { return settings_; }
    // The commands of the last frame rendered.
    const CommandList& lastFrame() const { return frame_; }

    // The topmost interface element under a pixel that takes pointers, or null.
    GameObject* PickUi(const World& world, Vec2 pixel) const;
    // The topmost world object whose BoxCollider2D holds the pixel, among layers in the mask.
    GameObject* PickWorld(const World& world, Vec2 pixel, uint32_t layerMask = ~0u) const;

    static Affine LocalToWorld(const GameObject& object);
    static Affine WorldObjectMap(const GameObject& object, const OrthoView& view);
    Affine UiMap(const UiFrame& frame) const;

    // The pixels an interface element is clipped to by the nearest RectMask above it; false when none is.
    bool ClipOf(const GameObject& object, Rect& pixels) const;

private:
    // What picking looks through: gathered again only when the world's objects or what is shown and enabled
    // change, or a drawable's layer or order does, so a pointer reporting many times a frame, frame after
    // frame, walks none of the world.
    struct PickList {
        const World* world = nullptr;
        long long frame = -1;
        uint64_t structure = 0, activity = 0;
        DrawTree tree;  // the world's items, kept while its objects stay
        std::vector<DrawTree::Entry> entries;
        std::vector<std::pair<GameObject*, UiRect*>> ui;  // interface elements that may take pointers, topmost last
        std::vector<std::pair<GameObject*, BoxCollider2D*>> colliders;  // in the world's object order
        std::unordered_map<const GameObject*, int> rank;  // of a world object's last drawn item; none: -1
        // The drawables gathered, with the layer and order they were ranked by.
        struct Order {
            const Drawable* drawable;
            DrawLayer layer;
            int order;
        };
        std::vector<Order> orders;
    };
    const PickList& PickListOf(const World& world) const;
    // The world's first active, enabled camera in its objects' order, or null.
    Camera* CameraOf(const World& world) const;

    // What the renderer remembers of one item between frames.
    struct ItemState {
        std::weak_ptr<char> life;
        ArtCache::Picture kept;
        uint64_t keptKey = 0, pendingKey = 0;
        // Where it drew last, about its whole-pixel origin, and when that was learnt: an item whose last
        // drawing would lie well off screen where it stands now is left out (and looked at again now and then).
        PixelBox extent;
        uint64_t extentFrame = 0, extentView = 0;
        bool hasExtent = false;
        // Sprites: an item that keeps drawing something new is left alone for a while.
        int spriteHits = 0, spritePaints = 0;
        uint64_t noSpritesUntil = 0;
        // A text's layout, and what it was laid out from.
        std::string laidText;
        TextStyle laidStyle;
        float laidWidth = -1, laidScale = -1;
        TextMetrics* laidMetrics = nullptr;
        TextBlock block;
        // Still world art: everything it draws about its whole-pixel origin (under wholeKey), and the
        // pictures of it, one per band of rows, made as the view comes near them.
        CommandList whole;
        PixelBox wholeBounds;  // of `whole`, worked out once
        uint64_t wholeKey = 0;
        struct Tile {
            PixelBox box;  // about the origin
            ArtCache::Picture picture;
            bool made = false;  // painted (or found to hold nothing)
        };
        std::vector<Tile> tiles;
    };

    void DrawEntry(const DrawTree::Item& item);
    // Whether a node's MovingPicture asks for its branch to move as one picture now.
    bool MovesAsPicture(int node) const;
    // Draws the run of entries from `first` that lie in the branch of `root` (which moves as one picture) at
    // rest into the branch's picture, and places that; returns the entry after the run.
    size_t DrawMoving(int root, size_t first);
    void DrawItem(const DrawTree::Item& item, Component* c, bool screen, Rect local, const Affine& map,
                  float alpha, bool clipped, ItemState* state);
    // The pixels of the nearest RectMask above a node, from this frame's places.
    bool MaskOf(int node, Rect& pixels) const;
    void DrawDrawable(Drawable& d, ItemState& state, const Affine& map, float alpha, bool clipped);
    void DrawCaptured(ItemState& state, const Affine& map, uint64_t pose = 0);
    void DrawWorldArt(Drawable& d, ItemState& state, uint64_t key, const Affine& map, Vec2 origin);
    bool MakeTile(ItemState& state, ItemState::Tile& tile);
    void Release(ItemState& state);
    void KeepBlends();
    // Copies a kept picture into the frame at an item's origin.
    void AddPicture(const ArtCache::Picture& picture, Vec2 origin);
    ItemState& StateOf(const Component& c);
    // The same for a drawn item of the tree, remembered while the tree stays as it is.
    ItemState& StateOfItem(const DrawTree::Item& item);
    void ForgetGoneStates();

    RenderDevice& device_;
    RenderSettings settings_;
    RecordingDevice recorder_;
    Canvas canvas_;
    DrawTree tree_;
    std::vector<DrawTree::Entry> entries_;
    CommandList frame_, capture_, one_, tile_, group_, content_;
    CommandList* out_ = &frame_;  // where items are drawn: the frame, or a moving branch's list
    int restRoot_ = -1;  // the node of a moving branch being drawn at rest
    int tilesAhead_ = 0;         // pictures still to be made ahead this frame
    Affine worldMap_, lastMap_;  // world to screen pixels this frame, and last frame
    uint64_t viewEpoch_ = 0;     // changes when the view moves other than up or down
    PixelBox screen_;
    uint64_t frameCount_ = 0;
    std::unique_ptr<ArtCache> art_;  // null when the device keeps no pictures
    std::unordered_map<const Component*, ItemState> states_;
    std::vector<ItemState*> itemStates_;  // by the tree's item index; null: not looked up yet
    mutable PickList pick_;
};

}  // namespace platform::render
