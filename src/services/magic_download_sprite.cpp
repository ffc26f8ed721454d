/*
 * Overwrites the sprite field, including a target given to InitMe, with the registered download.
 */
#include "services/magic_download_sprite.h"

namespace pizzeria {

bool MagicDownloadSprite::Apply(const HttpRequest&, std::shared_ptr<render::PixelImage> texture) {
    sprite = MakeSprite(std::move(texture));
    return true;
}

}  // namespace pizzeria
