/*
 * Fetches elevation grids for one tile or a block of tiles and saves each as a text file. For each
 * tile, start leads to download, which turns the tile's bounds into a request address and hands
 * over a callback; the callback parses the JSON, formats the samples as lines and writes the file.
 * Each answer stands alone: a failure is logged and ends that tile only. The callbacks share
 * nothing but the finished counter.
 */
#include "engine/terrain/DownloadBingElevationData.h"

#include "engine/net/VL_HTTPResponse.h"
#include "engine/net/VL_HttpRequestFactory.h"
#include "engine/tiles/TileUtils.h"
#include "platform/core/Handle.h"
#include "platform/core/Log.h"
#include "platform/net/HostSettings.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"
#include "platform/text/NumberText.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <system_error>

// The bounds go south, west, north, east. The 32 rows and columns are literals here and must agree
// with kGrid, because parseElevations refuses any other count.
std::string DownloadBingElevationData::elevationUrl(const TileBounds& b) {
    const plat::HostSettings& s = plat::HostSettings::shared();
    return s.baseUrl(plat::HostRole::AerialRest) +
           "/REST/v1/Elevation/Bounds?bounds=" + plat::doubleText(b.southLat) + "," +
           plat::doubleText(b.westLong) + "," + plat::doubleText(b.northLat) + "," +
           plat::doubleText(b.eastLong) +
           "&rows=32&cols=32&heights=sealevel&key=" + s.value(plat::SettingKey::AerialImageryKey);
}

plat::Result<std::vector<double>> DownloadBingElevationData::parseElevations(std::string_view json) {
    // With exceptions turned off, malformed text gives a discarded value, tested next, instead of
    // a throw.
    const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded()) return plat::fail("DownloadBingElevationData: the elevation answer is no JSON");
    // Stays null unless each level on the way has the expected type, so an odd answer ends in one
    // failure below. Only the first set and its first resource are read. The pointer leads into
    // doc and is valid only while doc lives.
    const nlohmann::json* values = nullptr;
    if (doc.is_object()) {
        auto sets = doc.find("resourceSets");
        if (sets != doc.end() && sets->is_array() && !sets->empty() && (*sets)[0].is_object()) {
            auto res = (*sets)[0].find("resources");
            if (res != (*sets)[0].end() && res->is_array() && !res->empty() && (*res)[0].is_object()) {
                auto e = (*res)[0].find("elevations");
                if (e != (*res)[0].end() && e->is_array()) values = &*e;
            }
        }
    }
    if (!values) return plat::fail("DownloadBingElevationData: the answer has no elevation list");
    constexpr std::size_t kCount = kGrid * kGrid;
    if (values->size() != kCount)
        return plat::fail("DownloadBingElevationData: the answer has " + std::to_string(values->size()) +
                          " elevations, not " + std::to_string(kCount));
    std::vector<double> out;
    out.reserve(kCount);
    for (const nlohmann::json& v : *values) {
        // A single null or text entry refuses the whole grid; skipping it would shift every later
        // sample to a wrong place.
        if (!v.is_number()) return plat::fail("DownloadBingElevationData: an elevation is not a number");
        out.push_back(v.get<double>());
    }
    return out;
}

std::string DownloadBingElevationData::xyzText(const TileBounds& b, const std::vector<double>& elevations) {
    std::string text;
    // 32 samples span 31 steps, so the last row and column lie on the far edges. With latitudes 0
    // to 62 the step is 2, and row 31 lands on 62.
    const double dLat = std::abs(b.northLat - b.southLat) / (kGrid - 1);
    const double dLon = std::abs(b.eastLong - b.westLong) / (kGrid - 1);
    for (int i = 0; i < kGrid; ++i)
        for (int j = 0; j < kGrid; ++j) {
            const auto k = static_cast<std::size_t>(j + kGrid * i);
            // A list that is too short ends the text at its last sample instead of reading past
            // the end.
            if (k >= elevations.size()) return text;
            text += plat::doubleText(b.southLat + i * dLat) + "," + plat::doubleText(b.westLong + j * dLon) +
                    "," + plat::doubleText(elevations[k]) + "\n";
        }
    return text;
}

std::filesystem::path DownloadBingElevationData::outputFile(const GoogleTile& t) {
    return plat::dataFolder() / kFolder /
           (std::to_string(t.x) + "_" + std::to_string(t.y) + "_" + std::to_string(t.z) + ".xyz");
}

void DownloadBingElevationData::start() {
    if (!downloadMultipleTiles) {
        download(targetTile);
        return;
    }
    // From tile (10, 20) with col 5 and row 5 this asks for x 10 to 14 and y 20 to 24, 25 requests
    // in all. A col or row of 0 sends none.
    for (int i = 0; i < col; ++i)
        for (int j = 0; j < row; ++j)
            download(GoogleTile(targetTile.x + i, targetTile.y + j, targetTile.z));
}

void DownloadBingElevationData::download(const GoogleTile& t) {
    const TileBounds b = TileUtils::getGoogleTileBounds(t);
    // The callback holds a handle instead of the bare pointer, so it can tell that the component
    // is gone and return before touching a member.
    plat::Handle<DownloadBingElevationData> self(this);
    VL_HttpRequestFactory::sendGetRequest(
        elevationUrl(b), [self, t, b](const VL_HTTPRequestUtils::VL_HTTPResponse& r) {
            if (!self) return;
            // Counted before the outcome is known, so the early returns below are included.
            ++self->finished;
            if (!r.IsSuccess()) {
                plat::logErrorF("DownloadBingElevationData: no elevation grid for tile {} (status {})",
                                t.ToString(), r.StatusCode());
                return;
            }
            plat::Result<std::vector<double>> values = parseElevations(r.DataAsText());
            if (!values) {
                plat::logError(values.error().message + " (tile " + t.ToString() + ")");
                return;
            }
            const std::filesystem::path file = outputFile(t);
            std::error_code ec;
            // The error code overload keeps a file system failure from throwing. Its value is not
            // read: the result of the write below decides.
            std::filesystem::create_directories(file.parent_path(), ec);
            if (plat::Status w = plat::writeFileAtomic(file, xyzText(b, *values)); !w) {
                plat::logError(w.error().message);
                return;
            }
            plat::logInfo(file.string());
            plat::logInfo("done");
        });
}
