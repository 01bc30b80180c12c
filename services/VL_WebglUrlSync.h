#pragma once
// The bridge to a hosting web page: the page calls these operations by name (engine messages) to set
// the camera and the imagery layer from its address hash, to open a link or a GPX file, and to record
// which track or route guide is open. Main thread only.
//
// The hash: "lat,lng,targetAltitude,tilt,zoom,bearing,layer[,link[,view]]" with "." decimals, any
// leading and trailing "#" removed. A hash of fewer than 7 fields, a field that is not a number
// where one is expected, or a layer outside the layer list is ignored (logged).
#include "engine/core/KaltoSingleton.h"
#include "platform/core/Result.h"

#include <optional>
#include <string>
#include <string_view>

class KaltoLine;

struct VL_UrlHash {
    float latitude = 0, longitude = 0, targetAltitude = 0, tilt = 0, zoom = 0, bearing = 0;
    int layer = 0;
    std::size_t fieldCount = 0;
    std::string link; // field 7 when present
    std::string view; // field 8 when present
};

class VL_WebglUrlSync : public KaltoSingleton<VL_WebglUrlSync> {
public:
    static constexpr std::string_view kTypeName = "VL_WebglUrlSync";
    static constexpr int kGpxTimeout = 20;
    static constexpr const char* kTempGpxFile = "temp.gpx";
    static constexpr float kGpxTilt = -45.f;

    std::optional<std::string> resourceUrl;
    bool updateUrlHash = false;

    void enableUrlHashUpdate(int enable) { updateUrlHash = enable == 1; }
    // Applied on the next frame.
    void setStateFromUrlHash(const std::string& urlHash);
    void openGPX(const std::string& gpxUrl);
    void openDeeplink(const std::string& url);
    void openedRessource(const std::string& url) { resourceUrl = url; }
    void closedRessource() { resourceUrl.reset(); }

    // The page's calls by name.
    bool onMessage(std::string_view method, const std::string& argument) override;

    static plat::Result<VL_UrlHash> parseUrlHash(std::string_view urlHash);
    // Applies a hash now; false (logged) when it was ignored.
    static bool applyUrlHash(std::string_view urlHash);
    // The red line of a downloaded GPX body, the camera zoomed on it and tilted; null when the body
    // holds no track points.
    static KaltoLine* showGpxBody(const std::string& body);
};
