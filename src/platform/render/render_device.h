#pragma once
#include <string_view>
#include <vector>

#include "platform/render/command_list.h"
#include "platform/render/geometry.h"
#include "platform/render/text_layout.h"

namespace platform::render {

// What a backend draws with: coloured (optionally textured) triangles in pixels, runs of text and, on devices
// that keep them, pictures drawn once and copied from then on. The SDL renderer is one; NullRenderDevice
// records the calls for tests and headless runs.
class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    virtual Vec2 pixelSize() const = 0;
    virtual void Clear(Color color) = 0;
    // texture may be null (flat colour); indices name triangles, three at a time.
    virtual void DrawTriangles(const Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                               const PixelImage* texture) = 0;
    void DrawTriangles(const std::vector<Vertex>& vertices, const std::vector<int>& indices, const PixelImage* texture) {
        DrawTriangles(vertices.data(), int(vertices.size()), indices.data(), int(indices.size()), texture);
    }
    // pixelSize is the font size in pixels; topLeft is the top of the line box.
    virtual void DrawTextRun(std::string_view utf8, float pixelSize, Vec2 topLeft, Color color) = 0;
    // The same with `outline` drawn round its glyphs a pixel wide, under them. This draws the run a pixel off in
    // each of the eight directions in the outline's colour, then the run; a device may draw it at once.
    virtual void DrawOutlinedTextRun(std::string_view utf8, float pixelSize, Vec2 topLeft, Color color, Color outline);
    virtual TextMetrics& metrics() = 0;
    // Limits drawing to a rect of pixels until changed; null draws everywhere again.
    virtual void SetClip(const Rect* pixels) { (void)pixels; }
    // The pixels a text run covers as DrawTextRun draws it.
    virtual Vec2 TextRunSize(std::string_view utf8, float pixelSize);
    // A device that records calls for tests wants every call, also those that land off the target.
    virtual bool wantsOffscreenCalls() const { return false; }

    // Kept pictures. A device that keeps none answers 0 and the art is drawn every frame.
    virtual ArtId CreateArt(int /*width*/, int /*height*/) { return 0; }
    virtual void DestroyArt(ArtId) {}
    // Paints a picture from scratch (transparent, then the commands moved by `offset` whole pixels); its
    // translucent pixels blend onto what it is later copied over as they would have if drawn there.
    virtual void PaintArt(ArtId, const CommandList& /*what*/, Vec2 /*offset*/) {}
    // Copies a picture whole to a whole-pixel position, under an alpha; scaled to `size` when that is given and
    // not the picture's own.
    virtual void DrawArt(ArtId, Vec2 /*topLeft*/, float /*alpha*/, Vec2 /*size*/ = {}) {}

    // Draws a whole frame. This plays every command; a device that keeps its last frame may redraw only the
    // places where the new one differs.
    virtual void DrawFrame(const CommandList& frame) { frame.PlayInto(*this); }
};

}  // namespace platform::render
