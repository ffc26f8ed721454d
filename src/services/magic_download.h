#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "frame/engine.h"
#include "platform/http.h"
#include "platform/render/geometry.h"

namespace pizzeria {

// A picture made from a downloaded texture: the whole texture, pivot at the centre.
struct DownloadedSprite {
    std::shared_ptr<render::PixelImage> texture;
    std::string name;  // its name in the sprite library
    render::Rect rect{};
    Vec2 pivot{0.5f, 0.5f};
};

// What the five media loaders share: download once, retry a failed download at most twice, apply the result
// to the target, then remove the component (its object and target stay).
class MagicDownload : public Component {
public:
    bool loadOnStart = false;
    std::string url;
    uint8_t errCount = 0;

    void Start() override;
    void InitMe(const std::string& pUrl);

protected:
    virtual bool wantsTexture() const { return true; }
    // Applies a successful download; false when the result cannot be used (counts as a failed attempt).
    virtual bool Apply(const HttpRequest& response, std::shared_ptr<render::PixelImage> texture) = 0;
    static DownloadedSprite MakeSprite(std::shared_ptr<render::PixelImage> texture);

private:
    Sequence StartDownload(std::string pUrl);
};

}  // namespace pizzeria
