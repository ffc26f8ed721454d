#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/render/command_list.h"
#include "platform/render/render_device.h"

namespace platform::render {

// Pictures the renderer keeps on a device, of two kinds:
//   - sprites: what an item drew, named by the digest of its commands about the item's whole-pixel origin, so
//     any item drawing the same again (the same figure in the same pose, a button with the same label) is
//     one copy instead of its shapes;
//   - kept art: one picture per still drawable, named by its ArtKey.
// A digest seen once is only remembered; the second sighting paints the sprite, so what never repeats costs
// nothing to keep. Pictures unused for a while are given back to the device.
class ArtCache {
public:
    struct Picture {
        ArtId art = 0;
        uint32_t version = 0;
        Vec2 offset{};  // from the item's origin to the picture's top-left, whole pixels
        Vec2 size{};
        uint64_t lastUsed = 0;
        // When the picture was cut to a box: that box about the item's origin (else empty: it holds it all).
        PixelBox coverage;
        bool blank = false;  // painted from nothing within its coverage: there is nothing to copy
        // Whether it holds every pixel the item shows on `screen` when its origin is there.
        bool Covers(const PixelBox& screen, Vec2 origin) const;
    };

    explicit ArtCache(RenderDevice& device) : device_(device) {}
    ~ArtCache();
    ArtCache(const ArtCache&) = delete;
    ArtCache& operator=(const ArtCache&) = delete;

    // The sprite for what `list` draws about `origin`: found, or painted now when the digest was seen before.
    // Null when it is not (yet) worth keeping; `digest` is the list's either way.
    const Picture* Sprite(const CommandList& list, Vec2 origin, uint64_t& digest);
    // Paints (or repaints) a kept picture from `list`, cut to `keep` if given; false when the device keeps
    // none, it is too big, or this frame has painted its share (half a screen of pixels; one picture at least)
    // unless it is wanted `now` (a picture that stands for what would be drawn differently meanwhile).
    bool Paint(Picture& picture, const CommandList& list, Vec2 origin, const PixelBox& keep = {}, bool now = false);
    // Sprites named by a pose (Drawable::PoseKey with what places it): the sprite of a digest once a pose
    // has been drawn as it, null while it has not been or its sprite was given back.
    const Picture* PoseSprite(uint64_t pose);
    void NamePose(uint64_t pose, uint64_t digest);
    void Release(Picture& picture);

    // Ends a frame: gives back sprites unused for a while.
    void EndFrame();
    uint64_t frame() const { return frame_; }
    size_t spriteCount() const { return sprites_.size(); }
    long keptPixels() const { return pixels_; }

private:
    bool Fits(const PixelBox& b) const;

    RenderDevice& device_;
    std::unordered_map<uint64_t, Picture> sprites_;
    std::vector<uint64_t> seen_;  // digests seen once, a ring
    std::unordered_map<uint64_t, uint64_t> poses_;  // pose -> digest of its sprite
    size_t seenNext_ = 0;
    uint64_t frame_ = 0;
    long pixels_ = 0;  // of sprites
    long paintedThisFrame_ = 0;  // pixels of pictures painted this frame
};

}  // namespace platform::render
