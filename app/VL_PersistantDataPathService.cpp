#include "app/VL_PersistantDataPathService.h"

#include "platform/storage/DataFolder.h"

VL_PersistantDataPathService::VL_PersistantDataPathService()
    : persistantDataPath(plat::dataFolder().string()) {}
