/*
 * Checks the exact URL text that each tile provider builds, without fetching anything. A fixture
 * installs known hosts and keys, then providers are created in a test scene, given their fields
 * and, where their start logic matters, stepped once before they are asked for a URL. One large
 * table covers tile addresses and templates; the smaller tests cover layer choice, keys over http,
 * default settings, satellite dates, the JSON description of a source and the aerial metadata
 * parser. Since settings are shared by the whole process, tests that change them rely on the
 * fixture to restore them.
 */
#include "engine/providers/Bing.h"
#include "engine/providers/BingElevationOnlyProvider.h"
#include "engine/providers/GeoTiffElevationProvider.h"
#include "engine/providers/GeoTiffSqliteProvider.h"
#include "engine/providers/IGNESImageryProvider.h"
#include "engine/providers/IGNImageryProvider.h"
#include "engine/providers/MapBoxCustomStyleProvider.h"
#include "engine/providers/MapBoxImageryProvider.h"
#include "engine/providers/MapBoxImageryProviderV2.h"
#include "engine/providers/MultiDataProvider.h"
#include "engine/providers/OSMImageryProvider.h"
#include "engine/providers/Sentinel2ImageryProvider.h"
#include "engine/providers/TMSGeoTiffElevationProvider.h"
#include "engine/providers/USGSImageryProvider.h"
#include "engine/tiles/GoogleTile.h"
#include "platform/text/DateTime.h"
#include "tests/engine/providers/ProviderFixture.h"
#include "tests/support/SceneHarness.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The settings are declared before the scene, so the test hosts are in place before any provider
// exists and are restored after the scene is gone.
struct ProviderUrls : ::testing::Test {
    vtest::ProviderSettings settings;
    vtest::SceneHarness h;

    // Puts each provider on an object of its own. The scene owns the result, so tests keep plain
    // pointers and never delete them. Start logic has not run yet when this returns; it needs a
    // step.
    template <typename T>
    T* make() {
        return plat::SceneObject::create("Provider")->addComponent<T>();
    }
};

// The three numbers differ, so swapped coordinates show up in the URL. Row 5 counted from the
// south is 2^4 - 1 - 5 = 10, and the quadkey takes one bit of x plus twice one bit of y per digit:
// x 0011 and y 0101 give 0213.
const GoogleTile kTile(3, 5, 4); // x 3, y 5, zoom 4

// The URL is a function, so it is built when the table is walked and not when the table is filled.
// The name is printed on a mismatch to tell which row failed.
struct UrlCase {
    const char* name;
    std::function<std::string()> url;
    std::string expected;
};

