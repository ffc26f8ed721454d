/*
 * Holds one process-wide map of shared images; Find lends a raw pointer that lasts only while the
 * map, or another owner, keeps the image.
 */
#include "platform/render/sprite_library.h"

namespace platform::render {

std::unordered_map<std::string, std::shared_ptr<PixelImage>>& SpriteLibrary::images() {
    // Built on the first call, so static initialisers elsewhere can already add images.
    static std::unordered_map<std::string, std::shared_ptr<PixelImage>> m;
    return m;
}

void SpriteLibrary::Add(const std::string& name, std::shared_ptr<PixelImage> image) { images()[name] = std::move(image); }

const PixelImage* SpriteLibrary::Find(const std::string& name) {
    if (name.empty()) return nullptr;
    auto it = images().find(name);
    return it == images().end() ? nullptr : it->second.get();
}

void SpriteLibrary::Remove(const std::string& name) { images().erase(name); }
void SpriteLibrary::Clear() { images().clear(); }

}  // namespace platform::render
