#include "platform/render/canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::render {
namespace {
constexpr float kPi = std::numbers::pi_v<float>;

float Cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    const float d1 = Cross(a, b, p), d2 = Cross(b, c, p), d3 = Cross(c, a, p);
    const bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

// Ear clipping of a simple polygon given counter-clockwise.
std::vector<int> Triangulate(const std::vector<Vec2>& p) {
    std::vector<int> out, idx(p.size());
    for (size_t i = 0; i < p.size(); ++i) idx[i] = int(i);
    size_t guard = 0;
    while (idx.size() > 3 && guard++ < p.size() * p.size()) {
        bool clipped = false;
        for (size_t i = 0; i < idx.size(); ++i) {
            const int a = idx[(i + idx.size() - 1) % idx.size()], b = idx[i], c = idx[(i + 1) % idx.size()];
            if (Cross(p[a], p[b], p[c]) <= 0) continue;
            bool ear = true;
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
        if (!clipped) break;  // degenerate: give up on the rest
    }
    if (idx.size() == 3) out.insert(out.end(), {idx[0], idx[1], idx[2]});
    return out;
}

float SignedArea(const std::vector<Vec2>& p) {
    float s = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vec2 a = p[i], b = p[(i + 1) % p.size()];
        s += a.x * b.y - b.x * a.y;
    }
    return s / 2;
}

Rect Inflate(Rect r, float by) { return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by}; }
}  // namespace

int Canvas::SegmentsFor(float radiusLocal) const {
    const float px = radiusLocal * map_.Scale();
    return std::clamp(int(std::ceil(px * 0.6f)) + 8, 12, 96);
}

void Canvas::Triangles(const std::vector<Vec2>& points, const std::vector<Color>& colors,
                       const std::vector<int>& indices, const PixelImage* texture, const std::vector<Vec2>* uvs) {
    if (points.empty() || indices.empty()) return;
    vertices_.clear();
    for (size_t i = 0; i < points.size(); ++i) {
        const Color c = colors.size() == 1 ? colors[0] : colors[i];
        vertices_.push_back({map_.Apply(points[i]), WithAlpha(c, alpha_), uvs ? (*uvs)[i] : Vec2{}});
    }
    device_.DrawTriangles(vertices_, indices, texture);
}

void Canvas::FillConvex(const std::vector<Vec2>& outline, Color c) {
    if (outline.size() < 3) return;
    indices_.clear();
    for (int i = 1; i + 1 < int(outline.size()); ++i) indices_.insert(indices_.end(), {0, i, i + 1});
    Triangles(outline, {c}, indices_);
}

void Canvas::Ring(const std::vector<Vec2>& outer, const std::vector<Vec2>& inner, Color c) {
    const int n = int(outer.size());
    std::vector<Vec2> pts(outer);
    pts.insert(pts.end(), inner.begin(), inner.end());
    indices_.clear();
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        indices_.insert(indices_.end(), {i, j, n + i, j, n + j, n + i});
    }
    Triangles(pts, {c}, indices_);
}

void Canvas::FillRect(Rect r, Color c) {
    Triangles({{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}}, {c}, {0, 1, 2, 0, 2, 3});
}

void Canvas::StrokeRect(Rect r, float width, Color c) { StrokeRoundedRect(r, 0, width, c); }

std::vector<Vec2> Canvas::RoundedRectOutline(Rect r, float radius, int seg) {
    radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) / 2);
    const Vec2 centers[4] = {{r.x + r.w - radius, r.y + radius},
                             {r.x + r.w - radius, r.y + r.h - radius},
                             {r.x + radius, r.y + r.h - radius},
                             {r.x + radius, r.y + radius}};
    std::vector<Vec2> out;
    for (int k = 0; k < 4; ++k) {
        const float start = -kPi / 2 + float(k) * kPi / 2;
        for (int i = 0; i <= seg; ++i) {
            const float a = start + (kPi / 2) * float(i) / float(seg);
            out.push_back({centers[k].x + radius * std::cos(a), centers[k].y + radius * std::sin(a)});
        }
    }
    return out;
}

