#pragma once
// The phone's photo gallery: a read permission and a picker that lets the user select one image. On
// this system the gallery is one image file named by a setting (tests set it); the permission is
// always granted. The picker answers at once with the file's bytes or an error. Main thread only.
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
};

} // namespace plat
