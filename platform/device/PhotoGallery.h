#pragma once
// The phone's photo gallery: a read permission and a picker that lets the user select one image. On
// this system the gallery is one image file named by a setting (tests set it); the permission is
// granted unless a test says otherwise. The picker answers at once with the file's bytes or an error.
// Picker failures can be forced: setFailureInjected (tests) or VALLORA_FAIL_GALLERY=1 (program
// runs). Main thread only.
#include "platform/core/Result.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat {

class PhotoGallery {
public:
    enum class Permission { Granted, Denied };
    using PermissionDone = std::function<void(Permission)>;
    // The picked file's bytes, or an error message.
    using PickDone = std::function<void(Result<std::vector<std::uint8_t>>)>;

    static bool hasReadPermission();
    static void requestReadPermission(PermissionDone done);
    static const char* permissionName(Permission p);
    static void pickImage(PickDone done);

    // The file the picker hands out ("" for none: the picker reports an error).
    static void setPickedFile(std::string path);
    static void setPermission(Permission p);
    // Tests: every pick fails while set (the environment variable counts as well).
    static void setFailureInjected(bool fail);
    static constexpr const char* kFailureVariable = "VALLORA_FAIL_GALLERY";
};

} // namespace plat