TEST_F(ProviderUrls, EveryProviderBuildsItsTileAndTemplateUrlsByteForByte) {
    auto* geo = make<GeoTiffElevationProvider>();
    geo->serverUrl = "https://terrain.test/tiles";
    auto* geoBare = make<GeoTiffElevationProvider>();
    // A one-letter base makes it plain which part of the URL the provider adds itself.
    geoBare->serverUrl = "S";
    geoBare->removeFileExtension = true;
    auto* tms = make<TMSGeoTiffElevationProvider>();
    tms->serverUrl = "S";
    auto* bingElev = make<BingElevationOnlyProvider>();
    auto* bing = make<Bing>();
    auto* sqlite = make<GeoTiffSqliteProvider>();
    auto* osm = make<OSMImageryProvider>();
    auto* mapbox = make<MapBoxImageryProvider>();
    mapbox->mapid = MapBoxMapIDs::satellite;
    // Left on its default base, which already ends in a slash. The provider adds another, so the
    // expected address contains "v4//4".
    auto* custom = make<MapBoxCustomStyleProvider>();
    auto* customStyle = make<MapBoxCustomStyleProvider>();
    customStyle->serverUrl = "https://maptiles.test/styles/v1/acct/abc/tiles";
    auto* v2 = make<MapBoxImageryProviderV2>();
    auto* ign = make<IGNImageryProvider>();
    auto* ignSat = make<IGNImageryProvider>();
    ignSat->mapStyle = IGNMapStyle::sat;
    auto* ignes = make<IGNESImageryProvider>();
    auto* ignesSat = make<IGNESImageryProvider>();
    ignesSat->ignLayer = IGNESLayers::sat;
    auto* sentinel = make<Sentinel2ImageryProvider>();
    auto* multi = make<MultiDataProvider>();
    // The combined provider builds no address of its own here: its image and elevation rows expect
    // the same text as the two providers it is given.
    multi->imageryProvider = osm;
    multi->elevationProvider = geo;
    h.step(); // providers start: map ids, IGN layers, satellite dates
    // Starting the provider filled in dates taken from the clock. They are overwritten after the
    // step, since values set earlier would be replaced and the expected URL would change from week
    // to week.
    sentinel->start_date = "2024-10-28";
    sentinel->end_date = "2024-11-04";
    // The USGS base is chosen at creation from the scene's style.
    plat::SceneObject* usgsObj = plat::SceneObject::create("USGS");
    USGSImageryProvider* usgs[3] = {};
    {
        // Holds back the awake calls until this scope closes, so each component has its style by
        // the time it picks its base address. Without the batch all three would choose from the
        // default style.
        plat::World::AwakeBatch batch(h.world());
        for (int s = 0; s < 3; ++s) {
            usgs[s] = usgsObj->addComponent<USGSImageryProvider>();
            usgs[s]->mapStyle = USGSMapStyle(s);
            usgs[s]->fileExtension = s == 0 ? "png" : "jpg";
        }
    }

    // Shared start of the French addresses. The key sits in the path, and the rows add level,
    // column, row and layer.
    const std::string ignQuery =
        "https://wmts-fr.test/frkey/geoportail/wmts?service=WMTS&request=GetTile&version=1.0.0"
        "&tilematrixset=PM";
    // Ends at "TileMatrix=" so that each row can append either a zoom number or the {Z} mark.
    const std::string esQuery =
        "&style=default&tilematrixset=GoogleMapsCompatible&Service=WMTS&Request=GetTile"
        "&Version=1.0.0&Format=image%2Fjpeg&TileMatrix=";
    const std::string usgsHost = "https://basemap-us.test/arcgis/rest/services/";
    // South, west, north, east in degrees. With 16 columns at zoom 4, column 3 starts at 3/16 *
    // 360 - 180 = -112.5 and ends at 4/16 * 360 - 180 = -90. The latitudes are the Mercator edges
    // of row 5, compared to the last printed digit.
    const std::string bingBounds = "Bounds?bounds=40.979898069620134,-112.5,55.77657301866768,-90";
    // The same place on both sides of the switch: halving 2100 and 1460 gives 1050 and 730. Zoom
    // 12 uses the dated mosaic, while zoom 11 falls back to the proxy's orthophoto tiles.
    GoogleTile z12(2100, 1460, 12), z11(1050, 730, 11);

    // The lambdas capture the local pointers and tiles by reference, so the table must not outlive
    // this function. Templates keep {Z}, {X} and {Y} in the order the tile address uses, which for
    // the US services puts the row before the column.
    const std::vector<UrlCase> cases = {
        {"GeoTiff tile", [&] { return geo->getTileDataUrl(kTile); }, "https://terrain.test/tiles/4/3/5.tif"},
        {"GeoTiff template", [&] { return geo->getLeafletStyleUrl().value(); },
         "https://terrain.test/tiles/{Z}/{X}/{Y}.tif"},
        {"GeoTiff without extension", [&] { return geoBare->getTileDataUrl(kTile); }, "S/4/3/5"},
        {"TMS GeoTiff tile (row from the south)", [&] { return tms->getTileDataUrl(kTile); }, "S/4/3/10.tif"},
        {"Aerial elevation", [&] { return bingElev->getTileDataUrl(kTile); },
         "https://aerial-rest.test/REST/v1/Elevation/" + bingBounds +
             "&rows=11&cols=11&heights=sealevel&key=AERIALKEY"},
        {"Aerial provider elevation", [&] { return bing->getTileElevationUrl(kTile); },
         "https://aerial-rest.test/REST/v1/Elevation/" + bingBounds +
             "&rows=11&cols=11&heights=sealevel&key=AERIALKEY"},
        {"Aerial provider image (quadkey)", [&] { return bing->getTileImageUrl(kTile); },
         "http://aerial-tiles.test/tiles/a0213.jpeg?g=3986"},
        {"Aerial metadata", [&] { return bing->metadataUrl(); },
         "https://aerial-rest.test/REST/v1/Imagery/Metadata/Aerial?key=AERIALKEY"},
        {"Sqlite", [&] { return sqlite->getTileDataUrl(kTile); }, "sqlite"},
        {"Cycle map tile", [&] { return osm->getTileDataUrl(kTile); }, "http://cycle.test/cycle/4/3/5.png"},
        {"Cycle map template", [&] { return osm->getLeafletStyleUrl().value(); },
         "http://cycle.test/cycle/{Z}/{X}/{Y}.png"},
        {"Map ids tile", [&] { return mapbox->getTileDataUrl(kTile); },
         "https://maptiles.test/v4/mapbox.satellite/4/3/5.jpg?access_token=TOKEN1"},
        {"Map ids template", [&] { return mapbox->getLeafletStyleUrl().value(); },
         "https://maptiles.test/v4/mapbox.satellite/{Z}/{X}/{Y}.jpg?access_token=TOKEN1"},
        {"Custom style, default base", [&] { return custom->getTileDataUrl(kTile); },
         "https://maptiles.test/v4//4/3/5?access_token=TOKEN1"},
        {"Custom style tile", [&] { return customStyle->getTileDataUrl(kTile); },
         "https://maptiles.test/styles/v1/acct/abc/tiles/4/3/5?access_token=TOKEN1"},
        {"Custom style template", [&] { return customStyle->getLeafletStyleUrl().value(); },
         "https://maptiles.test/styles/v1/acct/abc/tiles/{Z}/{X}/{Y}?access_token=TOKEN1"},
        {"Style tiles", [&] { return v2->getTileDataUrl(kTile); },
         "https://maptiles.test:443/styles/v1/acct/style25/tiles/256/4/3/5?events=true&access_token=TOKEN2"},
        {"Style template", [&] { return v2->getLeafletStyleUrl().value(); },
         "https://maptiles.test:443/styles/v1/acct/style25/tiles/256/{Z}/{X}/"
         "{Y}?events=true&access_token=TOKEN2"},
        {"French WMTS tile", [&] { return ign->getTileDataUrl(kTile); },
         ignQuery + "&tilematrix=4&tilecol=3&tilerow=5&layer=GEOGRAPHICALGRIDSYSTEMS.MAPS&format=image/"
                    "jpeg&style=normal"},
        {"French WMTS template", [&] { return ign->getLeafletStyleUrl().value(); },
         ignQuery + "&tilematrix={Z}&tilecol={X}&tilerow={Y}&layer=GEOGRAPHICALGRIDSYSTEMS.MAPS"
                    "&format=image/jpeg&style=normal"},
        {"French WMTS orthophotos", [&] { return ignSat->getTileDataUrl(kTile); },
         ignQuery + "&tilematrix=4&tilecol=3&tilerow=5&layer=ORTHOIMAGERY.ORTHOPHOTOS&format=image/"
                    "jpeg&style=normal"},
        {"Spanish WMTS tile", [&] { return ignes->getTileDataUrl(kTile); },
         "http://wmts-es.test/wmts/mapa-raster?layer=MTN" + esQuery + "4&TileCol=3&TileRow=5"},
        {"Spanish WMTS template", [&] { return ignes->getLeafletStyleUrl().value(); },
         "http://wmts-es.test/wmts/mapa-raster?layer=MTN" + esQuery + "{Z}&TileCol={X}&TileRow={Y}"},
        {"Spanish WMTS orthophotos", [&] { return ignesSat->getTileDataUrl(kTile); },
         "http://wmts-es.test/wmts/pnoa-ma?layer=OI.OrthoimageCoverage" + esQuery + "4&TileCol=3&TileRow=5"},
        {"Spanish WMTS orthophotos template", [&] { return ignesSat->getLeafletStyleUrl().value(); },
         "http://wmts-es.test/wmts/pnoa-ma?layer=OI.OrthoimageCoverage" + esQuery +
             "{Z}&TileCol={X}&TileRow={Y}"},
        {"US topo (row before column)", [&] { return usgs[0]->getTileDataUrl(kTile); },
         usgsHost + "USGSTopo/MapServer/WMTS/tile/1.0.0/USGSTopo/default/GoogleMapsCompatible/4/5/3.png"},
        {"US topo template", [&] { return usgs[0]->getLeafletStyleUrl().value(); },
         usgsHost +
             "USGSTopo/MapServer/WMTS/tile/1.0.0/USGSTopo/default/GoogleMapsCompatible/{Z}/{Y}/{X}.png"},
        {"US imagery topo", [&] { return usgs[1]->getTileDataUrl(kTile); },
         usgsHost + "USGSImageryTopo/MapServer/WMTS/tile/1.0.0/USGSImageryTopo/default/GoogleMapsCompatible/"
                    "4/5/3.jpg"},
        {"US imagery", [&] { return usgs[2]->getTileDataUrl(kTile); },
         usgsHost + "USGSImageryOnly/MapServer/WMTS/tile/1.0.0/USGSImageryOnly/default/GoogleMapsCompatible/"
                    "4/5/3.jpg"},
        {"Satellite mosaic above zoom 11", [&] { return sentinel->getTileDataUrl(z12); },
         "https://mosaic.test/mosaicjson/tiles/WebMercatorQuad/12/2100/1460@1x?&pixel_selection=first"
         "&url=https://proxy.test/terrainserver/sentinelmosaic/8_5_100_2024-10-28_2024-11-04.json"},
        {"Satellite mosaic at zoom 11", [&] { return sentinel->getTileDataUrl(z11); },
         "https://proxy.test/terrainserver/tiles/ORTHOIMAGERY.ORTHOPHOTOS/no-overlay/11/1050/730.jpg"},
        {"Snow mask", [&] { return TileProvider::snowMaskUrl(kTile); },
         "https://tiles.test/styles/SnowMaskV3/4/3/5.png"},
        {"Multi-provider image", [&] { return multi->getTileImageUrl(kTile); },
         "http://cycle.test/cycle/4/3/5.png"},
        {"Multi-provider elevation", [&] { return multi->getTileElevationUrl(kTile); },
         "https://terrain.test/tiles/4/3/5.tif"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.url(), c.expected) << c.name;

    // The mosaic answers success with an empty template, unlike the sources in the next test,
    // which answer an error. A caller that checks only for an error will therefore get an empty
    // string.
    auto sentinelTemplate = sentinel->getLeafletStyleUrl();
    EXPECT_TRUE(sentinelTemplate.ok());
    EXPECT_EQ(*sentinelTemplate, "");
}

TEST_F(ProviderUrls, SourcesWithoutATemplateAnswerAnErrorValue) {
    // Held through the base type, so the virtual calls are what is tested. No step is needed,
    // because the answer does not depend on the start logic.
    TileDataProvider* none[] = {make<TMSGeoTiffElevationProvider>(), make<BingElevationOnlyProvider>(),
                                make<GeoTiffSqliteProvider>()};
    for (TileDataProvider* p : none) {
        auto t = p->getLeafletStyleUrl();
        EXPECT_FALSE(t.ok());
        EXPECT_NE(t.error().message.find("no URL template"), std::string::npos) << t.error().message;
        auto json = p->toJsonString();
        EXPECT_FALSE(json.ok()); // a download order cannot describe the source
        // The description passes on the template's own error unchanged, so a caller sees the
        // original reason.
        EXPECT_EQ(json.error(), t.error());
    }
}

TEST_F(ProviderUrls, LayersChosenByZoomStyleAndMapId) {
    auto* scan = make<IGNImageryProvider>();
    scan->mapStyle = IGNMapStyle::ignConstantScale;
    auto* other = make<MapBoxImageryProvider>();
    // A value outside the enum, as a scene could hold. It falls back to the streets map when the
    // provider starts.
    other->mapid = MapBoxMapIDs(42);
    auto* usgsUnknown = make<USGSImageryProvider>();
    h.step();
    EXPECT_EQ(scan->ressourceName, "GEOGRAPHICALGRIDSYSTEMS.MAPS.SCAN25TOUR");
    // Cuts out the text between "&layer=" (7 characters) and "&format". Both marks must be
    // present, in that order and with nothing but the layer between them, as in the French
    // addresses.
    auto layerOf = [](const std::string& url) {
        return url.substr(url.find("&layer=") + 7, url.find("&format") - url.find("&layer=") - 7);
    };
    // Zoom 9 still gets the general map, and zoom 10 is the first level here with the
    // constant-scale layer. Tile 530, 360 is a child of 265, 180, so only the zoom differs and not
    // the place.
    EXPECT_EQ(layerOf(scan->getTileDataUrl(GoogleTile(265, 180, 9))), "GEOGRAPHICALGRIDSYSTEMS.MAPS");
    EXPECT_EQ(layerOf(scan->getTileDataUrl(GoogleTile(530, 360, 10))),
              "GEOGRAPHICALGRIDSYSTEMS.MAPS.SCAN25TOUR");
    // A template has no zoom to choose by, so it names the constant-scale layer for every level.
    EXPECT_NE(scan->getLeafletStyleUrl().value().find("&layer=GEOGRAPHICALGRIDSYSTEMS.MAPS.SCAN25TOUR&"),
              std::string::npos);

    EXPECT_EQ(other->mapidString, "mapbox.streets");
    // Underscores in the enum names do not map to one character: streets_satellite becomes
    // "streets-satellite", so each text is listed in full.
    const std::pair<MapBoxMapIDs, const char*> ids[] = {
        {MapBoxMapIDs::streets, "mapbox.streets"},
        {MapBoxMapIDs::light, "mapbox.light"},
        {MapBoxMapIDs::dark, "mapbox.dark"},
        {MapBoxMapIDs::satellite, "mapbox.satellite"},
        {MapBoxMapIDs::streets_satellite, "mapbox.streets-satellite"},
        {MapBoxMapIDs::wheatpaste, "mapbox.wheatpaste"},
        {MapBoxMapIDs::streets_basic, "mapbox.streets-basic"},
        {MapBoxMapIDs::outdoors, "mapbox.outdoors"},
        {MapBoxMapIDs::run_bike_hike, "mapbox.run-bike-hike"},
        {MapBoxMapIDs::high_contrast, "mapbox.high-contrast"}};
    for (auto [id, text] : ids)
        EXPECT_EQ(MapBoxImageryProvider::mapIdText(id), text);

    usgsUnknown->mapStyle = USGSMapStyle(7);
    // An unknown style yields an empty base instead of falling back to another map.
    EXPECT_EQ(USGSImageryProvider::baseUrlFor(USGSMapStyle(7)), "");
}

TEST_F(ProviderUrls, KeysAndTokensAreSentOverHttpsOnly) {
    // Created before the providers so that lines logged during their start are captured as well.
    vtest::LogCapture log;
    auto* mapbox = make<MapBoxImageryProvider>();
    // The host names match the fixture's, and only the scheme is changed to http. That alone must
    // be enough to hold back the token.
    mapbox->serverUrl = "http://maptiles.test/v4/";
    auto* bing = make<BingElevationOnlyProvider>();
    bing->elevationServerUrl = "http://aerial-rest.test/REST/v1/Elevation/";
    h.step();
    EXPECT_EQ(mapbox->getTileDataUrl(kTile),
              "http://maptiles.test/v4/mapbox.streets/4/3/5.jpg?access_token=");
    // The parameter stays in the address with an empty value, so the URL keeps its shape and the
    // key is simply absent.
    std::string url = bing->getTileDataUrl(kTile);
    EXPECT_TRUE(url.ends_with("&key=")) << url;
    // The warning about the withheld key must not print the key itself.
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(line.find("TOKEN1"), std::string::npos) << line;
        EXPECT_EQ(line.find("AERIALKEY"), std::string::npos) << line;
    }
    EXPECT_TRUE(log.contains("only sent over https"));

    // Keyless hosts keep plain http.
    EXPECT_TRUE(make<OSMImageryProvider>()->getTileDataUrl(kTile).starts_with("http://cycle.test/"));
}

