/*
 * Adapts the download cycle to plain text: wantsTexture switches picture decoding off, so Apply
 * gets a null texture and works from the response body alone.
 */
#pragma once
#include "services/magic_download.h"

namespace pizzeria {

// Downloads a text into a label.
class MagicDownloadText : public MagicDownload {
public:
    Text* text = nullptr;

    using MagicDownload::InitMe;
    void InitMe(const std::string& pUrl, Text* target) {
        text = target;
        InitMe(pUrl);
    }

protected:
    bool wantsTexture() const override { return false; }
    bool Apply(const HttpRequest& response, std::shared_ptr<render::PixelImage> texture) override;
};

}  // namespace pizzeria
