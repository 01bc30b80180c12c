// Links handed to the app (VL_DeepLinkHandlerService::ParseAndExecute, handleUrl and its helpers):
// any text routes without failing, in a world of its own, never writes a protected preference, and
// its log form hides codes whatever it is given.
#include "engine/ui/KaltoMessageBox.h"
#include "fuzz/FuzzSupport.h"
#include "platform/core/World.h"
#include "platform/net/HostSettings.h"
#include "platform/storage/Preferences.h"
#include "services/VL_DeepLinkHandlerService.h"

#include <string>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vfuzz::silenceLog();
    // Links that reach the network go nowhere: the main host is a closed loopback port.
    (void)plat::HostSettings::shared().setHost(plat::HostRole::Main, "http://127.0.0.1:9");
    KaltoMessageBox::registerTemplates();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string url(reinterpret_cast<const char*>(data), size);
    const std::string logged = VL_DeepLinkHandlerService::loggableLink(url);
    FUZZ_CHECK(VL_DeepLinkHandlerService::loggableLink(logged) == logged);
    (void)VL_DeepLinkHandlerService::lastSegment(url);
    (void)VL_DeepLinkHandlerService::queryValue(url, "cameraview");

    plat::Preferences::resetForTests();
    {
        plat::World world;
        VL_DeepLinkHandlerService::Instance()->ParseAndExecute({url});
        world.step(0.f); // the next-frame rules
        world.step(0.f);
    }
    FUZZ_CHECK(plat::Preferences::getInt("FirstUse", 1) == 0);
    for (std::string_view key : VL_DeepLinkHandlerService::kProtectedKeys)
        FUZZ_CHECK(!plat::Preferences::hasKey(key));
    return 0;
}
