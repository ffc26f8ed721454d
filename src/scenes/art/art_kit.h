#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/render/canvas.h"
#include "platform/render/drawable.h"
#include "platform/widgets.h"

namespace pizzeria::art {

using platform::Color;
using platform::Vec2;
using platform::render::Canvas;
using platform::render::Hex;
using platform::render::Rect;

// The warm palette every piece of art draws from.
namespace ink {
inline const Color outline = Hex(0x3b2418);
inline const Color brick = Hex(0xc8553d);
inline const Color brickDark = Hex(0x9e3f2d);
inline const Color cream = Hex(0xf6e7c8);
inline const Color creamDark = Hex(0xe8d2a6);
inline const Color wood = Hex(0x9a6233);
inline const Color woodDark = Hex(0x6e4122);
inline const Color tomato = Hex(0xe04b2f);
inline const Color cheese = Hex(0xf7c548);
inline const Color crust = Hex(0xe0a458);
inline const Color basil = Hex(0x4f9a3a);
inline const Color skin = Hex(0xf2c29b);
inline const Color skinDark = Hex(0xc98e63);
inline const Color white = Hex(0xfffaf2);
inline const Color steel = Hex(0x8a9bab);
inline const Color steelDark = Hex(0x55606e);
inline const Color gold = Hex(0xf5b92e);
inline const Color goldDark = Hex(0xc98a12);
inline const Color green = Hex(0x58b947);
inline const Color greenDark = Hex(0x3b8a2e);
inline const Color blue = Hex(0x3d8fd6);
inline const Color blueDark = Hex(0x2a6aa6);
// What a level-up brings, written on a cream card: dark enough to read there at 4.5:1 and more.
inline const Color nextGreen = Hex(0x235a1b);
// Gold written on a cream card.
inline const Color amberDark = Hex(0x8a5a00);
inline const Color skyTop = Hex(0x5aa8e6);
inline const Color skyLow = Hex(0xffd9a8);
inline const Color asphalt = Hex(0x4a4550);
inline const Color soil = Hex(0x7a5034);
inline const Color soilDark = Hex(0x5e3c27);
inline const Color panel = Hex(0xfff3dc);
inline const Color dim = Color{0.08f, 0.05f, 0.03f, 0.55f};
}  // namespace ink

inline Color Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
inline Rect Box(float cx, float cy, float w, float h) { return {cx - w / 2, cy - h / 2, w, h}; }

// Shapes with the dark cartoon outline around them; `line` is the outline width in local units.
void OutlinedRect(Canvas& c, Rect r, float radius, Color fill, float line);
void OutlinedEllipse(Canvas& c, Vec2 center, Vec2 radii, Color fill, float line);
// A padlock on a dark disc of radius `r`: what a button that cannot be pressed wears beside its grey, so the
// look never rests on colour alone.
void Padlock(Canvas& c, Vec2 center, float r);
// A whole pizza seen from above (slightly squashed), `r` its radius.
void Pizza(Canvas& c, Vec2 center, float r, float line);
// A closed pizza box seen from the front.
void PizzaBox(Canvas& c, Rect r, float line);
// A text centred on a point, size in local units; `outline` (clear: none) is drawn round its glyphs.
void Label(Canvas& c, Vec2 center, const std::string& text, float size, Color color,
           platform::render::HAlign align = platform::render::HAlign::Center, Color outline = {0, 0, 0, 0});
// The outline a text of this colour is drawn with: a light text (on the game's coloured plates, the tower's
// busy walls, a dark tag) gets the dark cartoon outline, which keeps it well above 4.5:1 whatever lies beneath;
// a dark text on a light card needs none (clear).
Color OutlineFor(Color text);
// Gives a label the outline its colour calls for (OutlineFor), in its layout options.
void OutlineText(platform::Text* text);
// Every label of the world so far, as OutlineText.
void OutlineTexts(platform::World& world);
// A picture's key (Drawable::ArtKey) from the numbers the picture is drawn from; never 0.
uint64_t KeyOf(std::initializer_list<float> numbers);
// An animation's angle (radians) moved on in whole steps of a turn, 16 a turn: figures go through a few
// poses, each drawn once as a sprite, instead of a new picture every frame.
float Beat(float radians, int steps = 16);
// The same beat as a step of the turn, 0 to steps - 1, and that step's angle: art drawn from the step is a
// few poses exactly (it can name its pose by the step, Drawable::PoseKey).
int BeatStep(float radians, int steps = 16);
float StepAngle(int step, int steps = 16);
// The seconds the art animates by (game time, so headless screenshots are repeatable).
float Clock();

}  // namespace pizzeria::art
