// Single-band float TIFF decoding with the decoder's general limits.
#include "fuzz/ImageChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    plat::DecodeOptions options;
    options.source = "fuzz.tif";
    vfuzz::checkDecoded(plat::decodeTiffFloat({data, size}, options), options, plat::PixelFormat::R32F);
    return 0;
}
