// JPEG through libjpeg-turbo. libjpeg reports errors by longjmp from its error manager, so each call
// that may fail sits in a small function whose locals need no destructor.
#include "platform/image/ImageCodec.h"

#include <cstdio> // jpeglib.h needs FILE
#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

namespace plat {
namespace {

// Progressive files keep all coefficients in memory; this bounds what a hostile header can make
// libjpeg allocate (it fails with "insufficient memory" instead).
constexpr long kMaxJpegMemory = 512L * 1024 * 1024;

struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
};

void jpegErrorExit(j_common_ptr cinfo) {
    auto* e = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, e->message);
    std::longjmp(e->jump, 1);
}

void jpegMessage(j_common_ptr cinfo, int level) {
    // libjpeg only warns when the data runs out (JWRN_JPEG_EOF) or a marker such as an early
    // end-of-image cuts a scan short (JWRN_HIT_MARKER), and pads the rest of the picture with grey;
    // we stop there with an error. Other warnings (stray bytes before a marker) leave the picture
    // whole.
    if (level >= 0) return;
    const int code = cinfo->err->msg_code;
    if (code != JWRN_JPEG_EOF && code != JWRN_HIT_MARKER) return;
    auto* e = reinterpret_cast<JpegError*>(cinfo->err);
    if (code == JWRN_JPEG_EOF)
        std::snprintf(e->message, sizeof e->message, "the file ends too early");
    else
        std::snprintf(e->message, sizeof e->message, "the data ends early at a marker inside a scan");
    std::longjmp(e->jump, 1);
}

// A progressive file that reaches its end-of-image marker before every coefficient had a scan
// would decode without a warning, blurred or grey.
bool progressiveScansComplete(const jpeg_decompress_struct& cinfo) {
    if (!cinfo.progressive_mode || !cinfo.coef_bits) return true;
    for (int c = 0; c < cinfo.num_components; ++c)
        for (int k = 0; k < DCTSIZE2; ++k)
            if (cinfo.coef_bits[c][k] < 0) return false;
    return true;
}

bool readHeader(jpeg_decompress_struct& cinfo, JpegError& err, const std::uint8_t* data, std::size_t size) {
    if (setjmp(err.jump)) return false;
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = kMaxJpegMemory;
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_RGBA;
    return true;
}

bool readPixels(jpeg_decompress_struct& cinfo, JpegError& err, Image& img) {
    if (setjmp(err.jump)) return false;
    jpeg_start_decompress(&cinfo);
    // Multi-scan files are read whole by jpeg_start_decompress.
    if (!progressiveScansComplete(cinfo)) {
        std::snprintf(err.message, sizeof err.message, "the file ends before its last scan");
        return false;
    }
    if (cinfo.output_width != static_cast<JDIMENSION>(img.width) ||
        cinfo.output_height != static_cast<JDIMENSION>(img.height) || cinfo.output_components != 4) {
        std::snprintf(err.message, sizeof err.message, "unexpected output layout");
        return false;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = img.row(static_cast<int>(cinfo.output_scanline));
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) {
            std::snprintf(err.message, sizeof err.message, "the file ends too early");
            return false;
        }
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}

} // namespace

Result<Image> decodeJpeg(std::span<const std::uint8_t> bytes, const DecodeOptions& options) {
    auto fail = [&](std::string_view what) { return detail::decodeError(options, "JPEG", what); };
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return fail("not a JPEG file");

    jpeg_decompress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo);
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegMessage;

    struct Guard {
        jpeg_decompress_struct& c;
        ~Guard() { jpeg_destroy_decompress(&c); }
    } guard{cinfo};

    if (!readHeader(cinfo, err, bytes.data(), bytes.size())) return fail(err.message);
    if (Status size = detail::checkImageSize(cinfo.image_width, cinfo.image_height,
                                             bytesPerPixel(PixelFormat::RGBA8), options);
        !size)
        return fail(size.error().message);
    Image img(static_cast<int>(cinfo.image_width), static_cast<int>(cinfo.image_height), PixelFormat::RGBA8);
    if (!readPixels(cinfo, err, img)) return fail(err.message);
    return img;
}

namespace {

bool writeJpeg(jpeg_compress_struct& cinfo, JpegError& err, const Image& image, int quality,
               unsigned char** out, unsigned long* outSize, std::uint8_t* scratch) {
    if (setjmp(err.jump)) return false;
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, out, outSize);
    cinfo.image_width = static_cast<JDIMENSION>(image.width);
    cinfo.image_height = static_cast<JDIMENSION>(image.height);
    const bool gray = image.format == PixelFormat::Gray8;
    cinfo.input_components = gray ? 1 : 3;
    cinfo.in_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        const std::uint8_t* src = image.row(static_cast<int>(cinfo.next_scanline));
        JSAMPROW row;
        if (image.format == PixelFormat::RGBA8) {
            for (int x = 0; x < image.width; ++x)
                std::memcpy(scratch + 3 * x, src + 4 * x, 3);
            row = scratch;
        } else {
            row = const_cast<JSAMPROW>(src);
        }
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    return true;
}

} // namespace

Result<std::vector<std::uint8_t>> encodeJpeg(const Image& image, int quality) {
    if (image.format == PixelFormat::R32F)
        return plat::fail("Cannot encode JPEG: float pictures are not supported");
    if (image.empty() || image.pixels.size() != image.rowBytes() * static_cast<std::size_t>(image.height))
        return plat::fail("Cannot encode JPEG: the picture is empty or its pixel buffer has the wrong size");
    if (quality < 1) quality = 1;
    if (quality > 100) quality = 100;
    jpeg_compress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo);
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegMessage;
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    std::vector<std::uint8_t> scratch(static_cast<std::size_t>(image.width) * 3);
    bool ok = writeJpeg(cinfo, err, image, quality, &out, &outSize, scratch.data());
    jpeg_destroy_compress(&cinfo);
    std::vector<std::uint8_t> bytes;
    if (ok && out) bytes.assign(out, out + outSize);
    std::free(out);
    if (!ok) return plat::fail(std::string("Cannot encode JPEG: ") + err.message);
    return bytes;
}

} // namespace plat
