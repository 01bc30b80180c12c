// JPEG decoding with the map tiles' limits, and the encoder on whatever decoded.
#include "engine/net/AnswerTexture.h"
#include "fuzz/ImageChecks.h"

// Whatever decodes is encoded and then decoded again under the same options, so the encoder's own
// output must also pass the tile limits.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    plat::DecodeOptions options;
    options.source = "fuzz.jpg";
    options.limits = VL_HTTPRequestUtils::kMapTileLimits;
    auto decoded = plat::decodeJpeg({data, size}, options);
    vfuzz::checkDecoded(decoded, options, plat::PixelFormat::RGBA8);
    if (!decoded) return 0;
    auto encoded = plat::encodeJpeg(*decoded, 50);
    FUZZ_CHECK(encoded.ok());
    auto again = plat::decodeJpeg(*encoded, options);
    FUZZ_CHECK(again.ok());
    // JPEG is lossy, so the round trip is held to the dimensions only; pixel values may differ.
    FUZZ_CHECK(again->width == decoded->width && again->height == decoded->height);
    return 0;
}
