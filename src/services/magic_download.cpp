/*
 * Runs the download cycle shared by the media loaders: fetch, decode the body into pixels if the
 * subclass wants a texture, pass the result to its Apply, then remove the component. A failed
 * request, an undecodable picture and a false from Apply all count as the same kind of failure.
 */
#include "services/magic_download.h"

#include "platform/net/image_decoder.h"
#include "platform/render/sprite_library.h"

namespace pizzeria {

void MagicDownload::Start() {
    if (loadOnStart) StartCoroutine(StartDownload(url));
}

void MagicDownload::InitMe(const std::string& pUrl) {
    gameObject().SetActive(true);
    StartCoroutine(StartDownload(pUrl));
}

DownloadedSprite MagicDownload::MakeSprite(std::shared_ptr<render::PixelImage> texture) {
    DownloadedSprite s;
    s.rect = {0, 0, float(texture->width), float(texture->height)};
    s.name = "download:" + std::to_string(reinterpret_cast<uintptr_t>(texture.get()));
    render::SpriteLibrary::Add(s.name, texture);
    s.texture = std::move(texture);
    return s;
}

// The address is taken by value, so the coroutine owns its copy while it is suspended.
Sequence MagicDownload::StartDownload(std::string pUrl) {
    auto request = HttpClient::Current().Get(pUrl);
    co_await WaitFor(request);
    std::shared_ptr<render::PixelImage> texture;
    bool ok = request->succeeded;
    if (ok && wantsTexture()) {
        texture = net::ImageDecoder::DecodeBytes(request->body);
        if (texture) texture->Touch();  // the pixels are final
        ok = texture != nullptr;
    }
    if (ok) ok = Apply(*request, texture);
    if (!ok) {
        ++errCount;
        // The first two failures each start a new attempt; the third gives up, leaving the target
        // unset.
        if (errCount > 2) {
            Destroy(this);
        } else {
            StartCoroutine(StartDownload(pUrl));
        }
        co_return;
    }
    Destroy(this);
}

}  // namespace pizzeria
