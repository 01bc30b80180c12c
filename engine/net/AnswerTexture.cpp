/*
 * Turns the bytes of an image answer into a picture, and on request into a texture. The file type
 * is judged from the bytes alone, and failure travels as a result until answerTexture logs it and
 * returns null.
 */
#include "engine/net/AnswerTexture.h"

#include "platform/core/Log.h"
#include "platform/net/Redact.h"
#include "platform/render/Texture.h"

#include <string>

namespace VL_HTTPRequestUtils {

plat::Result<plat::Image> decodeAnswerImage(std::span<const std::uint8_t> bytes, std::string_view source,
                                            const plat::DecodeLimits& limits) {
    // Hidden before anything else, because this name enters both the error text and the decoder's
    // options.
    const std::string name = plat::redactSecrets(source);
    const auto type = plat::sniffImageType(bytes);
    // Other types stop here, even ones the sniffer recognises, so the decoder never sees them.
    if (type != plat::ImageFileType::Png && type != plat::ImageFileType::Jpeg &&
        type != plat::ImageFileType::WebP) {
        return plat::fail("Cannot decode the image of " + name + ": not a PNG, JPEG or WebP picture", name);
    }
    plat::DecodeOptions options;
    options.source = name;
    options.limits = limits;
    return plat::decodeImage(bytes, options);
}

std::shared_ptr<plat::Texture> answerTexture(std::span<const std::uint8_t> bytes, std::string_view source,
                                             const plat::DecodeLimits& limits) {
    auto decoded = decodeAnswerImage(bytes, source, limits);
    if (!decoded) {
        plat::logError(decoded.error().message);
        return nullptr;
    }
    return plat::Texture::fromImage(*decoded, plat::redactSecrets(source));
}

} // namespace VL_HTTPRequestUtils
