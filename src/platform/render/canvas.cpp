/*
 * Turns shapes, gradients, images and text given in local units into triangles and text runs for a
 * render device. The shape methods build points, index them as a fan, a ring, a quad or clipped
 * ears, and pass both to Emit, which maps the points to pixels, applies the group alpha and calls
 * the device. Text takes another way: it is laid out in pixels, kept in a small cache and sent run
 * by run. The point and index buffers are members reused from call to call, so their contents last
 * only until the next method that fills them.
 */
#include "platform/render/canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::render {
namespace {
constexpr float kPi = std::numbers::pi_v<float>;

// Twice the signed area of the triangle o, a, b: positive when the turn is counter-clockwise with
// y up, zero when the three lie on a line.
float Cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Works for either winding, since it only asks whether p lies on different sides of two edges. A
// point on an edge gives a zero, which is neither sign, and so counts as inside.
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    const float d1 = Cross(a, b, p), d2 = Cross(b, c, p), d3 = Cross(c, a, p);
    const bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

// Ear clipping of a simple polygon given counter-clockwise, into buffers the caller keeps.
void Triangulate(const std::vector<Vec2>& p, std::vector<int>& out, std::vector<int>& idx) {
    out.clear();
    idx.resize(p.size());
    for (size_t i = 0; i < p.size(); ++i) idx[i] = int(i);
    size_t guard = 0;
    // Each round cuts off one corner or leaves the loop, so a polygon of n points gives at most n
    // - 2 triangles.
    while (idx.size() > 3 && guard++ < p.size() * p.size()) {
        bool clipped = false;
        for (size_t i = 0; i < idx.size(); ++i) {
            const int a = idx[(i + idx.size() - 1) % idx.size()], b = idx[i], c = idx[(i + 1) % idx.size()];
            // A reflex or straight corner cannot be an ear. This test holds only for
            // counter-clockwise input, which is why FillPolygon turns the points round first.
            if (Cross(p[a], p[b], p[c]) <= 0) continue;
            bool ear = true;
            // The ear's own corners are left out by index, not by place, so another vertex at the
            // same spot as a corner still blocks the ear.
            for (int k : idx)
                if (k != a && k != b && k != c && InTriangle(p[k], p[a], p[b], p[c])) {
                    ear = false;
                    break;
                }
            if (!ear) continue;
            out.insert(out.end(), {a, b, c});
            idx.erase(idx.begin() + long(i));
            clipped = true;
            break;
        }
        // The triangles found so far stay in the output; only the part that would not clip goes
        // unfilled.
        if (!clipped) break;  // degenerate: give up on the rest
    }
    // With fewer than three points the loop never ran and nothing is added here either.
    if (idx.size() == 3) out.insert(out.end(), {idx[0], idx[1], idx[2]});

}

// Shoelace sum, positive for counter-clockwise points. The unit square (0,0), (1,0), (1,1), (0,1)
// sums to 2 and gives 1.
float SignedArea(const std::vector<Vec2>& p) {
    float s = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vec2 a = p[i], b = p[(i + 1) % p.size()];
        s += a.x * b.y - b.x * a.y;
    }
    return s / 2;
}

// Moves all four sides outward, so the width and height grow by twice the amount; a negative
// amount shrinks the rect.
Rect Inflate(Rect r, float by) { return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by}; }
}  // namespace

// Picks the steps of a full turn from the radius in pixels, so a curve stays smooth when the map
// enlarges it. A radius of 32 pixels gives ceil(19.2) + 8 = 28. The upper limit of 96 is also the
// largest count FullTurn keeps a table for.
int Canvas::SegmentsFor(float radiusLocal) const {
    const float px = radiusLocal * map_.Scale();
    return std::clamp(int(std::ceil(px * 0.6f)) + 8, 12, 96);
}

