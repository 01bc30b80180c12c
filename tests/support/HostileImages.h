#pragma once
// Small image files that claim far more than they hold, as a hostile server or offline area would
// serve them: each decodes (or used to) to a huge picture or a huge allocation.
#include <cstdint>
#include <vector>

namespace vtest {

using ImageBytes = std::vector<std::uint8_t>;

// A real 1-bit grey PNG of width x height, all black, at the best compression: 4096 x 4096 fits in
// about 2 KB and decodes to 64 MiB of RGBA.
ImageBytes oneBitPng(std::uint32_t width, std::uint32_t height);
// A 44-byte PNG (16 x 16 RGBA header) whose first chunk after the header is a "tEXt" chunk that
// claims `claimedLength` bytes and holds three.
ImageBytes pngWithLongTextChunk(std::uint32_t claimedLength = 0x7FFFFFFFu);

// The same file with the size in its header rewritten (IHDR of a PNG, the frame header of a JPEG,
// the VP8L header of a lossless WebP).
ImageBytes withPngSize(ImageBytes png, std::uint32_t width, std::uint32_t height);
ImageBytes withJpegSize(ImageBytes jpeg, std::uint16_t width, std::uint16_t height);
ImageBytes withWebpSize(ImageBytes webp, std::uint32_t width, std::uint32_t height);

} // namespace vtest
