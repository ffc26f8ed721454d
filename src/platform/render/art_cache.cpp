/*
 * Paints command lists into device pictures and hands them back for reuse. Sprite looks a list up
 * by digest and paints it through Paint on a repeat sighting; NamePose and PoseSprite then reach
 * the same sprite without a command list. Callers hold their own pictures for Paint and Release.
 * EndFrame must run once a frame, since it advances the clock that ages sprites and resets the
 * painting allowance.
 */
#include "platform/render/art_cache.h"

#include <algorithm>

namespace platform::render {
namespace {
constexpr uint64_t kUnusedFrames = 600;   // ten seconds at 60 frames a second
constexpr long kSpritePixels = 4L << 20;  // 16 MiB of sprites at most
constexpr size_t kSeen = 4096;
constexpr int kLongestSide = 4096;
}  // namespace

// Only sprites are destroyed here; pictures that callers passed to Paint are theirs to Release.
ArtCache::~ArtCache() {
    for (auto& [d, p] : sprites_) device_.DestroyArt(p.art);
}

bool ArtCache::Fits(const PixelBox& b) const {
    const Vec2 screen = device_.pixelSize();
    const long w = b.x1 - b.x0, h = b.y1 - b.y0;
    // At 540 by 960 the area limit is four screens, 2,073,600 pixels.
    return !b.Empty() && w <= kLongestSide && h <= kLongestSide && w * h <= long(screen.x * screen.y) * 4;
}

const ArtCache::Picture* ArtCache::Sprite(const CommandList& list, Vec2 origin, uint64_t& digest) {
    digest = list.DigestAbout(origin);
    if (auto it = sprites_.find(digest); it != sprites_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    // Digests stay in the ring after painting, so a sprite refused by Paint is tried again at its
    // next sighting, and one given back is repainted at once while its digest is still remembered.
    if (std::find(seen_.begin(), seen_.end(), digest) == seen_.end()) {
        if (seen_.size() < kSeen) seen_.push_back(digest);
        else seen_[seenNext_++ % kSeen] = digest;
        return nullptr;
    }
    Picture p;
    if (!Paint(p, list, origin)) return nullptr;
    pixels_ += long(p.size.x * p.size.y);
    return &(sprites_[digest] = p);
}

const ArtCache::Picture* ArtCache::PoseSprite(uint64_t pose) {
    const auto named = poses_.find(pose);
    if (named == poses_.end()) return nullptr;
    const auto it = sprites_.find(named->second);
    if (it == sprites_.end()) {
        // EndFrame drops sprites without touching poses_, so a stale name is removed here when it
        // is next asked for.
        poses_.erase(named);
        return nullptr;
    }
    it->second.lastUsed = frame_;
    return &it->second;
}

void ArtCache::NamePose(uint64_t pose, uint64_t digest) {
    if (poses_.size() >= kSeen) poses_.clear();  // poses that stopped coming are forgotten now and then
    poses_[pose] = digest;
}

bool ArtCache::Picture::Covers(const PixelBox& screen, Vec2 origin) const {
    if (coverage.Empty()) return true;
    const int dx = int(origin.x), dy = int(origin.y);
    return coverage.x0 + dx <= screen.x0 && coverage.y0 + dy <= screen.y0 && coverage.x1 + dx >= screen.x1 &&
           coverage.y1 + dy >= screen.y1;
}

bool ArtCache::Paint(Picture& p, const CommandList& list, Vec2 origin, const PixelBox& keep, bool now) {
    PixelBox b = list.Bounds();
    p.coverage = {};
    // Only a drawing that reaches outside `keep` is cut. The box is stored relative to the origin
    // so it can move with the item: keep 0..100 with origin 10 gives -10..90, which covers 20..120
    // once the origin is 30.
    if (!keep.Empty() && (b.Empty() || !(b.Intersect(keep) == b))) {
        b = b.Intersect(keep);
        const int dx = int(origin.x), dy = int(origin.y);
        p.coverage = {keep.x0 - dx, keep.y0 - dy, keep.x1 - dx, keep.y1 - dy};
    }
    p.blank = b.Empty() && !p.coverage.Empty();
    if (p.blank) {
        Release(p);
        return true;
    }
    if (!Fits(b)) return false;
    // Pictures are painted a few a frame: what waits is drawn as it is meanwhile, so a frame that meets
    // much new art at once (the first ones, a window opening) does not paint it all.
    const long area = long(b.x1 - b.x0) * long(b.y1 - b.y0);
    const Vec2 screen = device_.pixelSize();
    // The test for earlier painting lets the first picture of a frame through even when it alone
    // exceeds half a screen.
    if (!now && paintedThisFrame_ > 0 && paintedThisFrame_ + area > long(screen.x * screen.y) / 2) return false;
    paintedThisFrame_ += area;
    const Vec2 size{float(b.x1 - b.x0), float(b.y1 - b.y0)};
    if (p.art && p.size != size) Release(p);
    if (!p.art) p.art = device_.CreateArt(int(size.x), int(size.y));
    if (!p.art) return false;
    p.size = size;
    p.offset = {float(b.x0) - origin.x, float(b.y0) - origin.y};
    // Shifts the box's top-left corner to the picture's 0,0.
    device_.PaintArt(p.art, list, {-float(b.x0), -float(b.y0)});
    ++p.version;
    p.lastUsed = frame_;
    return true;
}

// Leaves pixels_ alone, as that counts sprites only. Clearing `art` makes a second call harmless.
void ArtCache::Release(Picture& p) {
    if (p.art) device_.DestroyArt(p.art);
    p.art = 0;
    p.size = {};
}

void ArtCache::EndFrame() {
    ++frame_;
    paintedThisFrame_ = 0;
    // Sweeps every 60th frame, or at once when over the pixel limit. A sprite last used at frame
    // 100 outlives the sweep at 660 and goes at 720, being then more than 600 frames old.
    if (frame_ % 60 != 0 && pixels_ <= kSpritePixels) return;
    // Unused for a while, or the oldest first while there are too many.
    for (auto it = sprites_.begin(); it != sprites_.end();) {
        if (frame_ - it->second.lastUsed > kUnusedFrames) {
            pixels_ -= long(it->second.size.x * it->second.size.y);
            device_.DestroyArt(it->second.art);
            it = sprites_.erase(it);
        } else {
            ++it;
        }
    }
    while (pixels_ > kSpritePixels && !sprites_.empty()) {
        auto oldest = std::min_element(sprites_.begin(), sprites_.end(),
                                       [](const auto& a, const auto& b) { return a.second.lastUsed < b.second.lastUsed; });
        pixels_ -= long(oldest->second.size.x * oldest->second.size.y);
        device_.DestroyArt(oldest->second.art);
        sprites_.erase(oldest);
    }
}

}  // namespace platform::render