// All triangle drawing ends here. With oneColor only colors[0] is read; otherwise colors needs n
// entries, as uvs does when given. Indices count from the first of these points and pass through
// unchanged.
void Canvas::Emit(const Vec2* points, int n, const Color* colors, bool oneColor, const int* indices, int m,
                  const PixelImage* texture, const Vec2* uvs) {
    if (n <= 0 || m <= 0) return;
    vertices_.resize(size_t(n));
    const Color one = oneColor ? WithAlpha(colors[0], alpha_) : Color{};
    for (int i = 0; i < n; ++i)
        vertices_[size_t(i)] = {map_.Apply(points[i]), oneColor ? one : WithAlpha(colors[i], alpha_), uvs ? uvs[i] : Vec2{}};
    device_.DrawTriangles(vertices_.data(), n, indices, m, texture);
}

void Canvas::Triangles(const std::vector<Vec2>& points, const std::vector<Color>& colors,
                       const std::vector<int>& indices, const PixelImage* texture, const std::vector<Vec2>* uvs) {
    // A single colour paints all points; with two or more, there must be one for each point,
    // because Emit reads them by the point's index.
    if (points.empty() || indices.empty() || colors.empty()) return;
    Emit(points.data(), int(points.size()), colors.data(), colors.size() == 1, indices.data(), int(indices.size()), texture,
         uvs ? uvs->data() : nullptr);
}

void Canvas::FillConvex(const std::vector<Vec2>& outline, Color c) {
    if (outline.size() < 3) return;
    // A fan from the first point: the fan of n points is the start of the fan of any more, so one serves all.
    const int n = int(outline.size());
    // Grows the shared index list only as far as the largest outline seen. With one triangle held,
    // i is 3 / 3 + 1 = 2 and the next one is 0, 2, 3.
    while (int(fan_.size()) < 3 * (n - 2)) {
        const int i = int(fan_.size()) / 3 + 1;
        fan_.insert(fan_.end(), {0, i, i + 1});
    }
    Emit(outline.data(), n, &c, true, fan_.data(), 3 * (n - 2));
}

// Fills the band between two outlines. Both must hold the same number of points in the same order,
// because inner point i is looked up at n + i.
void Canvas::Ring(const std::vector<Vec2>& outer, const std::vector<Vec2>& inner, Color c) {
    const int n = int(outer.size());
    points_.assign(outer.begin(), outer.end());
    points_.insert(points_.end(), inner.begin(), inner.end());
    indices_.resize(size_t(6 * n));
    for (int i = 0; i < n; ++i) {
        // The wrap joins the last step to the first. With n = 4 and i = 3, j is 0 and the two
        // triangles are 3, 0, 7 and 0, 4, 7.
        const int j = (i + 1) % n;
        int* q = indices_.data() + 6 * i;
        q[0] = i, q[1] = j, q[2] = n + i, q[3] = j, q[4] = n + j, q[5] = n + i;
    }
    Emit(points_.data(), int(points_.size()), &c, true, indices_.data(), int(indices_.size()));
}

namespace {
// Splits four corners, given in order round the quad, along the diagonal from corner 0 to corner
// 2.
constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};

// cos and sin of the angles the outlines step through, worked out once for each segment count, exactly as
// they were worked out per call before.
struct Turn {
    float c, s;
};
// Tables for 0 to 96 steps are filled on first use and then kept. Any other count goes through one
// buffer per thread, so that reference is good only until the next such call on the thread; a
// negative count gives an empty table.
const std::vector<Turn>& FullTurn(int segments) {
    static std::vector<std::vector<Turn>> tables(97);
    if (segments < 0 || segments >= int(tables.size())) {
        static thread_local std::vector<Turn> odd;
        odd.clear();
        for (int i = 0; i < segments; ++i) {
            const float a = 2 * kPi * float(i) / float(segments);
            odd.push_back({std::cos(a), std::sin(a)});
        }
        return odd;
    }
    auto& t = tables[size_t(segments)];
    if (t.empty())
        for (int i = 0; i < segments; ++i) {
            // The last entry stops one step short of the full turn, since a fan or a ring closes
            // the outline itself and a repeated point would add an empty sliver.
            const float a = 2 * kPi * float(i) / float(segments);
            t.push_back({std::cos(a), std::sin(a)});
        }
    return t;
}
// Holds four quarter turns one after another, starting at -90 degrees, each with seg + 1 entries
// because both ends are included. For seg = 2 the first corner has -90, -45 and 0 degrees, and the
// second starts at 0 again. The division needs seg to be at least 1.
const std::vector<Turn>& Corners(int seg) {
    static std::vector<std::vector<Turn>> tables(33);
    auto make = [](std::vector<Turn>& t, int sg) {
        for (int k = 0; k < 4; ++k) {
            const float start = -kPi / 2 + float(k) * kPi / 2;
            for (int i = 0; i <= sg; ++i) {
                const float a = start + (kPi / 2) * float(i) / float(sg);
                t.push_back({std::cos(a), std::sin(a)});
            }
        }
    };
    // The drawing methods ask for at most 96 / 4 = 24 steps, so a larger seg can come only through
    // the public RoundedRectOutline.
    if (seg < 0 || seg >= int(tables.size())) {
        static thread_local std::vector<Turn> odd;
        odd.clear();
        make(odd, seg);
        return odd;
    }
    auto& t = tables[size_t(seg)];
    if (t.empty()) make(t, seg);
    return t;
}
}  // namespace

