#pragma once
// Turns downloaded image bytes (PNG, JPEG or WebP: profile pictures, task-point icons) into a texture
// in a format the device supports, chosen once on first use. Main thread only.
#include "engine/core/KaltoSingleton.h"
#include "platform/render/Texture.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

class VL_ByteArrayToImageService : public KaltoSingleton<VL_ByteArrayToImageService> {
public:
    static constexpr std::string_view kTypeName = "VL_ByteArrayToImageService";

    // A texture holding the decoded picture (at the picture's own size), with clamp wrapping and
    // imageFilterMode. Bytes that cannot be decoded give a blank imageRes x imageRes texture in the
    // chosen format (the reason goes to the platform log).
    std::shared_ptr<plat::Texture> byteData2Texture2D(int imageRes, std::span<const std::uint8_t> data);

    // Scene-set.
    plat::FilterMode imageFilterMode = plat::FilterMode::Bilinear;
    plat::TextureFormat compressionModeAndroid = plat::TextureFormat::RGBA8;
    plat::TextureFormat compressionModeIOS = plat::TextureFormat::RGBA8;
    plat::TextureFormat compressionModeWebGL = plat::TextureFormat::RGBA8;
    plat::TextureFormat compressionModeEditor = plat::TextureFormat::RGBA8; // not used
    plat::TextureFormat fallBackCompressionMode = plat::TextureFormat::RGBA8;
    // Whether the device supports a format (every format the renderer knows, unless replaced).
    std::function<bool(plat::TextureFormat)> isFormatSupported;

    bool firstExec = true;
    plat::TextureFormat compatibleFormat = plat::TextureFormat::RGBA8;
};
