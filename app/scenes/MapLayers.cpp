/*
 * Creates the map's imagery providers and its elevation provider and fills in their settings. Each
 * imagery layer starts as a short row of values that one helper copies onto a new component, after
 * which the builder sets what only that provider type has, such as a map id, a style or a server
 * address. The order of the blocks is the order of the returned list, so moving a block moves the
 * layer in the user's choice. The elevation provider is kept out of that list and returned on its
 * own.
 */
#include "app/scenes/MapLayers.h"

#include "engine/providers/GeoTiffElevationProvider.h"
#include "engine/providers/IGNESImageryProvider.h"
#include "engine/providers/IGNImageryProvider.h"
#include "engine/providers/MapBoxCustomStyleProvider.h"
#include "engine/providers/MapBoxImageryProvider.h"
#include "engine/providers/MapBoxImageryProviderV2.h"
#include "engine/providers/OSMImageryProvider.h"
#include "engine/providers/Sentinel2ImageryProvider.h"
#include "engine/providers/USGSImageryProvider.h"
#include "platform/core/SceneObject.h"
#include "platform/net/HostSettings.h"

#include <string>

namespace vallora {
namespace {

// One row of settings shared by all layer types. The rows below fill it by position, so a new
// field belongs at the end: one put in the middle would shift the flags of the existing rows.
// Fields a row leaves out take the defaults given here.
struct LayerLook {
    const char* providerID;
    const char* fileExtension;
    const char* displayName;
    int maxZoom;
    bool downloadAllowed = true;
    bool addSnowCoverAI = false;
    bool displayPeakNames = true;
    bool displaySkiroutes = false;
    const char* requiredExtra = "";
};

// Works for any component type that has these members. The layer is returned with its concrete
// type so that the caller can still set the provider's own fields before it goes into the list as
// a plain ImageryProvider.
template <typename T>
T* addLayer(plat::SceneObject& parent, const LayerLook& look) {
    plat::SceneObject* obj = plat::SceneObject::create(std::string("Layer ") + look.providerID, &parent);
    T* layer = obj->addComponent<T>();
    layer->providerID = look.providerID;
    layer->fileExtension = look.fileExtension;
    layer->displayName = look.displayName;
    layer->maxZoom = look.maxZoom;
    layer->downloadAllowed = look.downloadAllowed;
    layer->addSnowCoverAI = look.addSnowCoverAI;
    layer->displayPeakNames = look.displayPeakNames;
    layer->displaySkiroutes = look.displaySkiroutes;
    layer->requiredExtra = look.requiredExtra;
    return layer;
}

} // namespace

std::vector<ImageryProvider*> buildImageryLayers(plat::SceneObject& parent) {
    std::vector<ImageryProvider*> out;
    {
        // Has to stay first in the list. Its id and extension come from the shared constants
        // because the offline sample tiles are stored for exactly this pair; a differing value
        // here would leave them unused.
        auto* l = addLayer<MapBoxImageryProvider>(
            parent, {kSampleLayerProviderId, kSampleLayerExtension, "Satellite", kDeepestLayerZoom});
        l->mapid = MapBoxMapIDs::satellite;
        l->attribution = kSampleLayerAttribution;
        out.push_back(l);
    }
    {
        // The four flags are, in order, download, snow cover, peak names and ski routes: here all
        // but snow cover.
        auto* l = addLayer<MapBoxImageryProviderV2>(
            parent, {"vallora", "png", "Vallora map", 18, true, false, true, true});
        out.push_back(l);
    }
    {
        // Shows the same satellite map id as the first layer but under its own provider id, with
        // the snow cover added and downloading turned off.
        auto* l = addLayer<MapBoxImageryProvider>(
            parent, {"snowcover", "jpg", "Satellite with snow cover", 17, false, true, true, true});
        l->mapid = MapBoxMapIDs::satellite;
        out.push_back(l);
    }
    {
        auto* l = addLayer<MapBoxImageryProvider>(parent, {"outdoors", "jpg", "Outdoors", 18});
        l->mapid = MapBoxMapIDs::outdoors;
        out.push_back(l);
    }
    {
        auto* l = addLayer<MapBoxCustomStyleProvider>(
            parent, {"winter", "png", "Winter", 17, true, false, true, true});
        // The host comes from the settings rather than from a constant, so the tile server can
        // differ between set-ups; only the path is fixed here.
        l->serverUrl = plat::HostSettings::shared().baseUrl(plat::HostRole::MapTileService) +
                       "/styles/v1/vallora/winter/tiles";
        out.push_back(l);
    }
    // No further fields to set, so the new layer goes straight into the list. It is one of the two
    // layers that cannot be downloaded.
    out.push_back(addLayer<Sentinel2ImageryProvider>(
        parent, {"sentinel2", "jpg", "Satellite of recent weeks", 14, false, false, true}));
    {
        auto* l = addLayer<IGNImageryProvider>(parent, {"ign", "jpg", "France topographic", 18});
        l->mapStyle = IGNMapStyle::ign;
        out.push_back(l);
    }
    {
        // The only row that names a required extra, which is why it has to spell out all the flags
        // before it.
        auto* l = addLayer<IGNImageryProvider>(
            parent, {"ign25", "jpg", "France 1:25 000", 17, true, false, true, false, "zentra"});
        l->mapStyle = IGNMapStyle::ignConstantScale;
        out.push_back(l);
    }
    {
        // At 19 this reaches kDeepestLayerZoom. A layer with a deeper zoom would need that
        // constant raised with it.
        auto* l = addLayer<IGNImageryProvider>(parent, {"ignsat", "jpg", "France aerial photos", 19});
        l->mapStyle = IGNMapStyle::sat;
        out.push_back(l);
    }
    {
        auto* l = addLayer<IGNESImageryProvider>(parent, {"ignes", "jpg", "Spain topographic", 17});
        l->ignLayer = IGNESLayers::topo;
        out.push_back(l);
    }
    {
        auto* l = addLayer<IGNESImageryProvider>(parent, {"ignessat", "jpg", "Spain aerial photos", 19});
        l->ignLayer = IGNESLayers::sat;
        out.push_back(l);
    }
    {
        // The provider takes its address from the style when it wakes; set here too for a provider
        // that woke before the style was chosen.
        auto* l = addLayer<USGSImageryProvider>(parent, {"usgs", "jpg", "USA topographic", 16});
        l->mapStyle = USGSMapStyle::topo;
        l->baseUrl = USGSImageryProvider::baseUrlFor(USGSMapStyle::topo);
        out.push_back(l);
    }
    {
        auto* l = addLayer<USGSImageryProvider>(parent, {"usgssat", "jpg", "USA aerial photos", 16});
        l->mapStyle = USGSMapStyle::sat;
        l->baseUrl = USGSImageryProvider::baseUrlFor(USGSMapStyle::sat);
        out.push_back(l);
    }
    // The last false turns peak names off, for this layer alone.
    out.push_back(
        addLayer<OSMImageryProvider>(parent, {"cycle", "png", "Cycle map", 18, true, false, false}));
    return out;
}

// Unlike the imagery layers, the source sits on the parent object itself and not on a child of its
// own.
GeoTiffElevationProvider* buildElevationSource(plat::SceneObject& parent) {
    auto* source = parent.addComponent<GeoTiffElevationProvider>();
    source->providerID = "terrain";
    source->fileExtension = "tif";
    source->downloadAllowed = true;
    source->maxZoom = 13;
    source->serverUrl = plat::HostSettings::shared().baseUrl(plat::HostRole::Terrain) + "/tiles/elevation";
    return source;
}

} // namespace vallora
