// WebP decoding with the map tiles' limits.
#include "engine/net/AnswerTexture.h"
#include "fuzz/ImageChecks.h"

// The decode result goes straight to the shared check, whether image or error; unlike the JPEG and
// PNG targets, nothing is re-encoded.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    plat::DecodeOptions options;
    options.source = "fuzz.webp";
    options.limits = VL_HTTPRequestUtils::kMapTileLimits;
    vfuzz::checkDecoded(plat::decodeWebp({data, size}, options), options, plat::PixelFormat::RGBA8);
    return 0;
}
