/*
 * Builds addresses from two sources split by zoom: close tiles come from a mosaic service that is
 * given the address of a dated mosaic description, the others straight from the map proxy. The
 * dates are set when the component starts and are read on each tile request, so a later change
 * affects only addresses built afterwards.
 */
#include "engine/providers/Sentinel2ImageryProvider.h"

#include "engine/providers/ProviderUrl.h"
#include "engine/tiles/GoogleTile.h"
#include "platform/net/HostSettings.h"
#include "platform/text/DateTime.h"

Sentinel2ImageryProvider::Sentinel2ImageryProvider()
    : serverUrl(plat::HostSettings::shared().baseUrl(plat::HostRole::SatelliteMosaic) +
                "/mosaicjson/tiles/WebMercatorQuad/") {}

void Sentinel2ImageryProvider::start() {
    setDatesForWeekOf(plat::DateTime::now());
}

void Sentinel2ImageryProvider::setDatesForWeekOf(const plat::DateTime& localNow) {
    int d = localNow.dayOfWeek(); // 0 = Sunday
    // Days back to Monday: Wednesday (3) gives 2, Monday gives 0, and Sunday (0) gives 6, as it
    // closes the week rather than opening it.
    int back = d == 0 ? 6 : d - 1;
    plat::DateTime monday = localNow.date().addDays(-back);
    end_date = monday.format("yyyy-MM-dd");
    start_date = monday.addDays(-28).format("yyyy-MM-dd");
}

std::string Sentinel2ImageryProvider::getTileDataUrl(const GoogleTile& t) {
    const std::string proxy = plat::HostSettings::shared().baseUrl(plat::HostRole::MapProxy);
    if (t.z > 11) {
        // Each zoom level halves the tile, so dropping z - 4 bits gives the zoom-4 ancestor: at
        // zoom 12 the shift is 8 and column 2100 becomes 8.
        const int shift = t.z - 4;
        const std::int64_t px = static_cast<std::int64_t>(t.x) >> shift;
        const std::int64_t py = static_cast<std::int64_t>(t.y) >> shift;
        std::string mosaic = proxy + "/terrainserver/sentinelmosaic/" + ProviderUrl::num(px) + "_" +
                             ProviderUrl::num(py) + "_100_" + start_date + "_" + end_date + ".json";
        return serverUrl + ProviderUrl::num(t.z) + "/" + ProviderUrl::num(t.x) + "/" + ProviderUrl::num(t.y) +
               parameters + mosaic;
    }
    return proxy + "/terrainserver/tiles/ORTHOIMAGERY.ORTHOPHOTOS/no-overlay/" + ProviderUrl::num(t.z) + "/" +
           ProviderUrl::num(t.x) + "/" + ProviderUrl::num(t.y) + ".jpg";
}

plat::Result<std::string> Sentinel2ImageryProvider::getLeafletStyleUrl() {
    return std::string();
}
