#pragma once
// Identifiers of new records: device id + user id + a random version-4 UUID (36 lower-case
// characters), joined without separators. The user id is the stored preference "id" as it was when
// the generator was created. Main thread only.
#include "platform/core/Component.h"

#include <functional>
#include <string>

class VL_GUIDGenerator : public plat::Component {
public:
    // The generator of the loaded scene; null when there is none.
    static VL_GUIDGenerator* Instance();

    std::string generateGUID() const;

    // A random version-4 UUID, "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx" (y is 8, 9, a or b).
    static std::string newUuidV4();

    // Where the device identifier comes from (the platform's by default); tests replace it. An empty
    // function restores the default.
    static void setDeviceIdentifierSource(std::function<std::string()> source);

    std::string userID;
    std::string deviceUID; // empty when the platform answers "n/a"

protected:
    void awake() override;
    void onDestroy() override;
};
