/*
 * Turns named calls from a page into camera moves, imagery switches, opened links and drawn GPX
 * lines. onMessage picks the operation; a hash then waits for the next frame, where applyUrlHash
 * has parseUrlHash check the text before the view changes. A GPX address goes from openGPX to
 * showGpxBody, which passes the body through a temporary file. The deferred work runs in static
 * functions that look services up through Instance(), so the callbacks hold no pointer to this
 * object.
 */
#include "services/VL_WebglUrlSync.h"

#include "app/VL_ExecuteNextFrameService.h"
#include "engine/camera/KaltoEarthCamera.h"
#include "engine/geo/VL_Location.h"
#include "engine/imagery/KaltoImageryProviderSwitcher.h"
#include "engine/net/VL_HTTPResponse.h"
#include "engine/net/VL_HttpRequestFactory.h"
#include "layers/features/KaltoLine.h"
#include "layers/features/KaltoMapFeaturesService.h"
#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"
#include "services/VL_DeepLinkHandlerService.h"
#include "tracks/VL_OpenOtherUserTracksService.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// The most fields read; a longer hash is cut (the text is the page's, not ours).
constexpr std::size_t kMaxFields = 64;

// Succeeds only when the whole text is one number: "12" fills an int, but "12.5" leaves ".5"
// unread and fails, as do an empty text and a leading space or "+". The locale has no effect.
template <typename T>
bool parseNumber(std::string_view s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    if (ec != std::errc{} || p != s.data() + s.size()) return false;
    // from_chars also reads "inf" and "nan"; neither may reach the camera.
    if constexpr (std::is_floating_point_v<T>) return std::isfinite(out);
    return true;
}

} // namespace

