#pragma once
#include <limits>
#include <string>

#include "frame/engine.h"
#include "platform/render/ui_rect.h"

namespace pizzeria {

// Sizes its rectangle to the preferred size of a label, within limits, each frame the text or the size
// changed.
class TextResizer : public Component {
public:
    enum class Mode { None = 0, Horizontal = 1, Vertical = 2, Both = 3 };

    Text* text = nullptr;
    Vec2 padding{0, 0};
    Vec2 maxSize{1000, std::numeric_limits<float>::infinity()};
    Vec2 minSize{0, 0};
    Mode controlAxes = Mode::Both;
    std::string lastText;
    Vec2 lastSize{};
    bool forceRefresh = false;

    TextResizer() { ReceiveUpdates(); }
    ~TextResizer() override = default;

    void Refresh() { forceRefresh = true; }
    virtual float MinX() const;
    virtual float MaxX() const;
    virtual float MinY() const;
    virtual float MaxY() const;

    void Update() override;
    int sizings() const { return sizings_; }  // how often the rectangle was sized

protected:
    bool Controls(int axis) const { return (int(controlAxes) & (axis == 0 ? 1 : 2)) != 0; }
    Vec2 CurrentSize() const;
    // The size the label wants within the box (the font's measure).
    virtual Vec2 PreferredSize(Vec2 box) const;

private:
    int sizings_ = 0;
};

}  // namespace pizzeria
