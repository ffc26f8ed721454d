#pragma once
#include "services/magic_download.h"

namespace pizzeria {

// Downloads a picture into an interface image, as a sprite over the whole texture.
class MagicDownloadImage : public MagicDownload {
public:
    Image* image = nullptr;

    using MagicDownload::InitMe;
    void InitMe(const std::string& pUrl, Image* target) {
        image = target;
        InitMe(pUrl);
    }

protected:
    bool Apply(const HttpRequest& response, std::shared_ptr<render::PixelImage> texture) override;
};

}  // namespace pizzeria