TEST_F(ProviderUrls, KeysDefaultToTheShippedValues) {
    // Built-in keys are settings whose defaults are the values the app ships with.
    const plat::HostSettings defaults;
    // Reads a freshly built settings object, since the shared one holds the fixture's test keys at
    // this point.
    for (auto key : {plat::SettingKey::AerialImageryKey, plat::SettingKey::MapTileToken,
                     plat::SettingKey::MapTileStyleToken, plat::SettingKey::FrenchWmtsKey}) {
        EXPECT_FALSE(defaults.value(key).empty()) << plat::HostSettings::name(key);
        EXPECT_EQ(defaults.value(key), plat::HostSettings::defaultValue(key));
    }
    EXPECT_EQ(defaults.value(plat::SettingKey::FrenchWmtsKey), "vendemar");
}

TEST_F(ProviderUrls, TheDefaultHostsOfTheSettingsAreUsed) {
    // Drops the fixture's test values for this test; its destructor still restores the settings
    // saved at the start. The expected addresses are built from the default hosts, so they follow
    // a change of those defaults.
    plat::HostSettings::shared() = plat::HostSettings();
    const std::string cycle = plat::HostSettings::defaultHost(plat::HostRole::CycleMapTiles).baseUrl();
    EXPECT_EQ(make<OSMImageryProvider>()->getTileDataUrl(kTile), cycle + "/cycle/4/3/5.png");
    EXPECT_EQ(TileProvider::snowMaskUrl(kTile),
              plat::HostSettings::defaultHost(plat::HostRole::ImageryTiles).baseUrl() +
                  "/styles/SnowMaskV3/4/3/5.png");
}

