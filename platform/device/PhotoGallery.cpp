/*
 * One process-wide state, changed by the setters, decides the answers here. pickImage() loads the
 * chosen file and calls a non-empty callback exactly once, before it returns. It does not consult
 * the permission, which callers query or request separately.
 */
#include "platform/device/PhotoGallery.h"

#include "platform/device/DeferredAnswer.h"

#include <fstream>
#include <iterator>

namespace plat {
namespace {

struct GalleryState {
    std::string file;
    PhotoGallery::Permission permission = PhotoGallery::Permission::Granted;
    bool failureInjected = false;
};

GalleryState& state() {
    static GalleryState s;
    return s;
}

// A picked photo larger than this is refused rather than read whole into memory.
constexpr std::streamoff kMaxPickedBytes = 64ll * 1024 * 1024;

} // namespace

bool PhotoGallery::hasReadPermission() {
    return state().permission == Permission::Granted;
}

void PhotoGallery::requestReadPermission(PermissionDone done) {
    if (done) done(state().permission);
}

const char* PhotoGallery::permissionName(Permission p) {
    return p == Permission::Granted ? "Granted" : "Denied";
}

void PhotoGallery::pickImage(PickDone done) {
    if (!done) return;
    // Tested before the path, so a forced failure also wins when no file is set.
    if (device_detail::failureForced(state().failureInjected, kFailureVariable)) {
        done(fail("the photo gallery failed (forced failure)"));
        return;
    }
    const std::string path = state().file;
    if (path.empty()) {
        done(fail("no image was selected"));
        return;
    }
    // Opened at its end, so that tellg() gives the file's size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        done(fail("cannot read " + path));
        return;
    }
    const std::streamoff size = in.tellg();
    // tellg() gives -1 on failure, which ends here as well; exactly 64 MiB is still accepted.
    if (size < 0 || size > kMaxPickedBytes) {
        done(fail("image too large: " + path));
        return;
    }
    in.seekg(0);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // An empty file is a success with no bytes. If the file shrank since it was measured, the
    // short read puts the stream in a failed state, which the next test reports.
    if (size > 0) in.read(reinterpret_cast<char*>(bytes.data()), size);
    if (!in) {
        done(fail("cannot read " + path));
        return;
    }
    done(std::move(bytes));
}

void PhotoGallery::setPickedFile(std::string path) {
    state().file = std::move(path);
}

void PhotoGallery::setPermission(Permission p) {
    state().permission = p;
}

void PhotoGallery::setFailureInjected(bool fail) {
    state().failureInjected = fail;
}

} // namespace plat
