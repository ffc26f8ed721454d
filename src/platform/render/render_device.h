#pragma once
#include <string_view>
#include <vector>

#include "platform/render/geometry.h"
#include "platform/render/text_layout.h"

namespace platform::render {

// What a backend draws with: coloured (optionally textured) triangles in pixels and runs of text.
// The SDL renderer is one; NullRenderDevice records the calls for tests and headless runs.
class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    virtual Vec2 pixelSize() const = 0;
    virtual void Clear(Color color) = 0;
    // texture may be null (flat colour); indices name triangles, three at a time.
    virtual void DrawTriangles(const std::vector<Vertex>& vertices, const std::vector<int>& indices,
                               const PixelImage* texture) = 0;
    // pixelSize is the font size in pixels; topLeft is the top of the line box.
    virtual void DrawTextRun(std::string_view utf8, float pixelSize, Vec2 topLeft, Color color) = 0;
    virtual TextMetrics& metrics() = 0;
    // Limits drawing to a rect of pixels until changed; null draws everywhere again.
    virtual void SetClip(const Rect* pixels) { (void)pixels; }
};

}  // namespace platform::render
