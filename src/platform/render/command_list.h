#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/geometry.h"

namespace platform::render {

class RenderDevice;

// A whole-pixel rectangle on the target: x0 <= x < x1, y0 <= y < y1.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    bool Intersects(const PixelBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    PixelBox Union(const PixelBox& o) const;
    PixelBox Intersect(const PixelBox& o) const;
    long Area() const { return Empty() ? 0 : long(x1 - x0) * long(y1 - y0); }
    friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

// A picture a device keeps (a texture); 0 is none.
using ArtId = uint32_t;

// What a frame, or a part of one, draws, as data: each call a command with the pixels it may touch and a
// digest of its content, so two lists can be compared command by command. Nothing is allocated once the
// buffers have grown to a frame's size.
class CommandList {
public:
    struct Command {
        enum class Kind : uint8_t { Clear, Triangles, Text, Art } kind = Kind::Clear;
        bool translucent = false;  // triangles: a vertex colour is not opaque
        uint32_t first = 0, count = 0;  // triangles: vertices; text: bytes of the text buffer
        uint32_t firstIndex = 0, indexCount = 0;  // triangles, relative to `first`
        const PixelImage* image = nullptr;        // triangles
        Color color{};                            // clear colour; text colour
        Color outline{0, 0, 0, 0};                // text: drawn round its glyphs a pixel wide (clear: none)
        float size = 0;                           // text pixel size
        Vec2 at{};                                // text top-left; art top-left (whole pixels)
        ArtId art = 0;
        float alpha = 1;  // art
        Vec2 extent{};    // art: the size it is copied at (scaled when not the picture's own)
        PixelBox box;     // pixels it may touch
        PixelBox clip;    // what it is clipped to; empty: nothing
    };

    void Reset();
    bool empty() const { return commands_.empty(); }
    // The commands so far are the frame's still background (scenery): a device may keep them in a picture of
    // their own, so what moves over them costs one copy of it where it moves.
    void MarkBackground() { background_ = commands_.size(); }
    // Where the world's origin stands on the target, in whole pixels: two frames whose offsets differ show the
    // world moved by the difference (a scroll).
    void SetWorldOffset(Vec2 offset) { worldOffset_ = offset; }
    Vec2 worldOffset() const { return worldOffset_; }
    // Commands added from now on are clipped to this box (empty: not clipped).
    void SetClip(const PixelBox& clip) { clip_ = clip; }
    size_t background() const { return background_; }
    // The commands so far are the world (the background, then figures and labels): all of it moves with the
    // view, so while the view moves a device may keep that whole picture instead and scroll it, drawing only
    // what came into view or changed besides, and the interface over it.
    void MarkWorld() { world_ = commands_.size(); }
    size_t world() const { return world_; }
    size_t size() const { return commands_.size(); }
    const std::vector<Command>& commands() const { return commands_; }
    const Vertex* VerticesOf(const Command& c) const { return vertices_.data() + c.first; }
    const int* IndicesOf(const Command& c) const { return indices_.data() + c.firstIndex; }
    std::string_view TextOf(const Command& c) const { return std::string_view(text_).substr(c.first, c.count); }
    // A digest of what command i draws, where it draws it; worked out when first asked for.
    uint64_t DigestOf(size_t i) const;
    // The digest command i would have if it were moved by whole pixels: what it draws about where it stands is
    // worked out once, so asking for it moved any number of ways costs a few words each.
    uint64_t DigestMoved(size_t i, int dx, int dy) const;

    void AddClear(Color color, Vec2 size);
    // Drops the triangles when they lie wholly outside `keep` (unless keep is empty). Gives the pixels they may
    // touch, kept or not.
    PixelBox AddTriangles(const Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                      const PixelImage* image, const PixelBox& keep = {});
    // `extent` is the run's pixel size as the device draws it.
    void AddText(std::string_view utf8, float pixelSize, Vec2 topLeft, Color color, Vec2 extent, const PixelBox& keep = {},
                 Color outline = {0, 0, 0, 0});
    // `version` tells two paintings of one picture apart; an extent other than the picture's size scales it.
    void AddArt(ArtId art, uint32_t version, Vec2 topLeft, Vec2 extent, float alpha);
    // Turns a command into the copy of a picture that holds what it drew.
    void ReplaceWithArt(size_t index, ArtId art, uint32_t version, Vec2 topLeft, Vec2 extent);
    // A list of just one command of another (for painting it alone).
    void AssignOne(const CommandList& other, size_t index);
    // Appends another list's commands, moved by whole pixels.
    void Append(const CommandList& other, Vec2 offset = {});
    // Appends the commands [from, to) of another list, their shapes and texts faded by `alpha`.
    void AppendRange(const CommandList& other, size_t from, size_t to, float alpha = 1);
    // Appends, moved by whole pixels, the commands of another list that touch `box` (where they land), each
    // clipped to it: what a part of a picture shows, drawn on its own.
    void AppendTouching(const CommandList& other, Vec2 offset, const PixelBox& box);

    // The union of every command's box.
    PixelBox Bounds() const;
    // A digest of what the list draws relative to `origin` (whole pixels): two lists with the same digest
    // about their origins draw the same pixels about them.
    uint64_t DigestAbout(Vec2 origin) const;
    // Plays every command into a device, moved by `offset` (whole pixels); only those touching `clip` when it is
    // not empty.
    void PlayInto(RenderDevice& device, Vec2 offset = {}, const PixelBox& clip = {}) const;

private:
    // A copy of another list's command with its vertices or text added to this list, moved by `offset`.
    Command CopyMoved(const CommandList& other, const Command& src, Vec2 offset);
    std::vector<Command> commands_;
    size_t background_ = 0, world_ = 0;
    Vec2 worldOffset_{};
    PixelBox clip_;
    void Push(Command c);
    // A digest of what command i draws about where it stands (see DigestMoved), worked out when first asked for.
    uint64_t ContentOf(size_t i) const;
    mutable std::vector<uint64_t> digests_;   // 0: not worked out yet
    mutable std::vector<uint64_t> contents_;  // the same for ContentOf
    std::vector<Vertex> vertices_;
    mutable std::vector<Vertex> moved_;  // PlayInto's scratch
    std::vector<Vertex> faded_;          // AppendRange's
    std::vector<int> indices_;
    std::string text_;
};

// The boxes where two frames differ: every command of one that the other lacks, matched in drawing order.
// Appends to `out` (merged where they overlap); false when the frames differ in more places than are worth
// listing (then the caller redraws everything).
// Only the commands [from, to) of each (to = size() when past the end). With `moved`, `before` is compared as if
// every command of it were moved by that many whole pixels (a picture of it scrolled), and its boxes are given
// where they land so.
bool DiffFrames(const CommandList& before, const CommandList& after, std::vector<PixelBox>& out, size_t maxBoxes = 24,
                size_t beforeFrom = 0, size_t beforeTo = ~size_t(0), size_t afterFrom = 0, size_t afterTo = ~size_t(0),
                Vec2 moved = {});

}  // namespace platform::render
