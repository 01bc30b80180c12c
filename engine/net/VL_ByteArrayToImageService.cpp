/*
 * Turns downloaded bytes into a clamped texture, answering undecodable data with a newly made
 * square one instead of null. The first call also settles the format of that substitute, which
 * later calls reuse; decoded pictures do not use it.
 */
#include "engine/net/VL_ByteArrayToImageService.h"

#include "engine/net/AnswerTexture.h"
#include "platform/core/Log.h"

#include <algorithm>

std::shared_ptr<plat::Texture>
VL_ByteArrayToImageService::byteData2Texture2D(int imageRes, std::span<const std::uint8_t> data) {
    if (firstExec) {
        // With no isFormatSupported set, every format counts as supported, so the Android one is
        // chosen.
        auto supported = [this](plat::TextureFormat f) { return !isFormatSupported || isFormatSupported(f); };
        const bool ios = supported(compressionModeIOS);
        if (ios) {
            compatibleFormat = compressionModeIOS;
            plat::logInfo("compressionmode IOS");
        }
        const bool webgl = supported(compressionModeWebGL);
        if (webgl) {
            compatibleFormat = compressionModeWebGL;
            plat::logInfo("compressionmode webgl");
        }
        // Later probes overwrite earlier ones: if iOS and Android are both supported, Android
        // stays. The fallback needs all three to fail.
        if (supported(compressionModeAndroid)) {
            compatibleFormat = compressionModeAndroid;
            plat::logInfo("compressionmode android");
        } else if (!ios && !webgl) {
            compatibleFormat = fallBackCompressionMode;
            plat::logInfo("compressionmode default");
        }
        firstExec = false;
    }
    // The decoder gives the texture the picture's own size, as loading into a texture does.
    auto decoded = VL_HTTPRequestUtils::decodeAnswerImage(data, "downloaded image");
    std::shared_ptr<plat::Texture> texture;
    if (decoded) texture = plat::Texture::fromImage(*decoded);
    if (!texture) {
        if (!decoded) plat::logWarning(decoded.error().message);
        // Keeps the substitute's side valid: 0 becomes 1 and 10000 becomes 8192.
        const int side = std::clamp(imageRes, 1, 8192);
        texture = std::make_shared<plat::Texture>(side, side, compatibleFormat);
    }
    texture->setWrapMode(plat::WrapMode::Clamp);
    texture->setFilterMode(imageFilterMode);
    return texture;
}
