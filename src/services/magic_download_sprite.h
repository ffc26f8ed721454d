#pragma once
#include "services/magic_download.h"

namespace pizzeria {

// Downloads a picture into its own sprite field.
class MagicDownloadSprite : public MagicDownload {
public:
    DownloadedSprite sprite = {};

    using MagicDownload::InitMe;
    void InitMe(const std::string& pUrl, DownloadedSprite target) {
        sprite = target;
        InitMe(pUrl);
    }

protected:
    bool Apply(const HttpRequest& response, std::shared_ptr<render::PixelImage> texture) override;
};

}  // namespace pizzeria
