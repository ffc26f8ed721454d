/*
 * Appends one record per accepted call to a single list, in call order, until Reset empties it;
 * nothing is clipped to the target, so what lands outside it is recorded whole.
 */
#include "platform/render/null_render_device.h"

#include <algorithm>

namespace platform::render {

void NullRenderDevice::Clear(Color color) {
    Call c;
    c.bounds = {0, 0, size_.x, size_.y};
    c.color = color;
    calls_.push_back(c);
}

void NullRenderDevice::DrawTriangles(const Vertex* vertices, int vertexCount, const int*, int indexCount,
                                     const PixelImage* texture) {
    // The first vertex seeds the bounds and gives the colour, so there must be one; an empty batch
    // leaves no record.
    if (vertexCount <= 0 || indexCount <= 0) return;
    Vec2 lo = vertices[0].position, hi = lo;
    // Each vertex passed widens the bounds, also one that no index names.
    for (int i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y)};
        hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y)};
    }
    Call c;
    c.kind = Call::Kind::Triangles;
    c.bounds = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    c.color = vertices[0].color;
    c.triangles = indexCount / 3;
    c.textured = texture != nullptr;
    calls_.push_back(c);
}

void NullRenderDevice::DrawTextRun(std::string_view utf8, float pixelSize, Vec2 topLeft, Color color) {
    Call c;
    c.kind = Call::Kind::Text;
    c.bounds = {topLeft.x, topLeft.y, metrics_.Advance(utf8, pixelSize), metrics_.LineHeight(pixelSize)};
    c.color = color;
    // Copied, since the viewed characters may be gone once the call returns.
    c.text = std::string(utf8);
    c.pixelSize = pixelSize;
    calls_.push_back(c);
}

// Runs are joined with nothing between them: "Play" then "2" gives "Play2".
std::string NullRenderDevice::AllText() const {
    std::string s;
    for (auto& c : calls_)
        if (c.kind == Call::Kind::Text) s += c.text;
    return s;
}

}  // namespace platform::render
