#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/render/geometry.h"

namespace platform::net {

// Turns downloaded bytes into pixels. The app installs the SDL2_image decoder; without one every decode fails.
class ImageDecoder {
public:
    using Decode = std::function<render::PixelImage(const std::string& bytes)>;
    static void Install(Decode decode) { decode_() = std::move(decode); }
    // Null when the bytes are not an image (or no decoder is installed).
    static std::shared_ptr<render::PixelImage> DecodeBytes(const std::string& bytes);

private:
    static Decode& decode_();
};

}  // namespace platform::net