plat::Result<VL_UrlHash> VL_WebglUrlSync::parseUrlHash(std::string_view hash) {
    while (!hash.empty() && hash.front() == '#')
        hash.remove_prefix(1);
    while (!hash.empty() && hash.back() == '#')
        hash.remove_suffix(1);
    std::vector<std::string_view> fields;
    // Empty fields are kept so that positions stay fixed: "1,,3" gives three fields, the middle
    // one empty. The fields are views into the caller's text, so the link and view are copied into
    // strings below.
    for (std::size_t start = 0; fields.size() < kMaxFields;) {
        const std::size_t comma = hash.find(',', start);
        fields.push_back(
            hash.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (fields.size() < 7) return plat::fail("Page hash ignored: fewer than 7 fields");
    VL_UrlHash h;
    // applyUrlHash chooses what to do with the link by this count; an empty link still counts as a
    // field.
    h.fieldCount = fields.size();
    float* numbers[] = {&h.latitude, &h.longitude, &h.targetAltitude, &h.tilt, &h.zoom, &h.bearing};
    for (std::size_t i = 0; i < 6; ++i)
        if (!parseNumber(fields[i], *numbers[i]))
            return plat::fail("Page hash ignored: field " + std::to_string(i) + " is not a number");
    if (!parseNumber(fields[6], h.layer)) return plat::fail("Page hash ignored: the layer is not a number");
    if (fields.size() > 7) h.link = std::string(fields[7]);
    if (fields.size() > 8) h.view = std::string(fields[8]);
    return h;
}

// The hash and the layer are both checked before anything changes, so an ignored hash leaves the
// view as it was. True means the hash was accepted, even if its track is then refused.
bool VL_WebglUrlSync::applyUrlHash(std::string_view urlHash) {
    auto hash = parseUrlHash(urlHash);
    if (!hash) {
        plat::logError(hash.error().message);
        return false;
    }
    KaltoImageryProviderSwitcher* switcher = KaltoImageryProviderSwitcher::Instance();
    if (!switcher || !switcher->getProviderByID(hash->layer)) {
        plat::logErrorF("Page hash ignored: no imagery layer {}", hash->layer);
        return false;
    }
    switcher->switchProvider(hash->layer, true, true);
    if (KaltoEarthCamera* cam = KaltoEarthCamera::Instance()) {
        cam->setCoords(VL_Location(hash->latitude, hash->longitude, 0.f));
        cam->setRotationTargetAltitude(hash->targetAltitude);
        cam->setZoom(hash->zoom);
        cam->setCameraXRotation(hash->tilt);
        cam->setBearing(hash->bearing);
    }
    // Seven fields only set the view. With eight, the last is a link for the deep link handler; a
    // ninth reading "view" makes that link a track to open. Another ninth word, or ten fields and
    // more, leaves the link unused.
    if (hash->fieldCount == 8) {
        if (auto* links = VL_DeepLinkHandlerService::Instance()) links->handleUrl(hash->link);
    } else if (hash->fieldCount == 9 && hash->view == "view") {
        // The track is fetched with the account headers: only from the main host.
        if (!VL_DeepLinkHandlerService::isMainHostLink(hash->link)) {
            plat::logError("Page hash track not opened, not the main host's address: " + hash->link);
        } else if (auto* tracks = VL_OpenOtherUserTracksService::Instance()) {
            tracks->openTrack(hash->link, true);
        }
    }
    return true;
}

void VL_WebglUrlSync::setStateFromUrlHash(const std::string& urlHash) {
    VL_ExecuteNextFrameService* next = VL_ExecuteNextFrameService::Instance();
    if (!next) return;
    // The text is copied into the callback because the caller's string may be gone by the next
    // frame.
    next->executeNextFrame([urlHash] { applyUrlHash(urlHash); });
}

// Also null when the file cannot be written or the features service is absent. The file name is
// fixed, so each download replaces the one before.
KaltoLine* VL_WebglUrlSync::showGpxBody(const std::string& body) {
    std::error_code ec;
    const std::filesystem::path folder = plat::dataFolder() / "cache";
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path file = folder / kTempGpxFile;
    if (plat::Status s = plat::writeFileAtomic(file, body); !s) {
        plat::logError("GPX not shown: " + s.error().message);
        return nullptr;
    }
    KaltoMapFeaturesService* features = KaltoMapFeaturesService::Instance();
    if (!features) return nullptr;
    auto points = features->getPointsFromGpx(file.string());
    // Tested before addLine, so a file without points leaves no empty line on the map.
    if (!points || points->empty()) {
        plat::logError("GPX not shown: no track points in the downloaded file");
        return nullptr;
    }
    KaltoLine* line = features->addLine(1.f, 0.f, 0.f, 1.f, KaltoMapFeaturesService::kGpxLineWidth, true);
    line->setPoints(points);
    if (KaltoEarthCamera* cam = KaltoEarthCamera::Instance()) {
        if (auto bounds = line->getBounds()) cam->zoomOnGeoBounds(*bounds);
        cam->setCameraXRotation(kGpxTilt);
    }
    return line;
}

void VL_WebglUrlSync::openGPX(const std::string& gpxUrl) {
    VL_HttpRequestFactory::sendGetRequest(
        gpxUrl,
        [](const VL_HTTPRequestUtils::VL_HTTPResponse& r) {
            if (r.IsSuccess()) showGpxBody(r.DataAsText());
        },
        true, kGpxTimeout);
}

void VL_WebglUrlSync::openDeeplink(const std::string& url) {
    if (auto* links = VL_DeepLinkHandlerService::Instance()) links->handleUrl(url);
}

bool VL_WebglUrlSync::onMessage(std::string_view method, const std::string& argument) {
    if (method == "enableUrlHashUpdate") {
        int v = 0;
        // Text that is not a whole number counts as 0, and just 1 switches the updates on, so
        // "yes" and "2" both switch them off.
        enableUrlHashUpdate(parseNumber(argument, v) ? v : 0);
    } else if (method == "setStateFromUrlHash") {
        setStateFromUrlHash(argument);
    } else if (method == "openGPX") {
        openGPX(argument);
    } else if (method == "openDeeplink") {
        openDeeplink(argument);
    } else if (method == "openedRessource") {
        openedRessource(argument);
    } else if (method == "closedRessource") {
        closedRessource();
    } else {
        // False means an unknown name; a known one gives true even when its operation then fails.
        return false;
    }
    return true;
}
