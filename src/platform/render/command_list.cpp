/*
 * Records drawing as a list of commands that can be copied, moved, compared and played back into a
 * render device. Vertices, indices and text lie in pools shared by the list, and a command holds
 * offsets into them along with its pixel box and clip. Each command's digest is worked out when
 * first asked for and kept, so changing a command in place must zero its entry. DiffFrames walks
 * two lists by these digests and gathers the boxes where the pictures differ; PlayInto can then
 * replay just the commands that touch such a box.
 */
#include "platform/render/command_list.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/render/render_device.h"

namespace platform::render {
namespace {
constexpr uint64_t kFnvOffset = 1469598103934665603ull, kFnvPrime = 1099511628211ull;

// A running hash: each step mixes a value in by XOR and then multiplies, so the order of the
// values matters as much as the values do.
struct Digest {
    uint64_t h = kFnvOffset;
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * kFnvPrime;
    }
    template <class T>
    void Add(const T& v) {
        Bytes(&v, sizeof v);
    }
    // Words at a time: the per-frame digests run over every vertex.
    void Word(uint64_t w) { h = (h ^ w) * kFnvPrime; }
    // Takes the bits and not the value, so 0 and -0 give different digests although they compare
    // equal.
    void Float(float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        Word(u);
    }
};

// Packs red into the top byte and alpha into the lowest. Colours that round to the same bytes
// count as the same: 0.5 becomes int(127.5 + 0.5) = 128.
uint32_t ColorBits(Color c) {
    // lround(clamp(v) * 255), exactly, without the library call.
    auto b = [](float v) { return uint32_t(int(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f)); };
    return b(c.r) << 24 | b(c.g) << 16 | b(c.b) << 8 | b(c.a);
}

// ColorBits of the vertices of a shape, one after another: most shapes are of one colour, worked out once.
struct VertexColors {
    Color last{};
    uint32_t bits = 0;
    bool any = false;
    uint32_t operator()(Color c) {
        // The flag makes the first call work out its bits even when the colour equals the default
        // one in last.
        if (!any || !(c == last)) last = c, bits = ColorBits(c), any = true;
        return bits;
    }
};

// int(std::floor(v)) without the library call, for what lies in an int's range.
int FloorInt(float v) {
    // The conversion cuts towards zero, which is one too high for negative fractions: -2.5 becomes
    // -2, and the comparison below brings it to -3. The check for INT_MIN keeps the subtraction
    // from overflowing.
    const int i = int(v);
    return v < float(i) && i != INT_MIN ? i - 1 : i;
}

// The far edges are one past the last pixel, so the 2 there is one for that and one for the
// margin: 10.3 to 20.7 gives 9 to 22, that is pixels 9 to 21.
PixelBox BoxOf(Vec2 lo, Vec2 hi) {
    // Vertices are truncated to whole pixels and a pixel is covered when its centre is inside: one pixel of
    // margin holds every pixel the shape can touch.
    return {FloorInt(lo.x) - 1, FloorInt(lo.y) - 1, FloorInt(hi.x) + 2, FloorInt(hi.y) + 2};
}
}  // namespace

