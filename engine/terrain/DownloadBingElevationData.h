#pragma once
// A developer tool: at start it fetches the aerial-imagery service's 32 x 32 elevation grid of a tile
// (or of col x row tiles from it towards higher x and y) and writes each as "x_y_z.xyz", one
// "latitude,longitude,elevation" line per sample, into the data folder's "BingDownload" folder.
// The service's host (HostRole::AerialRest) and key (SettingKey::AerialImageryKey) are settings;
// the key is never logged. Main thread only.
#include "engine/tiles/GoogleTile.h"
#include "platform/core/Component.h"
#include "platform/core/Result.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct TileBounds;

class DownloadBingElevationData : public plat::Component {
public:
    static constexpr int kGrid = 32;
    static constexpr const char* kFolder = "BingDownload";

    GoogleTile targetTile{0, 0, 0};
    bool downloadMultipleTiles = false;
    int col = 5;
    int row = 5;
    int finished = 0; // answers handled (written or failed)

    // The request address for one tile (key included: never log it).
    static std::string elevationUrl(const TileBounds& b);
    // The 1024 samples of an answer ("resourceSets"[0]."resources"[0]."elevations").
    static plat::Result<std::vector<double>> parseElevations(std::string_view json);
    // The file text: sample j + 32 i at latitude south + i |north - south| / 31 and longitude
    // west + j |east - west| / 31.
    static std::string xyzText(const TileBounds& b, const std::vector<double>& elevations);
    static std::filesystem::path outputFile(const GoogleTile& t);

protected:
    void start() override;

private:
    void download(const GoogleTile& t);
};
