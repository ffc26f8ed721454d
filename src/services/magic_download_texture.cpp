/*
 * Keeps the decoded pixels directly, without registering them in the sprite library.
 */
#include "services/magic_download_texture.h"

namespace pizzeria {

bool MagicDownloadTexture::Apply(const HttpRequest&, std::shared_ptr<render::PixelImage> texture) {
    texture2D = std::move(texture);
    return true;
}

}  // namespace pizzeria
