#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/render_device.h"

namespace platform::render {

enum class FillMethod { Horizontal, Vertical, Radial360 };

// How much of an image shows. Origins: horizontal 0 left, 1 right; vertical 0 bottom, 1 top;
// radial 0 bottom, 1 right, 2 top, 3 left.
struct ImageFill {
    FillMethod method = FillMethod::Horizontal;
    float amount = 1;
    int origin = 0;
    bool clockwise = true;
};

// Draws shapes, images and text in local units (y up) through a local-to-pixel map, under a group alpha.
// The renderer sets the map for each component before its Draw: world units for world objects, the rect's
// own units (origin at its pivot) for interface objects.
class Canvas {
public:
    explicit Canvas(RenderDevice& device) : device_(device) {}
    RenderDevice& device() { return device_; }

    void SetTransform(const Affine& localToPixels) { map_ = localToPixels; }
    const Affine& transform() const { return map_; }
    void SetAlpha(float alpha) { alpha_ = alpha; }
    float alpha() const { return alpha_; }

    void FillRect(Rect r, Color c);
    void StrokeRect(Rect r, float width, Color c);
    void FillRoundedRect(Rect r, float radius, Color c);
    void StrokeRoundedRect(Rect r, float radius, float width, Color c);
    void FillEllipse(Vec2 center, Vec2 radii, Color c);
    void StrokeEllipse(Vec2 center, Vec2 radii, float width, Color c);
    void FillCircle(Vec2 center, float radius, Color c) { FillEllipse(center, {radius, radius}, c); }
    // A pie slice; degrees counter-clockwise from +x.
    void FillPie(Vec2 center, float radius, float startDegrees, float sweepDegrees, Color c);
    void FillTriangle(Vec2 a, Vec2 b, Vec2 c, Color color);
    void FillPolygon(const std::vector<Vec2>& points, Color c);  // any simple polygon, either winding
    void FillPolygon(std::initializer_list<Vec2> points, Color c);
    void Line(Vec2 a, Vec2 b, float width, Color c);
    void Polyline(const std::vector<Vec2>& points, float width, Color c, bool closed = false);
    // A linear gradient across the rect: from bottom to top when vertical, else from left to right.
    void FillGradient(Rect r, Color from, Color to, bool vertical = true);
    void DrawImage(Rect r, const PixelImage* image, Color tint, const ImageFill& fill = {});
    void DrawText(Rect box, std::string_view richText, const TextStyle& style);
    // A block laid out already (by LayOutText at this canvas's scale, within box.w times it).
    void DrawLaidOutText(Rect box, const TextBlock& block, const TextStyle& style);

    // Raw triangles in local units.
    void Triangles(const std::vector<Vec2>& points, const std::vector<Color>& colors, const std::vector<int>& indices,
                   const PixelImage* texture = nullptr, const std::vector<Vec2>* uvs = nullptr);

    static std::vector<Vec2> RoundedRectOutline(Rect r, float radius, int segmentsPerCorner);
    static std::vector<Vec2> EllipseOutline(Vec2 center, Vec2 radii, int segments);

private:
    int SegmentsFor(float radiusLocal) const;
    // The outlines into a buffer the canvas keeps, so drawing allocates nothing once it has warmed up.
    static void RoundedRectOutlineInto(std::vector<Vec2>& out, Rect r, float radius, int segmentsPerCorner);
    static void EllipseOutlineInto(std::vector<Vec2>& out, Vec2 center, Vec2 radii, int segments);
    void Emit(const Vec2* points, int n, const Color* colors, bool oneColor, const int* indices, int m,
              const PixelImage* texture = nullptr, const Vec2* uvs = nullptr);
    void FillPolygon(const Vec2* points, size_t n, Color c);
    // Layouts of the texts drawn lately, so a label drawn every frame is laid out once.
    struct LaidOut {
        std::string text;
        TextStyle style;
        float width = 0, scale = 0;
        const TextMetrics* metrics = nullptr;
        uint64_t lastUsed = 0;
        TextBlock block;
    };
    const TextBlock& LayOut(std::string_view richText, const TextStyle& style, float width, float scale);
    std::vector<LaidOut> laidOut_;
    uint64_t layouts_ = 0;
    void FillConvex(const std::vector<Vec2>& outline, Color c);
    void Ring(const std::vector<Vec2>& outer, const std::vector<Vec2>& inner, Color c);

    RenderDevice& device_;
    Affine map_;
    float alpha_ = 1;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<Vec2> outline_, inner_, points_, uvs_, polygon_;
    std::vector<float> angles_;
    std::vector<int> ears_, polygonIndices_;
    std::vector<int> fan_;  // 0 1 2, 0 2 3, 0 3 4, ...
};

}  // namespace platform::render
