#pragma once
// Decoding of image answers (PNG, JPEG or WebP, recognised by their first bytes).
#include "platform/image/ImageCodec.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace plat {
class Texture;
}

namespace VL_HTTPRequestUtils {

// The picture, or an error naming `source` (with secrets hidden). Any thread.
plat::DecodeResult decodeAnswerImage(std::span<const std::uint8_t> bytes, std::string_view source);

// The decoded picture as a new texture named after `source`; null when it cannot be decoded (the
// reason goes to the platform log). Main thread.
std::shared_ptr<plat::Texture> answerTexture(std::span<const std::uint8_t> bytes, std::string_view source);

} // namespace VL_HTTPRequestUtils
