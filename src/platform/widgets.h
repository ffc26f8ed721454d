#pragma once
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace platform {

// A text label. Rich-text size tags (<size=N>...</size>) are kept in the text and honoured by the renderer.
class Text : public Component {
public:
    std::string text;
    float fontSize = 24;
    Color color = Color::White();
};

// An interface image; fillAmount is what progress bars fill.
class Image : public Component {
public:
    float fillAmount() const { return fill_; }
    void SetFillAmount(float f) { fill_ = std::clamp(f, 0.0f, 1.0f); }
    Color color = Color::White();
    std::string sprite;

private:
    float fill_ = 1;
};

// One alpha for a whole interface subtree.
class CanvasGroup : public Component {
public:
    float alpha = 1;
};

class SpriteRenderer : public Component {
public:
    Color color = Color::White();
    std::string sprite;
};

// A two-point line drawn in the world (the elevator cable).
class LineRenderer : public Component {
public:
    Vec3 points[2]{};
    void SetPosition(int index, Vec3 p) { points[index & 1] = p; }
};

}  // namespace platform