void Canvas::FillRect(Rect r, Color c) {
    // Corners run counter-clockwise from the bottom left, the order kQuad expects.
    const Vec2 p[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
    Emit(p, 4, &c, true, kQuad, 6);
}

void Canvas::StrokeRect(Rect r, float width, Color c) { StrokeRoundedRect(r, 0, width, c); }

void Canvas::RoundedRectOutlineInto(std::vector<Vec2>& out, Rect r, float radius, int seg) {
    // Keeps opposite corners from overlapping: a radius of 30 on a 100 by 20 rect becomes 10,
    // which makes the short ends half circles.
    radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) / 2);
    // Centres start at the bottom right and go counter-clockwise, in step with the quarters of the
    // Corners table, which begin at -90 degrees.
    const Vec2 centers[4] = {{r.x + r.w - radius, r.y + radius},
                             {r.x + r.w - radius, r.y + r.h - radius},
                             {r.x + radius, r.y + r.h - radius},
                             {r.x + radius, r.y + radius}};
    const std::vector<Turn>& t = Corners(seg);
    out.clear();
    // Runs on through all four corners without starting again, since the table is one list of 4 *
    // (seg + 1) entries.
    size_t n = 0;
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i <= seg; ++i, ++n) out.push_back({centers[k].x + radius * t[n].c, centers[k].y + radius * t[n].s});
}

std::vector<Vec2> Canvas::RoundedRectOutline(Rect r, float radius, int seg) {
    std::vector<Vec2> out;
    RoundedRectOutlineInto(out, r, radius, seg);
    return out;
}

void Canvas::EllipseOutlineInto(std::vector<Vec2>& out, Vec2 c, Vec2 radii, int segments) {
    const std::vector<Turn>& t = FullTurn(segments);
    out.resize(size_t(std::max(segments, 0)));
    for (int i = 0; i < segments; ++i) out[size_t(i)] = {c.x + radii.x * t[size_t(i)].c, c.y + radii.y * t[size_t(i)].s};
}

std::vector<Vec2> Canvas::EllipseOutline(Vec2 c, Vec2 radii, int segments) {
    std::vector<Vec2> out;
    EllipseOutlineInto(out, c, radii, segments);
    return out;
}

void Canvas::FillRoundedRect(Rect r, float radius, Color c) {
    if (radius <= 0) return FillRect(r, c);
    // A quarter of the full turn's steps for each corner: at a radius of 32 pixels, 28 / 4 = 7
    // steps, so 8 points a corner and 32 in all.
    RoundedRectOutlineInto(outline_, r, radius, std::max(2, SegmentsFor(radius) / 4));
    FillConvex(outline_, c);
}

