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

// The one budget of map tiles (imagery, and tile images of other kinds), wherever they come from:
// network, image cache or offline area. The tile services serve 256 and 512 pixel tiles, 1024 for
// double-resolution 512 tiles; anything larger is refused from its header, before its pixels are
// allocated. Other pictures keep the decoders' general limits.
inline constexpr int kMapTileMaxSide = 1024;
inline constexpr plat::DecodeLimits kMapTileLimits{
    .maxSide = kMapTileMaxSide,
    .maxPixels = std::int64_t{kMapTileMaxSide} * kMapTileMaxSide,
    .maxBytes = std::int64_t{kMapTileMaxSide} * kMapTileMaxSide * 4,
};

// The picture, or an error naming `source` (with secrets hidden). Any thread.
plat::Result<plat::Image> decodeAnswerImage(std::span<const std::uint8_t> bytes, std::string_view source,
                                            const plat::DecodeLimits& limits = {});

// The decoded picture as a new texture named after `source`; null when it cannot be decoded (the
// reason goes to the platform log, one line). Main thread.
std::shared_ptr<plat::Texture> answerTexture(std::span<const std::uint8_t> bytes, std::string_view source,
                                             const plat::DecodeLimits& limits = {});

} // namespace VL_HTTPRequestUtils