PixelBox PixelBox::Union(const PixelBox& o) const {
    // An empty box adds nothing; without these two checks its coordinates would stretch the result
    // towards wherever it happens to stand.
    if (Empty()) return o;
    if (o.Empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

PixelBox PixelBox::Intersect(const PixelBox& o) const {
    PixelBox r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    // Boxes that do not meet give the default box, not one with its edges crossed.
    return r.Empty() ? PixelBox{} : r;
}

// The digest of command i where it stands, kept after the first call. Zero marks an entry not
// worked out yet, which is why DigestMoved sets the lowest bit of its result.
uint64_t CommandList::DigestOf(size_t i) const {
    // Commands may have been added since the last call; their new entries start at zero.
    if (digests_.size() < commands_.size()) digests_.resize(commands_.size(), 0);
    if (digests_[i]) return digests_[i];
    return digests_[i] = DigestMoved(i, 0, 0);
}

namespace {
// Where a command stands, in whole pixels: its first vertex's pixel, its text's rounded top-left. What it draws
// about that point is its content; the two together name what it draws where, and moving it by whole pixels
// moves only the point.
void AnchorOf(const CommandList& list, const CommandList::Command& c, int& x, int& y) {
    // Clears and art keep this zero. DigestMoved leaves the place of a clear out altogether and
    // takes that of art from its exact coordinates.
    x = y = 0;
    if (c.kind == CommandList::Command::Kind::Triangles && c.count > 0) {
        const Vertex& v = *list.VerticesOf(c);
        x = FloorInt(v.position.x), y = FloorInt(v.position.y);
    } else if (c.kind == CommandList::Command::Kind::Text) {
        x = int(std::round(c.at.x)), y = int(std::round(c.at.y));
    }
}
}  // namespace

// A digest of what the command draws, without where, so the same shape elsewhere gives the same
// value. It is kept like the digests, with zero for not yet known, and lets DigestMoved try an
// offset without going over the vertices again.
uint64_t CommandList::ContentOf(size_t i) const {
    if (contents_.size() < commands_.size()) contents_.resize(commands_.size(), 0);
    if (contents_[i]) return contents_[i];
    const Command& c = commands_[i];
    Digest d;
    d.Word(uint64_t(c.kind) + 1);
    switch (c.kind) {
        case Command::Kind::Clear: d.Word(ColorBits(c.color)); break;
        case Command::Kind::Triangles: {
            // Positions to the whole pixel, which is what the software rasteriser keeps of them: a shape
            // that moved by less has not changed the picture.
            d.Word(c.image ? c.image->id : 0);
            const Vertex* v = VerticesOf(c);
            // Positions are taken from the first vertex's pixel: vertices at (12.7, 5.2) and
            // (20.1, 9.0) enter as (0, 0) and (8, 4).
            const int x0 = c.count > 0 ? FloorInt(v[0].position.x) : 0, y0 = c.count > 0 ? FloorInt(v[0].position.y) : 0;
            VertexColors colors;
            for (uint32_t k = 0; k < c.count; ++k) {
                // Packs x into the low half and y into the high half. The cast to 32 unsigned bits
                // comes first, or the sign of a negative x would fill the upper half.
                d.Word(uint32_t(FloorInt(v[k].position.x) - x0) | uint64_t(uint32_t(FloorInt(v[k].position.y) - y0)) << 32);
                d.Word(colors(v[k].color));
                if (c.image) d.Float(v[k].uv.x), d.Float(v[k].uv.y);
            }
            const int* idx = IndicesOf(c);
            for (uint32_t k = 0; k < c.indexCount; ++k) d.Word(uint32_t(idx[k]));
            break;
        }
        case Command::Kind::Text: {
            const std::string_view t = TextOf(c);
            d.Bytes(t.data(), t.size());
            d.Float(c.size);
            d.Word(ColorBits(c.color));
            d.Word(ColorBits(c.outline));
            break;
        }
        case Command::Kind::Art:
            // For art, first holds the picture's version, so a redrawn picture under the same id
            // counts as a change.
            d.Word(c.art), d.Word(c.first);
            d.Float(c.alpha);
            d.Float(c.extent.x), d.Float(c.extent.y);
            break;
    }
    return contents_[i] = d.h | 1;
}

// The digest command i would have if it stood dx, dy further on, found without building the moved
// copy. The clip counts too, because the same shape cut elsewhere is another picture.
uint64_t CommandList::DigestMoved(size_t i, int dx, int dy) const {
    const Command& c = commands_[i];
    Digest d;
    d.Word(ContentOf(i));
    if (!c.clip.Empty())
        d.Word(uint32_t(c.clip.x0 + dx) | uint64_t(uint32_t(c.clip.y0 + dy)) << 32),
            d.Word(uint32_t(c.clip.x1 + dx) | uint64_t(uint32_t(c.clip.y1 + dy)) << 32);
    if (c.kind == Command::Kind::Art) {
        // Art keeps its fractions here, so unlike a shape or text it counts as changed when it
        // moves by less than a pixel.
        d.Float(c.at.x + float(dx)), d.Float(c.at.y + float(dy));
    } else if (c.kind != Command::Kind::Clear) {  // a clear fills the target wherever the world stands
        int x, y;
        AnchorOf(*this, c, x, y);
        d.Word(uint32_t(x + dx) | uint64_t(uint32_t(y + dy)) << 32);
    }
    return d.h | 1;
}

// Cuts the command's box to the current clip and drops the command when nothing is left. A clear
// passes uncut. Vertices or text already put into the pools for a dropped command stay there,
// unused, until Reset.
void CommandList::Push(Command c) {
    if (!clip_.Empty() && c.kind != Command::Kind::Clear) {
        c.clip = clip_;
        c.box = c.box.Intersect(clip_);
        if (c.box.Empty()) return;
    }
    commands_.push_back(c);
}

// Clears the caches along with the commands, since they go by index and would otherwise answer for
// the old ones. The vectors keep their capacity, so a list refilled each frame soon stops
// allocating.
void CommandList::Reset() {
    clip_ = {};
    background_ = 0;
    world_ = 0;
    commands_.clear();
    digests_.clear();
    contents_.clear();
    vertices_.clear();
    indices_.clear();
    text_.clear();
}

void CommandList::AddClear(Color color, Vec2 size) {
    Command c;
    c.kind = Command::Kind::Clear;
    c.color = color;
    // Rounded up, so a target with a fraction of a pixel at its edge is covered whole.
    c.box = {0, 0, int(std::ceil(size.x)), int(std::ceil(size.y))};
    Push(c);
}

// Records a shape and returns the box it would touch, before any clip. The box comes back even
// when nothing is recorded, because there are no indices or the shape misses a non-empty keep; an
// empty keep sets no limit.
PixelBox CommandList::AddTriangles(const Vertex* v, int n, const int* idx, int m, const PixelImage* image, const PixelBox& keep) {
    if (n <= 0) return {};
    Vec2 lo = v[0].position, hi = lo;
    bool translucent = false;
    for (int i = 0; i < n; ++i) {
        const Vec2 p = v[i].position;
        lo.x = std::min(lo.x, p.x), lo.y = std::min(lo.y, p.y);
        hi.x = std::max(hi.x, p.x), hi.y = std::max(hi.y, p.y);
        // The limit is where alpha stops rounding to 255: 0.998 * 255 is 254.49, which rounds to
        // 254 and counts as translucent.
        translucent = translucent || v[i].color.a < 254.5f / 255.0f;
    }
    Command c;
    c.kind = Command::Kind::Triangles;
    c.box = BoxOf(lo, hi);
    if (m <= 0 || (!keep.Empty() && !c.box.Intersects(keep))) return c.box;
    c.translucent = translucent;
    // Offsets and not pointers, since the pools move as they grow. The indices are copied as they
    // are and go on counting from the shape's own first vertex.
    c.first = uint32_t(vertices_.size());
    c.count = uint32_t(n);
    c.firstIndex = uint32_t(indices_.size());
    c.indexCount = uint32_t(m);
    // Only the pointer is kept, so the image has to outlive the list. One without width is taken
    // as no image.
    c.image = image && image->width > 0 ? image : nullptr;
    vertices_.insert(vertices_.end(), v, v + n);
    indices_.insert(indices_.end(), idx, idx + m);
    const PixelBox box = c.box;
    Push(c);
    return box;
}

// Records one run of text. The extent is used for the box alone and is not kept in the command;
// keep works as in AddTriangles.
void CommandList::AddText(std::string_view utf8, float pixelSize, Vec2 topLeft, Color color, Vec2 extent, const PixelBox& keep,
                          Color outline) {
    if (utf8.empty()) return;
    Command c;
    c.kind = Command::Kind::Text;
    const float ring = outline.a > 0 ? 1.0f : 0.0f;  // an outline reaches a pixel past the glyphs
    c.box = BoxOf(topLeft - Vec2{ring, ring}, topLeft + extent + Vec2{ring, ring});
    c.outline = outline;
    if (!keep.Empty() && !c.box.Intersects(keep)) return;
    // Offset and length count bytes of the pool, not characters.
    c.first = uint32_t(text_.size());
    c.count = uint32_t(utf8.size());
    c.size = pixelSize;
    c.at = topLeft;
    c.color = color;
    text_.append(utf8);
    Push(c);
}

namespace {
CommandList::Command ArtCommand(ArtId art, uint32_t version, Vec2 topLeft, Vec2 extent, float alpha) {
    CommandList::Command c;
    c.kind = CommandList::Command::Kind::Art;
    c.art = art;
    c.at = topLeft;
    c.alpha = alpha;
    c.extent = extent;
    // Cuts the edges to whole pixels with no margin, unlike BoxOf.
    c.box = {int(topLeft.x), int(topLeft.y), int(topLeft.x + extent.x), int(topLeft.y + extent.y)};
    c.first = version;  // an art command keeps its picture's version here
    return c;
}
}  // namespace

void CommandList::AddArt(ArtId art, uint32_t version, Vec2 topLeft, Vec2 extent, float alpha) {
    // An id of zero means there is no picture, and nothing is recorded.
    if (art) Push(ArtCommand(art, version, topLeft, extent, alpha));
}

// Puts a picture in the place of a command, so the order and the other indices stay as they were.
// It does not go through Push: the new command has no clip, neither the old one's nor the current
// one.
void CommandList::ReplaceWithArt(size_t index, ArtId art, uint32_t version, Vec2 topLeft, Vec2 extent) {
    if (!art || index >= commands_.size()) return;  // no picture: the command stays as it was
    commands_[index] = ArtCommand(art, version, topLeft, extent, 1);
    // The kept values belong to the old command. Either cache may be shorter than the list, hence
    // the checks.
    if (index < digests_.size()) digests_[index] = 0;
    if (index < contents_.size()) contents_[index] = 0;
}

// Makes this list hold a single command of the other one. The other must be a different list, as
// Reset empties this one before anything is read. Triangles and text are added afresh and get a
// new box without a clip; the other kinds point to nothing in the pools and are copied whole.
void CommandList::AssignOne(const CommandList& other, size_t index) {
    Reset();
    const Command& c = other.commands_[index];
    switch (c.kind) {
        case Command::Kind::Triangles:
            AddTriangles(other.VerticesOf(c), int(c.count), other.IndicesOf(c), int(c.indexCount), c.image);
            break;
        case Command::Kind::Text: {
            // Gets the extent back from the box by taking off what AddText put on. A text at 10
            // that is 40 wide has the box 9 to 52, and 43 - 3 = 40; an outline widens it to 8 to
            // 53, and 45 - 3 - 2 = 40.
            const float ring = c.outline.a > 0 ? 2.0f : 0.0f;
            AddText(other.TextOf(c), c.size, c.at, c.color, {float(c.box.x1 - c.box.x0 - 3) - ring, float(c.box.y1 - c.box.y0 - 3) - ring},
                    {}, c.outline);
            break;
        }
        default: commands_.push_back(c); break;
    }
}

// Copies the command's data into this list's pools and returns the command for the caller to add.
// Only the data and the anchor move; the box and clip are still the old ones, which the caller has
// to shift. The source must be another list, since growing the pool would leave v pointing at
// freed memory.
CommandList::Command CommandList::CopyMoved(const CommandList& o, const Command& src, Vec2 offset) {
    Command c = src;
    switch (c.kind) {
        case Command::Kind::Triangles: {
            c.first = uint32_t(vertices_.size());
            c.firstIndex = uint32_t(indices_.size());
            const Vertex* v = o.VerticesOf(src);
            for (uint32_t i = 0; i < src.count; ++i) {
                Vertex w = v[i];
                w.position = w.position + offset;
                vertices_.push_back(w);
            }
            indices_.insert(indices_.end(), o.IndicesOf(src), o.IndicesOf(src) + src.indexCount);
            break;
        }
        case Command::Kind::Text:
            c.first = uint32_t(text_.size());
            text_.append(o.TextOf(src));
            c.at = c.at + offset;
            break;
        case Command::Kind::Art: c.at = c.at + offset; break;
        case Command::Kind::Clear: break;
    }
    return c;
}

void CommandList::Append(const CommandList& o, Vec2 offset) {
    const bool moved = offset.x != 0 || offset.y != 0;
    // Boxes and clips move by whole pixels while vertices take the offset as given, so the two
    // agree when the offset is whole.
    const int dx = int(offset.x), dy = int(offset.y);
    for (const Command& src : o.commands_) {
        Command c = CopyMoved(o, src, offset);
        if (moved && c.kind != Command::Kind::Clear) {
            c.box = {c.box.x0 + dx, c.box.y0 + dy, c.box.x1 + dx, c.box.y1 + dy};
            // An empty clip means no clip and is left alone. The commands keep their own clips,
            // and this list's current one is not applied.
            if (!c.clip.Empty()) c.clip = {c.clip.x0 + dx, c.clip.y0 + dy, c.clip.x1 + dx, c.clip.y1 + dy};
        }
        commands_.push_back(c);
    }
}

// Copies the commands from `from` up to but not including `to`, faded by alpha. The end is cut to
// the list's length, so a very large number means all the rest.
void CommandList::AppendRange(const CommandList& o, size_t from, size_t to, float alpha) {
    to = std::min(to, o.commands_.size());
    for (size_t i = from; i < to; ++i) {
        const Command& src = o.commands_[i];
        // Faded shapes go through AddTriangles again so that translucent is worked out from the
        // new alphas: a solid shape at 0.5 is solid no longer.
        if (alpha < 1 && src.kind == Command::Kind::Triangles) {
            faded_.assign(o.VerticesOf(src), o.VerticesOf(src) + src.count);
            for (Vertex& v : faded_) v.color.a *= alpha;
            const PixelBox clip = clip_;
            // Push cuts to the current clip, so the source's clip stands in for it during this one
            // call and is then put back.
            clip_ = src.clip;
            AddTriangles(faded_.data(), int(src.count), o.IndicesOf(src), int(src.indexCount), src.image);
            clip_ = clip;
            continue;
        }
        Command c = CopyMoved(o, src, {});
        if (alpha < 1 && c.kind == Command::Kind::Text) c.color.a *= alpha, c.outline.a *= alpha;
        if (alpha < 1 && c.kind == Command::Kind::Art) c.alpha *= alpha;
        commands_.push_back(c);
    }
}

// Like Append, but takes only what touches the box, given in this list's coordinates, and cuts it
// to that box. Clears are left out, as they would paint beyond it.
void CommandList::AppendTouching(const CommandList& o, Vec2 offset, const PixelBox& box) {
    const int dx = int(offset.x), dy = int(offset.y);
    // Moving the box back once spares moving each command before the test: with an offset of 100,
    // a box from 150 to 200 is looked for at 50 to 100.
    const PixelBox about{box.x0 - dx, box.y0 - dy, box.x1 - dx, box.y1 - dy};  // the box where the commands stand
    for (const Command& src : o.commands_) {
        if (src.kind == Command::Kind::Clear || !src.box.Intersects(about)) continue;
        Command c = CopyMoved(o, src, offset);
        c.box = PixelBox{c.box.x0 + dx, c.box.y0 + dy, c.box.x1 + dx, c.box.y1 + dy}.Intersect(box);
        // An unclipped command gets the box itself as its clip, so playing it back cannot draw
        // outside.
        c.clip = c.clip.Empty() ? box : PixelBox{c.clip.x0 + dx, c.clip.y0 + dy, c.clip.x1 + dx, c.clip.y1 + dy}.Intersect(box);
        if (c.box.Empty() || c.clip.Empty()) continue;
        commands_.push_back(c);
    }
}

// Covers the boxes as cut by their clips, clears included; a list without commands gives an empty
// box.
PixelBox CommandList::Bounds() const {
    PixelBox b;
    for (const Command& c : commands_) b = b.Union(c.box);
    return b;
}

// One digest for the whole list, measured from the origin, so the same drawing at another place
// gives the same value when the origin has moved with it. It is worked out anew on each call.
uint64_t CommandList::DigestAbout(Vec2 origin) const {
    Digest d;
    for (const Command& c : commands_) {
        d.Word(uint64_t(c.kind) + 16);
        if (!c.clip.Empty())
            d.Word(uint32_t(c.clip.x0 - int(origin.x)) | uint64_t(uint32_t(c.clip.y0 - int(origin.y))) << 32),
                d.Word(uint32_t(c.clip.x1 - int(origin.x)) | uint64_t(uint32_t(c.clip.y1 - int(origin.y))) << 32);
        switch (c.kind) {
            case Command::Kind::Triangles: {
                d.Word(c.image ? c.image->id : 0);
                const Vertex* v = VerticesOf(c);
                // What the software rasteriser keeps of a position is its whole pixel.
                VertexColors colors;
                for (uint32_t i = 0; i < c.count; ++i) {
                    // The origin is taken off before the cut to whole pixels, so its fraction
                    // matters: 12.2 - 10.5 = 1.7 gives pixel 1, where cutting each first would
                    // give 2.
                    d.Word(uint32_t(FloorInt(v[i].position.x - origin.x)) | uint64_t(uint32_t(FloorInt(v[i].position.y - origin.y))) << 32);
                    d.Word(colors(v[i].color));
                    if (c.image) d.Float(v[i].uv.x), d.Float(v[i].uv.y);
                }
                const int* idx = IndicesOf(c);
                for (uint32_t i = 0; i < c.indexCount; ++i) d.Word(uint32_t(idx[i]));
                break;
            }
            case Command::Kind::Text: {
                const std::string_view t = TextOf(c);
                d.Bytes(t.data(), t.size());
                d.Float(c.size);
                d.Word(uint32_t(int(std::round(c.at.x - origin.x))) | uint64_t(uint32_t(int(std::round(c.at.y - origin.y)))) << 32);
                d.Word(ColorBits(c.color));
                d.Word(ColorBits(c.outline));
                break;
            }
            case Command::Kind::Art:
                d.Word(c.art), d.Word(c.first), d.Float(c.alpha);
                d.Float(c.at.x - origin.x), d.Float(c.at.y - origin.y);
                break;
            case Command::Kind::Clear: d.Word(ColorBits(c.color)); break;
        }
    }
    return d.h;
}

// Replays the commands in order, moved by the offset. The clip here only chooses which commands to
// play and is in the list's own coordinates, before the offset; a command that touches it is drawn
// whole.
void CommandList::PlayInto(RenderDevice& device, Vec2 offset, const PixelBox& clip) const {
    const bool moved = offset.x != 0 || offset.y != 0;
    PixelBox clipNow;
    for (const Command& c : commands_) {
        if (!clip.Empty() && !c.box.Intersects(clip)) continue;
        // The device is told of a clip only when it changes. It starts out as none, so the device
        // should have no clip set when this is called.
        if (!(c.clip == clipNow)) {
            clipNow = c.clip;
            const Rect r{float(c.clip.x0) + offset.x, float(c.clip.y0) + offset.y, float(c.clip.x1 - c.clip.x0), float(c.clip.y1 - c.clip.y0)};
            device.SetClip(clipNow.Empty() ? nullptr : &r);
        }
        switch (c.kind) {
            case Command::Kind::Clear: device.Clear(c.color); break;
            case Command::Kind::Triangles:
                if (moved) {
                    // The list is const and may be played again elsewhere, so the vertices move in
                    // a scratch copy.
                    moved_.assign(VerticesOf(c), VerticesOf(c) + c.count);
                    for (Vertex& v : moved_) v.position = v.position + offset;
                    device.DrawTriangles(moved_.data(), int(c.count), IndicesOf(c), int(c.indexCount), c.image);
                } else {
                    device.DrawTriangles(VerticesOf(c), int(c.count), IndicesOf(c), int(c.indexCount), c.image);
                }
                break;
            case Command::Kind::Text:
                if (c.outline.a > 0) device.DrawOutlinedTextRun(TextOf(c), c.size, c.at + offset, c.color, c.outline);
                else device.DrawTextRun(TextOf(c), c.size, c.at + offset, c.color);
                break;
            case Command::Kind::Art: device.DrawArt(c.art, c.at + offset, c.alpha, c.extent); break;
        }
    }
    // Leaves the device without a clip, so the last command's does not cut what is drawn next.
    if (!clipNow.Empty()) device.SetClip(nullptr);
}

namespace {
// Adds a box to those from start on; the earlier ones belong to the caller and are not touched.
void AddBox(std::vector<PixelBox>& out, size_t start, PixelBox b) {
    if (b.Empty()) return;
    // Merge with any box it touches, repeatedly, so the list holds disjoint-ish boxes; but not where the
    // union would hold much that neither does (a tall thin rope and a wide storey would make most of the
    // screen): two boxes that overlap a little are redrawn each, the overlap twice.
    constexpr long kSmall = 64 * 64;
    // Starts over after each merge, because the larger box may now reach one it missed before.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = start; i < out.size(); ++i) {
            const PixelBox& o = out[i];
            // Edges that just meet count as touching. Two 100 by 100 boxes side by side have a
            // union of 20000, equal to their sum, and merge; a 10 by 1000 and a 1000 by 10 box
            // that share a corner would make 1000000 out of 20000 and stay apart.
            if (o.x0 <= b.x1 && b.x0 <= o.x1 && o.y0 <= b.y1 && b.y0 <= o.y1 &&
                (b.Union(o).Area() <= std::max(kSmall, b.Area() + o.Area()))) {
                b = b.Union(o);
                // Removes the box by putting the last one in its place, so order is not kept. The
                // union above has to come first, as o refers to this very slot.
                out[i] = out.back();
                out.pop_back();
                merged = true;
                break;
            }
        }
    }
    out.push_back(b);
}
}  // namespace

