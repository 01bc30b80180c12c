#pragma once
// Hands out the app's data folder, as it was when the service was created.
#include "engine/core/KaltoSingleton.h"

#include <string>
#include <string_view>

class VL_PersistantDataPathService : public KaltoSingleton<VL_PersistantDataPathService> {
public:
    static constexpr std::string_view kTypeName = "VL_PersistantDataPathService";

    VL_PersistantDataPathService();
    const std::string& getPersistantDataPath() const { return persistantDataPath; }

    std::string persistantDataPath;
};
