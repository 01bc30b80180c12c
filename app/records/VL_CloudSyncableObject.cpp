#include "app/records/VL_CloudSyncableObject.h"

#include "app/VL_GUIDGenerator.h"
#include "platform/core/World.h"

VL_CloudSyncableObject::VL_CloudSyncableObject() {
    // The generator is a scene component: only the main thread may look at it.
    if (!plat::isMainThread()) return;
    if (const VL_GUIDGenerator* generator = VL_GUIDGenerator::Instance()) {
        GUID = generator->generateGUID();
        CreatedOnServer = false;
        ModificationDate = plat::DateTime::now();
    }
}
