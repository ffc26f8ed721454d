#pragma once
#include "services/magic_download.h"

namespace pizzeria {

// Downloads a picture straight into a raw image.
class MagicDownloadRawImage : public MagicDownload {
public:
    Image* rawImage = nullptr;

    using MagicDownload::InitMe;
    void InitMe(const std::string& pUrl, Image* target) {
        rawImage = target;
        InitMe(pUrl);
    }

protected:
    bool Apply(const HttpRequest& response, std::shared_ptr<render::PixelImage> texture) override;
};

}  // namespace pizzeria