// Adds to `out` the boxes where the two ranges differ, with `before` taken as shifted by `moved`.
// Commands are matched in order, so one that only changed its place in the list counts as changed.
// On false there were more than maxBoxes; the boxes added so far remain but do not cover the whole
// difference.
bool DiffFrames(const CommandList& before, const CommandList& after, std::vector<PixelBox>& out, size_t maxBoxes,
                size_t beforeFrom, size_t beforeTo, size_t afterFrom, size_t afterTo, Vec2 moved) {
    const auto& a = before.commands();
    const auto& b = after.commands();
    const size_t aEnd = std::min(beforeTo, a.size()), bEnd = std::min(afterTo, b.size());
    const size_t start = out.size();
    const int dx = int(moved.x), dy = int(moved.y);
    const bool shifted = dx != 0 || dy != 0;
    // The digests of `before` as moved, worked out once.
    static thread_local std::vector<uint64_t> movedDigests;
    if (shifted) {
        movedDigests.assign(aEnd, 0);
        for (size_t i = beforeFrom; i < aEnd; ++i) movedDigests[i] = before.DigestMoved(i, dx, dy);
    }
    // Without a shift the digests kept in the list serve; with one they depend on the shift and
    // come from the buffer above.
    auto digestA = [&](size_t i) { return shifted ? movedDigests[i] : before.DigestOf(i); };
    auto boxA = [&](size_t i) {
        const PixelBox& o = a[i].box;
        return shifted ? PixelBox{o.x0 + dx, o.y0 + dy, o.x1 + dx, o.y1 + dy} : o;
    };
    // Bounds the search after a mismatch to 48 commands on either side, so two frames with little
    // in common do not cost a full comparison of all pairs.
    constexpr size_t kLookAhead = 48;
    size_t i = beforeFrom, j = afterFrom;
    while (i < aEnd || j < bEnd) {
        if (i < aEnd && j < bEnd && digestA(i) == after.DigestOf(j)) {
            ++i, ++j;
            continue;
        }
        // Resynchronise on the nearest command both frames hold; what lies between differs.
        size_t skipA = kLookAhead + 1, skipB = kLookAhead + 1;
        // Looks for commands gone from `before`. With A B C before and B C after, B is found at k
        // = 1, the box of A is added, and B and C then match. A skip of kLookAhead + 1 means not
        // found.
        for (size_t k = 1; k <= kLookAhead && j < bEnd && i + k < aEnd; ++k)
            if (digestA(i + k) == after.DigestOf(j)) {
                skipA = k;
                break;
            }
        // The same the other way round, for commands new in `after`.
        for (size_t k = 1; k <= kLookAhead && i < aEnd && j + k < bEnd; ++k)
            if (after.DigestOf(j + k) == digestA(i)) {
                skipB = k;
                break;
            }
        // The shorter skip wins, and a tie goes to dropping from `before`; the fewer commands are
        // passed over, the less is redrawn.
        if (skipA <= kLookAhead && skipA <= skipB) {
            for (size_t k = 0; k < skipA; ++k) AddBox(out, start, boxA(i + k));
            i += skipA;
        } else if (skipB <= kLookAhead) {
            for (size_t k = 0; k < skipB; ++k) AddBox(out, start, b[j + k].box);
            j += skipB;
        } else {
            // Neither command was found on the other side, so both the old place and the new one
            // need redrawing. When one list has run out, this also takes the rest of the other,
            // one command a round.
            if (i < aEnd) AddBox(out, start, boxA(i++));
            if (j < bEnd) AddBox(out, start, b[j++].box);
        }
        if (out.size() - start > maxBoxes) return false;
    }
    return true;
}

// Builds the outline from eight copies of the run, each a pixel off, and draws the text last so
// that it lies on top. AddText widens its box by the same one pixel.
void RenderDevice::DrawOutlinedTextRun(std::string_view utf8, float pixelSize, Vec2 topLeft, Color color, Color outline) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx || dy) DrawTextRun(utf8, pixelSize, {topLeft.x + float(dx), topLeft.y + float(dy)}, outline);
    DrawTextRun(utf8, pixelSize, topLeft, color);
}

// The width is the advance of the run and the height a full line, whatever glyphs it holds.
Vec2 RenderDevice::TextRunSize(std::string_view utf8, float pixelSize) {
    return {metrics().Advance(utf8, pixelSize), metrics().LineHeight(pixelSize)};
}

}  // namespace platform::render