// In the table above the host names no port and the address gets ":443". Here the port that was
// set, 8443 or 8080, must be kept as it is.
TEST_F(ProviderUrls, StyleTilesKeepAPortThatTheHostSettingNames) {
    plat::HostSettings::shared().setHost(plat::HostRole::MapTileService, "https://127.0.0.1:8443");
    auto* v2 = make<MapBoxImageryProviderV2>();
    EXPECT_EQ(
        v2->getTileDataUrl(kTile),
        "https://127.0.0.1:8443/styles/v1/acct/style25/tiles/256/4/3/5?events=true&access_token=TOKEN2");
    // Changed after the provider was made. The same object must give the new address, so the host
    // is read for each URL and not stored at creation. Going to http also empties the token.
    plat::HostSettings::shared().setHost(plat::HostRole::MapTileService, "http://127.0.0.1:8080");
    EXPECT_EQ(v2->getTileDataUrl(kTile),
              "http://127.0.0.1:8080/styles/v1/acct/style25/tiles/256/4/3/5?events=true"
              "&access_token=");
}

TEST_F(ProviderUrls, SatelliteDatesFollowTheLocalWeek) {
    auto* s = make<Sentinel2ImageryProvider>();
    // The end date comes before the start date here, so the rows read in that order.
    struct Week {
        plat::DateTime day;
        const char* end;
        const char* start;
    };
    // The end is the Monday on or before the day and the start is 28 days earlier. Sunday closes a
    // week, so 10 November goes back six days to the 4th, while Monday the 4th stays put. From 4
    // March 2024, 28 days back crosses 29 February and lands on 5 February.
    const Week weeks[] = {
        {plat::DateTime(2024, 11, 10, 12, 0, 0, 0, plat::DateTimeKind::Local), "2024-11-04",
         "2024-10-07"}, // Sunday
        {plat::DateTime(2024, 11, 4, 0, 0, 0, 0, plat::DateTimeKind::Local), "2024-11-04",
         "2024-10-07"}, // Monday
        {plat::DateTime(2024, 11, 9, 23, 59, 0, 0, plat::DateTimeKind::Local), "2024-11-04",
         "2024-10-07"}, // Saturday
        {plat::DateTime(2024, 3, 5, 8, 0, 0, 0, plat::DateTimeKind::Local), "2024-03-04",
         "2024-02-05"}, // leap year
    };
    for (const Week& w : weeks) {
        s->setDatesForWeekOf(w.day);
        EXPECT_EQ(s->end_date, w.end) << w.day.toIsoString();
        EXPECT_EQ(s->start_date, w.start) << w.day.toIsoString();
    }
}

