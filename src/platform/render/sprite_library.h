#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/render/geometry.h"

namespace platform::render {

// Images by name: procedural sprites drawn at start-up and images decoded from downloads. The sprite
// name of an Image or SpriteRenderer is looked up here; an unknown name draws a flat tinted shape.
class SpriteLibrary {
public:
    static void Add(const std::string& name, std::shared_ptr<PixelImage> image);
    static const PixelImage* Find(const std::string& name);
    static void Remove(const std::string& name);
    static void Clear();

    static constexpr float kPixelsPerUnit = 100;  // a sprite's world size is its pixel size over this

private:
    static std::unordered_map<std::string, std::shared_ptr<PixelImage>>& images();
};

}  // namespace platform::render
