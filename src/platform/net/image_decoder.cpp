/*
 * Holds the installed decoder in a function-local static, built on first use, and turns image
 * bytes into shared pixels, or null without a positive size.
 */
#include "platform/net/image_decoder.h"

namespace platform::net {

ImageDecoder::Decode& ImageDecoder::decode_() {
    static Decode decode;
    return decode;
}

std::shared_ptr<render::PixelImage> ImageDecoder::DecodeBytes(const std::string& bytes) {
    if (!decode_() || bytes.empty()) return nullptr;
    render::PixelImage image = decode_()(bytes);
    if (image.width <= 0 || image.height <= 0) return nullptr;
    return std::make_shared<render::PixelImage>(std::move(image));
}

}  // namespace platform::net
