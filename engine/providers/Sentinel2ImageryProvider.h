#pragma once
// Dated satellite mosaics: above zoom 11 a mosaic of the chosen weeks, keyed by the zoom-4 ancestor;
// at zoom 11 and below the orthophoto tiles of the map proxy.
#include "engine/providers/ImageryProvider.h"

namespace plat {
class DateTime;
}

class Sentinel2ImageryProvider : public ImageryProvider {
public:
    Sentinel2ImageryProvider();

    std::string serverUrl;
    std::string parameters = "@1x?&pixel_selection=first&url=";
    std::string start_date = "2024-10-28"; // "yyyy-MM-dd"
    std::string end_date = "2024-11-04";

    std::string getTileDataUrl(const GoogleTile& tile) override;
    // The empty text: the mosaics cannot be downloaded by template.
    plat::Result<std::string> getLeafletStyleUrl() override;

    // end_date = the Monday of the week of `localNow`, start_date = 28 days before it.
    void setDatesForWeekOf(const plat::DateTime& localNow);

protected:
    void start() override;
};