std::vector<Vec2> Canvas::EllipseOutline(Vec2 c, Vec2 radii, int segments) {
    std::vector<Vec2> out;
    for (int i = 0; i < segments; ++i) {
        const float a = 2 * kPi * float(i) / float(segments);
        out.push_back({c.x + radii.x * std::cos(a), c.y + radii.y * std::sin(a)});
    }
    return out;
}

void Canvas::FillRoundedRect(Rect r, float radius, Color c) {
    if (radius <= 0) return FillRect(r, c);
    FillConvex(RoundedRectOutline(r, radius, std::max(2, SegmentsFor(radius) / 4)), c);
}

void Canvas::StrokeRoundedRect(Rect r, float radius, float width, Color c) {
    const int seg = radius > 0 ? std::max(2, SegmentsFor(radius + width) / 4) : 1;
    const float inner = std::max(0.0f, radius - width / 2);
    Ring(RoundedRectOutline(Inflate(r, width / 2), radius + width / 2, seg),
         RoundedRectOutline(Inflate(r, -width / 2), inner, seg), c);
}

void Canvas::FillEllipse(Vec2 center, Vec2 radii, Color c) {
    FillConvex(EllipseOutline(center, radii, SegmentsFor(std::max(radii.x, radii.y))), c);
}

void Canvas::StrokeEllipse(Vec2 center, Vec2 radii, float width, Color c) {
    const int n = SegmentsFor(std::max(radii.x, radii.y) + width);
    Ring(EllipseOutline(center, {radii.x + width / 2, radii.y + width / 2}, n),
         EllipseOutline(center, {std::max(0.0f, radii.x - width / 2), std::max(0.0f, radii.y - width / 2)}, n), c);
}

void Canvas::FillPie(Vec2 center, float radius, float startDegrees, float sweepDegrees, Color c) {
    const int n = std::max(2, int(float(SegmentsFor(radius)) * std::abs(sweepDegrees) / 360.0f) + 1);
    std::vector<Vec2> pts{center};
    for (int i = 0; i <= n; ++i) {
        const float a = (startDegrees + sweepDegrees * float(i) / float(n)) * kPi / 180;
        pts.push_back({center.x + radius * std::cos(a), center.y + radius * std::sin(a)});
    }
    FillConvex(pts, c);
}

void Canvas::FillTriangle(Vec2 a, Vec2 b, Vec2 c, Color color) { Triangles({a, b, c}, {color}, {0, 1, 2}); }

void Canvas::FillPolygon(const std::vector<Vec2>& points, Color c) {
    if (points.size() < 3) return;
    std::vector<Vec2> ccw(points);
    if (SignedArea(ccw) < 0) std::reverse(ccw.begin(), ccw.end());
    Triangles(ccw, {c}, Triangulate(ccw));
}

void Canvas::Line(Vec2 a, Vec2 b, float width, Color c) {
    const float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
    if (len == 0) return;
    const Vec2 n{-dy / len * width / 2, dx / len * width / 2};
    Triangles({a + n, b + n, b - n, a - n}, {c}, {0, 1, 2, 0, 2, 3});
}

void Canvas::Polyline(const std::vector<Vec2>& points, float width, Color c, bool closed) {
    const size_t n = points.size();
    for (size_t i = 0; i + 1 < n + (closed ? 1 : 0); ++i) Line(points[i], points[(i + 1) % n], width, c);
    // Round joins.
    for (size_t i = closed ? 0 : 1; i < (closed ? n : n - 1) && n > 1; ++i) FillCircle(points[i], width / 2, c);
}

void Canvas::FillGradient(Rect r, Color from, Color to, bool vertical) {
    const std::vector<Color> colors = vertical ? std::vector<Color>{from, from, to, to} : std::vector<Color>{from, to, to, from};
    Triangles({{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}}, colors, {0, 1, 2, 0, 2, 3});
}

