// Writes the sample offline area of the embedded default into a data folder:
//   vallora-sample-area --data-dir DIR [--world-image FILE] [--replace]
// Without --replace an existing sample area is left as it is.
#include "tools/sample-area/SampleArea.h"

#include "platform/storage/DataFolder.h"

#include <cstdio>
#include <string_view>

int main(int argc, char** argv) {
    std::filesystem::path dataDir;
    std::filesystem::path worldImage;
    bool replace = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--data-dir" && i + 1 < argc)
            dataDir = argv[++i];
        else if (a == "--world-image" && i + 1 < argc)
            worldImage = argv[++i];
        else if (a == "--replace")
            replace = true;
        else {
            std::fprintf(stderr, "usage: %s [--data-dir DIR] [--world-image FILE] [--replace]\n", argv[0]);
            return 2;
        }
    }
    if (dataDir.empty()) dataDir = plat::dataFolder();
    vallora::sample::AreaOptions options = vallora::sample::defaultOptions(dataDir);
    if (!worldImage.empty()) options.worldImage = worldImage;
    const auto r = vallora::sample::generateSampleArea(options, replace);
    if (!r.ok()) {
        std::fprintf(stderr, "vallora-sample-area: %s\n", r.error().message.c_str());
        return 1;
    }
    if (r->skipped)
        std::printf("Sample area already present: %s\n", vallora::sample::areaFolder(options).c_str());
    else
        std::printf("Sample area written: %s (%d imagery tiles, %d terrain tiles)\n",
                    vallora::sample::areaFolder(options).c_str(), r->imageryTiles, r->terrainTiles);
    return 0;
}
