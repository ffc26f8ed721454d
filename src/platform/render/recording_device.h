#pragma once
#include <algorithm>
#include <cmath>

#include "platform/render/render_device.h"

namespace platform::render {

// Records what is drawn into a command list instead of drawing it; text is measured, and pictures are kept,
// by the device the list will be played into. Calls wholly outside `keep` are dropped unless that device
// wants every call.
class RecordingDevice : public RenderDevice {
public:
    explicit RecordingDevice(RenderDevice& target) : target_(target) {}
    void RecordInto(CommandList* list) { list_ = list; }
    CommandList* list() const { return list_; }
    void SetKeep(PixelBox keep) { keep_ = target_.wantsOffscreenCalls() ? PixelBox{} : keep; }
    // The union of the boxes of every call since the last reset, those dropped included.
    const PixelBox& seen() const { return seen_; }
    void ResetSeen() { seen_ = {}; }
    // A call made past the recorder (a kept picture copied into the frame) counts as seen too.
    void Saw(const PixelBox& box) { seen_ = seen_.Union(box); }

    Vec2 pixelSize() const override { return target_.pixelSize(); }
    void Clear(Color color) override { list_->AddClear(color, target_.pixelSize()); }
    using RenderDevice::DrawTriangles;
    void DrawTriangles(const Vertex* v, int n, const int* idx, int m, const PixelImage* texture) override {
        seen_ = seen_.Union(list_->AddTriangles(v, n, idx, m, texture, keep_));
    }
    void DrawTextRun(std::string_view utf8, float pixelSize, Vec2 topLeft, Color color) override {
        const Vec2 extent = target_.TextRunSize(utf8, pixelSize);
        See(topLeft, topLeft + extent);
        list_->AddText(utf8, pixelSize, topLeft, color, extent, keep_);
    }
    void DrawOutlinedTextRun(std::string_view utf8, float pixelSize, Vec2 topLeft, Color color, Color outline) override {
        const Vec2 extent = target_.TextRunSize(utf8, pixelSize);
        See(topLeft - Vec2{1, 1}, topLeft + extent + Vec2{1, 1});
        list_->AddText(utf8, pixelSize, topLeft, color, extent, keep_, outline);
    }
    TextMetrics& metrics() override { return target_.metrics(); }
    // Clips as SDL does: the rect widened to whole pixels.
    void SetClip(const Rect* pixels) override {
        if (!pixels) return list_->SetClip({});
        const int x0 = int(std::floor(pixels->x)), y0 = int(std::floor(pixels->y));
        list_->SetClip({x0, y0, std::max(x0, int(std::ceil(pixels->x + pixels->w))), std::max(y0, int(std::ceil(pixels->y + pixels->h)))});
    }
    Vec2 TextRunSize(std::string_view utf8, float pixelSize) override { return target_.TextRunSize(utf8, pixelSize); }
    bool wantsOffscreenCalls() const override { return target_.wantsOffscreenCalls(); }

private:
    void See(Vec2 lo, Vec2 hi) {
        seen_ = seen_.Union({int(std::floor(lo.x)) - 1, int(std::floor(lo.y)) - 1, int(std::floor(hi.x)) + 2, int(std::floor(hi.y)) + 2});
    }

    RenderDevice& target_;
    PixelBox seen_;
    CommandList* list_ = nullptr;
    PixelBox keep_;
};

}  // namespace platform::render
