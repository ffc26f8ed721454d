#pragma once
#include "services/magic_download.h"

namespace pizzeria {

// Downloads a picture into its own texture field.
class MagicDownloadTexture : public MagicDownload {
public:
    std::shared_ptr<render::PixelImage> texture2D = nullptr;

    using MagicDownload::InitMe;
    void InitMe(const std::string& pUrl, std::shared_ptr<render::PixelImage> target) {
        texture2D = target;
        InitMe(pUrl);
    }

protected:
    bool Apply(const HttpRequest& response, std::shared_ptr<render::PixelImage> texture) override;
};

}  // namespace pizzeria
