// The aerial imagery service's metadata answer (Bing::applyMetadata), which sets the imagery address.
#include "engine/providers/Bing.h"
#include "engine/tiles/GoogleTile.h"
#include "fuzz/FuzzSupport.h"
#include "platform/storage/DataFolder.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vfuzz::silenceLog();
    // The provider reads its hosts from the settings of the data folder: an empty one of our own.
    static char folder[] = "/tmp/vallora-fuzz-XXXXXX";
    if (!mkdtemp(folder)) return 0;
    plat::setDataFolder(folder);
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bing bing;
    const std::string before = bing.imagerySubServerUrl;
    const bool applied = bing.applyMetadata({reinterpret_cast<const char*>(data), size});
    if (!applied) {
        FUZZ_CHECK(bing.imagerySubServerUrl == before);
        return 0;
    }
    FUZZ_CHECK(!bing.imageryServerSubdomains.empty());
    (void)bing.getTileImageUrl(GoogleTile(1, 2, 3));
    return 0;
}
