#pragma once
#include <string>
#include <vector>

#include "platform/render/render_device.h"

namespace platform::render {

// Draws nothing; remembers every call, so a test can ask what would have been drawn where.
class NullRenderDevice : public RenderDevice {
public:
    struct Call {
        enum class Kind { Clear, Triangles, Text } kind = Kind::Clear;
        Rect bounds{};  // pixels
        Color color{};  // of the first vertex, or the text
        int triangles = 0;
        bool textured = false;
        std::string text;
        float pixelSize = 0;
    };

    explicit NullRenderDevice(Vec2 size = {540, 960}) : size_(size) {}
    Vec2 pixelSize() const override { return size_; }
    void Clear(Color color) override;
    using RenderDevice::DrawTriangles;
    void DrawTriangles(const Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                       const PixelImage* texture) override;
    void DrawTextRun(std::string_view utf8, float pixelSize, Vec2 topLeft, Color color) override;
    TextMetrics& metrics() override { return metrics_; }
    bool wantsOffscreenCalls() const override { return true; }

    const std::vector<Call>& calls() const { return calls_; }
    void Reset() { calls_.clear(); }
    std::string AllText() const;  // every text run drawn, in order

private:
    Vec2 size_;
    ApproximateMetrics metrics_;
    std::vector<Call> calls_;
};

}  // namespace platform::render