void Canvas::DrawImage(Rect r, const PixelImage* image, Color tint, const ImageFill& fill) {
    const float amount = std::clamp(fill.amount, 0.0f, 1.0f);
    if (amount <= 0 || r.w == 0 || r.h == 0) return;
    // Texture coordinates follow the rect: u left to right, v top to bottom.
    auto uvOf = [&](Vec2 p) { return Vec2{(p.x - r.x) / r.w, 1 - (p.y - r.y) / r.h}; };
    std::vector<Vec2> pts;
    std::vector<int> idx;
    if (fill.method == FillMethod::Radial360 && amount < 1) {
        const Vec2 c = r.center();
        const float startAngles[4] = {-90, 0, 90, 180};
        const float start = startAngles[std::clamp(fill.origin, 0, 3)];
        const float sweep = 360 * amount * (fill.clockwise ? -1.0f : 1.0f);
        std::vector<float> angles;
        const int steps = 8 + int(56 * amount);
        for (int i = 0; i <= steps; ++i) angles.push_back(start + sweep * float(i) / float(steps));
        // The rect's corners, so the edge does not cut them.
        for (float corner : {std::atan2(r.h, r.w), std::atan2(r.h, -r.w), std::atan2(-r.h, -r.w), std::atan2(-r.h, r.w)}) {
            for (float deg = corner * 180 / kPi - 720; deg < 720; deg += 360)
                if ((deg - start) * sweep > 0 && std::abs(deg - start) < std::abs(sweep)) angles.push_back(deg);
        }
        std::sort(angles.begin(), angles.end(), [&](float x, float y) { return (x - start) * sweep < (y - start) * sweep; });
        pts.push_back(c);
        for (float deg : angles) {
            const float a = deg * kPi / 180, cx = std::cos(a), sy = std::sin(a);
            const float t = 1 / std::max(std::abs(cx) / (r.w / 2), std::abs(sy) / (r.h / 2));
            pts.push_back({c.x + cx * t, c.y + sy * t});
        }
        for (int i = 1; i + 1 < int(pts.size()); ++i) idx.insert(idx.end(), {0, i, i + 1});
    } else {
        Rect f = r;
        if (fill.method == FillMethod::Horizontal) {
            f.w = r.w * amount;
            if (fill.origin == 1) f.x = r.x + r.w - f.w;
        } else if (fill.method == FillMethod::Vertical) {
            f.h = r.h * amount;
            if (fill.origin == 1) f.y = r.y + r.h - f.h;
        }
        pts = {{f.x, f.y}, {f.x + f.w, f.y}, {f.x + f.w, f.y + f.h}, {f.x, f.y + f.h}};
        idx = {0, 1, 2, 0, 2, 3};
    }
    std::vector<Vec2> uvs;
    for (Vec2 p : pts) uvs.push_back(uvOf(p));
    Triangles(pts, {tint}, idx, image, &uvs);
}

void Canvas::DrawText(Rect box, std::string_view richText, const TextStyle& style) {
    const float scale = map_.Scale();
    if (scale <= 0 || richText.empty()) return;
    const TextBlock block = LayOutText(richText, style, box.w * scale, device_.metrics(), scale);
    // Block top in local units, y up.
    float top = box.y + box.h;
    if (style.vAlign == VAlign::Middle) top = box.y + box.h / 2 + block.size.y / scale / 2;
    if (style.vAlign == VAlign::Bottom) top = box.y + block.size.y / scale;
    const Vec2 origin = map_.Apply({box.x, top});
    for (const PlacedRun& run : block.runs)
        device_.DrawTextRun(run.text, run.size, {origin.x + run.topLeft.x, origin.y + run.topLeft.y},
                            WithAlpha(run.color, alpha_));
}

}  // namespace platform::render
