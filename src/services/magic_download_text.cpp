/*
 * Puts the response body into the label as it came, ignoring the texture.
 */
#include "services/magic_download_text.h"

namespace pizzeria {

bool MagicDownloadText::Apply(const HttpRequest& response, std::shared_ptr<render::PixelImage>) {
    pizzeria::SetText(text, response.body);
    return true;
}

}  // namespace pizzeria