TEST_F(ProviderUrls, SatelliteDatesAreSetWhenTheProviderStarts) {
    // Noon UTC on Sunday 10 November 2024 is that Sunday in every zone within 11 hours of UTC.
    h.clock().setUtcTicks(plat::DateTime(2024, 11, 10, 12, 0, 0, 0, plat::DateTimeKind::Utc).ticks());
    // Made after the clock is set, because the dates are worked out from it on the first step. A
    // zone where it was already Monday would give 2024-11-11 as the end.
    auto* s = make<Sentinel2ImageryProvider>();
    h.step();
    EXPECT_EQ(s->end_date, "2024-11-04");
    EXPECT_EQ(s->start_date, "2024-10-07");
    EXPECT_TRUE(
        s->getTileDataUrl(GoogleTile(2100, 1460, 12)).ends_with("/8_5_100_2024-10-07_2024-11-04.json"));
}

// Stands in for a real source so the test can choose the template text, odd characters included.
// Tile addresses are left empty because the description uses only the template.
struct FixedTemplate : ImageryProvider {
    std::string text;
    std::string getTileDataUrl(const GoogleTile&) override { return {}; }
    plat::Result<std::string> getLeafletStyleUrl() override { return text; }
};

TEST_F(ProviderUrls, DownloadDescriptionOfASource) {
    auto* p = make<FixedTemplate>();
    p->text = "T";
    p->providerID = "3";
    p->fileExtension = "jpg";
    p->maxZoom = 17;
    auto json = p->toJsonString();
    ASSERT_TRUE(json.ok());
    EXPECT_EQ(*json, R"({"url":"T","providerID":"3","fileExtension":"jpg","maxZoom":17})");
    // The length catches stray spaces or a trailing terminator in the text.
    EXPECT_EQ(json->size(), 63u);

    auto* osm = make<OSMImageryProvider>();
    osm->providerID = "osm";
    osm->fileExtension = "png";
    // The highest zoom was not set here, so 19 is the provider's own default.
    EXPECT_EQ(
        osm->toJsonString().value(),
        R"({"url":"http://cycle.test/cycle/{Z}/{X}/{Y}.png","providerID":"osm","fileExtension":"png","maxZoom":19})");

    // Odd scene texts still give valid JSON.
    p->text = "a\"b\\c";
    // This is a real line break in the C++ string, whereas the raw string below expects a
    // backslash followed by n. Quotes and backslashes must be escaped in the same way.
    p->providerID = "x\ny";
    EXPECT_EQ(p->toJsonString().value(),
              R"({"url":"a\"b\\c","providerID":"x\ny","fileExtension":"jpg","maxZoom":17})");
}

