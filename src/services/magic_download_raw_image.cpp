/*
 * Registers the texture under a name made from its address and shows it in the target, if there is
 * one.
 */
#include "services/magic_download_raw_image.h"

#include "platform/render/sprite_library.h"

namespace pizzeria {

bool MagicDownloadRawImage::Apply(const HttpRequest&, std::shared_ptr<render::PixelImage> texture) {
    if (!rawImage) return true;
    // The name must be built before the move below empties the pointer.
    rawImage->sprite = "download:" + std::to_string(reinterpret_cast<uintptr_t>(texture.get()));
    render::SpriteLibrary::Add(rawImage->sprite, std::move(texture));
    rawImage->SetEnabled(true);
    return true;
}

}  // namespace pizzeria
