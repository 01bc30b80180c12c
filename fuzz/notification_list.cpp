// The pending local notifications kept in the data folder (plat::parseScheduledNotifications).
#include "fuzz/FuzzSupport.h"
#include "platform/device/LocalNotifications.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto list = plat::parseScheduledNotifications({reinterpret_cast<const char*>(data), size}, "fuzz");
    if (!list) {
        FUZZ_CHECK(!list.error().message.empty());
        return 0;
    }
    FUZZ_CHECK(list->size() <= plat::kMaxPendingNotifications);
    for (const auto& s : *list)
        FUZZ_CHECK(!s.notification.identifier.empty());
    // What is written reads back the same.
    auto again = plat::parseScheduledNotifications(plat::encodeScheduledNotifications(*list));
    FUZZ_CHECK(again && again->size() == list->size());
    return 0;
}
