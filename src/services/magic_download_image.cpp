/*
 * Points the image at the registered sprite by name and enables it; a missing target counts as
 * done, so nothing is downloaded again.
 */
#include "services/magic_download_image.h"

namespace pizzeria {

bool MagicDownloadImage::Apply(const HttpRequest&, std::shared_ptr<render::PixelImage> texture) {
    if (!image) return true;
    image->sprite = MakeSprite(std::move(texture)).name;
    image->SetEnabled(true);
    return true;
}

}  // namespace pizzeria