// The stroke is centred on the rect's edge, half its width outside and half inside. Both outlines
// take the same seg, as Ring needs equal counts.
void Canvas::StrokeRoundedRect(Rect r, float radius, float width, Color c) {
    // With no radius there is one step a corner, so the outer outline has two points there and the
    // corner is cut straight across, while the inner one has the same point twice.
    const int seg = radius > 0 ? std::max(2, SegmentsFor(radius + width) / 4) : 1;
    const float inner = std::max(0.0f, radius - width / 2);
    RoundedRectOutlineInto(outline_, Inflate(r, width / 2), radius + width / 2, seg);
    RoundedRectOutlineInto(inner_, Inflate(r, -width / 2), inner, seg);
    Ring(outline_, inner_, c);
}

void Canvas::FillEllipse(Vec2 center, Vec2 radii, Color c) {
    // The longer radius sets the step count, so a flat ellipse is as smooth along its long axis as
    // a circle of that size.
    EllipseOutlineInto(outline_, center, radii, SegmentsFor(std::max(radii.x, radii.y)));
    FillConvex(outline_, c);
}

void Canvas::StrokeEllipse(Vec2 center, Vec2 radii, float width, Color c) {
    const int n = SegmentsFor(std::max(radii.x, radii.y) + width);
    EllipseOutlineInto(outline_, center, {radii.x + width / 2, radii.y + width / 2}, n);
    // A stroke wider than the radius pulls the inner outline into the centre, which leaves a
    // filled ellipse and not one turned inside out.
    EllipseOutlineInto(inner_, center, {std::max(0.0f, radii.x - width / 2), std::max(0.0f, radii.y - width / 2)}, n);
    Ring(outline_, inner_, c);
}

// The centre is the first point, so the fan in FillConvex spreads from it and a slice of more than
// 180 degrees fills properly although it is not convex. A negative sweep runs clockwise.
void Canvas::FillPie(Vec2 center, float radius, float startDegrees, float sweepDegrees, Color c) {
    // Takes the slice's share of the full turn's steps: 28 steps and a sweep of 90 degrees give 7
    // + 1 = 8.
    const int n = std::max(2, int(float(SegmentsFor(radius)) * std::abs(sweepDegrees) / 360.0f) + 1);
    outline_.clear();
    outline_.push_back(center);
    for (int i = 0; i <= n; ++i) {
        const float a = (startDegrees + sweepDegrees * float(i) / float(n)) * kPi / 180;
        outline_.push_back({center.x + radius * std::cos(a), center.y + radius * std::sin(a)});
    }
    FillConvex(outline_, c);
}

void Canvas::FillTriangle(Vec2 a, Vec2 b, Vec2 c, Color color) {
    const Vec2 p[3] = {a, b, c};
    static constexpr int kOne[3] = {0, 1, 2};
    Emit(p, 3, &color, true, kOne, 3);
}

void Canvas::FillPolygon(const std::vector<Vec2>& points, Color c) { FillPolygon(points.data(), points.size(), c); }
void Canvas::FillPolygon(std::initializer_list<Vec2> points, Color c) { FillPolygon(points.begin(), points.size(), c); }

void Canvas::FillPolygon(const Vec2* points, size_t n, Color c) {
    if (n < 3) return;
    // Works on a copy, because the points may have to be reversed and the caller's are const.
    polygon_.assign(points, points + n);
    if (SignedArea(polygon_) < 0) std::reverse(polygon_.begin(), polygon_.end());
    Triangulate(polygon_, polygonIndices_, ears_);
    Emit(polygon_.data(), int(polygon_.size()), &c, true, polygonIndices_.data(), int(polygonIndices_.size()));
}

void Canvas::Line(Vec2 a, Vec2 b, float width, Color c) {
    const float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
    if (len == 0) return;
    // Half the width, at right angles to the line. From (0,0) to (10,0) with width 2 it is (0,1),
    // so the quad spans y from -1 to 1. The ends are flat and stop exactly at a and b; the early
    // return above keeps the length from dividing by zero.
    const Vec2 n{-dy / len * width / 2, dx / len * width / 2};
    const Vec2 p[4] = {a + n, b + n, b - n, a - n};
    Emit(p, 4, &c, true, kQuad, 6);
}