TEST_F(ProviderUrls, AerialMetadataSetsTheImageryAddress) {
    auto* bing = make<Bing>();
    const std::string before = bing->imagerySubServerUrl;
    // Four refusals: text that is not JSON, an empty result list, an address without subdomains,
    // and subdomains without an address. A refusal must leave the image address untouched, so a
    // half-filled answer cannot break tile loading.
    EXPECT_FALSE(bing->applyMetadata("not json"));
    EXPECT_FALSE(bing->applyMetadata(R"({"resourceSets":[]})"));
    EXPECT_FALSE(bing->applyMetadata(R"({"resourceSets":[{"resources":[{"imageUrl":"x"}]}]})"));
    EXPECT_FALSE(bing->applyMetadata(R"({"resourceSets":[{"resources":[{"imageUrlSubdomains":["t0"]}]}]})"));
    EXPECT_EQ(bing->imagerySubServerUrl, before);

    EXPECT_TRUE(bing->applyMetadata(
        R"({"resourceSets":[{"resources":[{"imageUrl":"http://{subdomain}.tiles.test/tiles/a{quadkey}.jpeg?g=1",)"
        R"("imageUrlSubdomains":["t0","t1"]}]}]})"));
    // Stored with its marks still in place; the tile call below puts in the first subdomain and
    // the quadkey.
    EXPECT_EQ(bing->imageryServerUrl, "http://{subdomain}.tiles.test/tiles/a{quadkey}.jpeg?g=1");
    EXPECT_EQ(bing->imageryServerSubdomains, (std::vector<std::string>{"t0", "t1"}));
    EXPECT_EQ(bing->getTileImageUrl(kTile), "http://t0.tiles.test/tiles/a0213.jpeg?g=1");
}

TEST_F(ProviderUrls, DefaultsOfTheLayerFields) {
    auto* osm = make<OSMImageryProvider>();
    EXPECT_EQ(osm->maxZoom, 19);
    EXPECT_EQ(osm->attribution, "Vallora | \xC2\xA9 OpenStreetMap contributors");
    EXPECT_EQ(osm->requiredUserAgent, "");
    EXPECT_EQ(osm->requiredExtra, "");
    auto* multi = make<MultiDataProvider>();
    EXPECT_TRUE(multi->LoadElevation);
    EXPECT_TRUE(multi->LoadImagery);
    // With both load flags on but no image provider assigned, the answer is an empty string, which
    // callers must be ready for.
    EXPECT_EQ(multi->getTileImageUrl(kTile), ""); // no layer yet
    EXPECT_EQ(make<Bing>()->elevationResolution, 11);
    EXPECT_EQ(make<IGNImageryProvider>()->tilematrixset, "PM");
}

} // namespace
