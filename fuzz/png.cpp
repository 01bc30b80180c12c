// PNG decoding with the map tiles' limits (the decoder that network, cache and offline tiles reach),
// and the encoder's round trip of whatever decoded.
#include "engine/net/AnswerTexture.h"
#include "fuzz/ImageChecks.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    plat::DecodeOptions options;
    options.source = "fuzz.png";
    options.limits = VL_HTTPRequestUtils::kMapTileLimits;
    auto decoded = plat::decodePng({data, size}, options);
    vfuzz::checkDecoded(decoded, options, plat::PixelFormat::RGBA8);
    if (!decoded) return 0;
    auto encoded = plat::encodePng(*decoded);
    FUZZ_CHECK(encoded.ok());
    auto again = plat::decodePng(*encoded, options);
    FUZZ_CHECK(again.ok());
    FUZZ_CHECK(again->width == decoded->width && again->height == decoded->height);
    FUZZ_CHECK(again->pixels == decoded->pixels);
    return 0;
}
