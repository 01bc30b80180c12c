#pragma once
// Imagery of the map-tile service's classic map ids.
#include "engine/providers/ImageryProvider.h"

enum class MapBoxMapIDs {
    streets = 0,
    light = 1,
    dark = 2,
    satellite = 3,
    streets_satellite = 4,
    wheatpaste = 5,
    streets_basic = 6,
    outdoors = 7,
    run_bike_hike = 8,
    high_contrast = 9,
};

class MapBoxImageryProvider : public ImageryProvider {
public:
    MapBoxImageryProvider();

    std::string serverUrl;
    std::string imageExtension = "jpg";
    std::string access_token; // setting; sent over https only
    MapBoxMapIDs mapid = MapBoxMapIDs::streets;
    std::string mapidString; // from mapid when the provider starts

    std::string getTileDataUrl(const GoogleTile& tile) override;
    plat::Result<std::string> getLeafletStyleUrl() override;

    // "mapbox.streets" for streets and for any value outside the list.
    static std::string mapIdText(MapBoxMapIDs id);

protected:
    void start() override;

private:
    std::string token() const;
};