void Canvas::Polyline(const std::vector<Vec2>& points, float width, Color c, bool closed) {
    const size_t n = points.size();
    // Four points give three lines when open and four when closed, the last from point 3 back to
    // point 0. The joins below go on the inner points of an open line and on all points of a
    // closed one.
    for (size_t i = 0; i + 1 < n + (closed ? 1 : 0); ++i) Line(points[i], points[(i + 1) % n], width, c);
    // Round joins.
    for (size_t i = closed ? 0 : 1; i < (closed ? n : n - 1) && n > 1; ++i) FillCircle(points[i], width / 2, c);
}

void Canvas::FillGradient(Rect r, Color from, Color to, bool vertical) {
    // Colours follow the corner order below: bottom left, bottom right, top right, top left.
    const Color vertically[4] = {from, from, to, to}, across[4] = {from, to, to, from};
    const Vec2 p[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
    Emit(p, 4, vertical ? vertically : across, false, kQuad, 6);
}

// Draws the part of the image that the fill lets through. Texture coordinates come from each
// point's place in the whole rect, so a partial fill crops the picture and does not squeeze it.
void Canvas::DrawImage(Rect r, const PixelImage* image, Color tint, const ImageFill& fill) {
    const float amount = std::clamp(fill.amount, 0.0f, 1.0f);
    // A side of zero would divide by zero in the texture coordinates and in the radial edge
    // distance.
    if (amount <= 0 || r.w == 0 || r.h == 0) return;
    // Texture coordinates follow the rect: u left to right, v top to bottom.
    auto uvOf = [&](Vec2 p) { return Vec2{(p.x - r.x) / r.w, 1 - (p.y - r.y) / r.h}; };
    std::vector<Vec2>& pts = points_;
    std::vector<int>& idx = indices_;
    pts.clear();
    idx.clear();
    // A full radial fill needs no fan and takes the plain quad below.
    if (fill.method == FillMethod::Radial360 && amount < 1) {
        const Vec2 c = r.center();
        const float startAngles[4] = {-90, 0, 90, 180};
        const float start = startAngles[std::clamp(fill.origin, 0, 3)];
        // Angles grow counter-clockwise, so a clockwise fill sweeps negative. Origin 2, amount
        // 0.25 and clockwise start at 90 degrees and end at 0, the top right quarter.
        const float sweep = 360 * amount * (fill.clockwise ? -1.0f : 1.0f);
        std::vector<float>& angles = angles_;
        angles.clear();
        const int steps = 8 + int(56 * amount);
        for (int i = 0; i <= steps; ++i) angles.push_back(start + sweep * float(i) / float(steps));
        // The rect's corners, so the edge does not cut them.
        for (float corner : {std::atan2(r.h, r.w), std::atan2(r.h, -r.w), std::atan2(-r.h, -r.w), std::atan2(-r.h, r.w)}) {
            // A corner's angle is tried a full turn apart each time, since the sweep may pass it
            // as, say, -315 and not 45 degrees. Only angles strictly between the start and the end
            // are added.
            for (float deg = corner * 180 / kPi - 720; deg < 720; deg += 360)
                if ((deg - start) * sweep > 0 && std::abs(deg - start) < std::abs(sweep)) angles.push_back(deg);
        }
        // Multiplying by the sweep sorts by progress along it, whichever way it turns.
        std::sort(angles.begin(), angles.end(), [&](float x, float y) { return (x - start) * sweep < (y - start) * sweep; });
        pts.push_back(c);
        for (float deg : angles) {
            const float a = deg * kPi / 180, cx = std::cos(a), sy = std::sin(a);
            // Distance from the centre to the rect's edge in this direction, set by the side met
            // first. In a 100 by 50 rect it is 50 at 0 degrees and 25 at 90.
            const float t = 1 / std::max(std::abs(cx) / (r.w / 2), std::abs(sy) / (r.h / 2));
            pts.push_back({c.x + cx * t, c.y + sy * t});
        }
        for (int i = 1; i + 1 < int(pts.size()); ++i) idx.insert(idx.end(), {0, i, i + 1});
    } else {
        Rect f = r;
        if (fill.method == FillMethod::Horizontal) {
            f.w = r.w * amount;
            // Keeps the right edge in place: a width of 100 at amount 0.25 gives a strip 25 wide
            // that starts at r.x + 75. Any origin but 1 fills from the left.
            if (fill.origin == 1) f.x = r.x + r.w - f.w;
        } else if (fill.method == FillMethod::Vertical) {
            f.h = r.h * amount;
            if (fill.origin == 1) f.y = r.y + r.h - f.h;
        }
        pts.insert(pts.end(), {{f.x, f.y}, {f.x + f.w, f.y}, {f.x + f.w, f.y + f.h}, {f.x, f.y + f.h}});
        idx.insert(idx.end(), kQuad, kQuad + 6);
    }
    uvs_.clear();
    for (Vec2 p : pts) uvs_.push_back(uvOf(p));
    Emit(pts.data(), int(pts.size()), &tint, true, idx.data(), int(idx.size()), image, uvs_.data());
}

// Finds the block in the cache or lays it out in the place of the entry unused for longest. The
// reference points into the cache, so it holds only until the next call, which may overwrite the
// entry or move them all.
const TextBlock& Canvas::LayOut(std::string_view richText, const TextStyle& style, float width, float scale) {
    constexpr size_t kKept = 64;
    // Counts every call, hits too, and so serves as the clock for lastUsed.
    ++layouts_;
    const TextMetrics* metrics = &device_.metrics();
    LaidOut* oldest = nullptr;
    for (LaidOut& l : laidOut_) {
        if (l.width == width && l.scale == scale && l.metrics == metrics && l.style == style && l.text == richText) {
            l.lastUsed = layouts_;
            return l.block;
        }
        if (!oldest || l.lastUsed < oldest->lastUsed) oldest = &l;
    }
    if (laidOut_.size() < kKept) {
        // Growing the list may move its entries, so the pointer found in the loop is replaced here
        // and not used again.
        laidOut_.emplace_back();
        oldest = &laidOut_.back();
    }
    oldest->text.assign(richText);
    oldest->style = style;
    oldest->width = width, oldest->scale = scale, oldest->metrics = metrics, oldest->lastUsed = layouts_;
    oldest->block = LayOutText(richText, style, width, device_.metrics(), scale);
    return oldest->block;
}

void Canvas::DrawText(Rect box, std::string_view richText, const TextStyle& style) {
    const float scale = map_.Scale();
    if (scale <= 0 || richText.empty()) return;
    TextStyle legible = style;
    // The raised minimum goes into the style before LayOut, so it is part of what the cache
    // compares.
    legible.minPixels = std::max(style.minPixels, TextFloor::pixels);
    DrawLaidOutText(box, LayOut(richText, legible, box.w * scale, scale), legible);
}

void Canvas::DrawLaidOutText(Rect box, const TextBlock& block, const TextStyle& style) {
    const float scale = map_.Scale();
    if (scale <= 0) return;
    // Block top in local units, y up.
    float top = box.y + box.h;
    // The block's size is in pixels and the box in local units, hence the division. For a box from
    // 0 to 40 and a block 20 pixels high at scale 2, the top is 20 + 5 = 25 here, 10 at the bottom
    // setting and 40 otherwise.
    if (style.vAlign == VAlign::Middle) top = box.y + box.h / 2 + block.size.y / scale / 2;
    if (style.vAlign == VAlign::Bottom) top = box.y + block.size.y / scale;
    const Vec2 origin = map_.Apply({box.x, top});
    for (const PlacedRun& run : block.runs) {
        // Only the block's top left goes through the map; the runs' places are pixels already, and
        // mapping them would scale them twice.
        const Vec2 at{origin.x + run.topLeft.x, origin.y + run.topLeft.y};
        if (style.outline.a > 0) {
            // The outline takes the run's own alpha as well, so it fades along with translucent
            // text.
            const Color ring = WithAlpha({style.outline.r, style.outline.g, style.outline.b, style.outline.a * run.color.a}, alpha_);
            device_.DrawOutlinedTextRun(run.text, run.size, at, WithAlpha(run.color, alpha_), ring);
        } else {
            device_.DrawTextRun(run.text, run.size, at, WithAlpha(run.color, alpha_));
        }
    }
}

}  // namespace platform::render
