#include "engine/requests/KaltoDataRequest.h"

#include "engine/providers/ImageryProvider.h"
#include "engine/requests/RequestProcessor.h"
#include "engine/requests/RequestStack.h"
#include "engine/tiles/GoogleTile.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

KaltoDataRequest::KaltoDataRequest(std::shared_ptr<GoogleTile> tile, plat::SceneObject* creator,
                                   std::string url_)
    : url(std::move(url_)), RequestCreator(creator), TileCoord(std::move(tile)) {}

float KaltoDataRequest::timeoutForZoom(int z) {
    if (z < 8) return 5;
    if (z < 10) return 10;
    return 25;
}

bool KaltoDataRequest::wantsTexture() const {
    // WebP stays raw bytes: the imagery processor decodes it.
    if (url.find("webp") != std::string::npos) return false;
    return requestType() == DataRequestType::image || url.find(".png") != std::string::npos ||
           url.find(".jpg") != std::string::npos;
}

void KaltoDataRequest::sendRequest(std::function<void(KaltoDataRequest&)> done) {
    requestSent = true;
    sentTime = plat::DateTime::now();
    TileTransport::Request req;
    req.url = url;
    req.timeoutSeconds = timeoutForZoom(TileCoord ? TileCoord->z : 0);
    if (wantsTexture()) req.headers.emplace_back(kDecodeMarker, "true");
    if (ImageryProvider* layer = ImageryProvider::current(); layer && !layer->requiredUserAgent.empty())
        req.headers.emplace_back("User-Agent", layer->requiredUserAgent);

    TileTransport* transport = TileTransport::current();
    if (!transport) {
        static bool logged = false;
        if (!logged) plat::logError("Tile requests fail: no tile transport is installed");
        logged = true;
        TileTransport::Response none;
        none.error = "No tile transport";
        storeRequestResult(&none);
        if (done) done(*this);
        return;
    }
    // The callback holds the request until the answer: its slot in the queue is given back then,
    // even when the tile no longer keeps the request.
    www = transport->send(std::move(req), [self = shared_from_this(),
                                           done = std::move(done)](const TileTransport::Response& r) {
        self->storeRequestResult(&r);
        if (done) done(*self);
    });
}

void KaltoDataRequest::storeRequestResult(const TileTransport::Response* r) {
    if (!r) {
        requestFailed = true;
        return;
    }
    data = r->data;
    requestDone = true;
    requestFailed = !r->isSuccess;
    error = r->error;
    timedOut = r->timedOut;
    // A cancelled request stays disposed even when an answer that ignores aborts (a cached one)
    // comes back, so its stale data is never shown.
    isDisposed = isDisposed || r->aborted;
    endTime = plat::DateTime::now();
    texture = r->texture;
}

void KaltoDataRequest::cancel() {
    if (!requestSent) {
        RequestStack::cancelRequest(*this);
        return;
    }
    if (www) www->abort();
    isDisposed = true;
}

namespace {
// Queues the request and makes sure the scene has a processor that will start it.
void queue(std::shared_ptr<KaltoDataRequest> r) {
    RequestStack::AddRequest(std::move(r));
    if (plat::World::currentOrNull()) RequestProcessor::Instance();
}
} // namespace

std::shared_ptr<KaltoImageryRequest> KaltoImageryRequest::create(std::shared_ptr<GoogleTile> tile,
                                                                 plat::SceneObject* creator, std::string url,
                                                                 bool layerSwitch, bool isOverlayRequest) {
    std::shared_ptr<KaltoImageryRequest> r(new KaltoImageryRequest(std::move(tile), creator, std::move(url)));
    queue(r);
    r->layerSwitch = layerSwitch;
    r->isOverlayRequest = isOverlayRequest;
    return r;
}

std::shared_ptr<KaltoTerrainElevationRequest>
KaltoTerrainElevationRequest::create(std::shared_ptr<GoogleTile> tile, plat::SceneObject* creator,
                                     std::string url, int elevationResolution) {
    std::shared_ptr<KaltoTerrainElevationRequest> r(
        new KaltoTerrainElevationRequest(std::move(tile), creator, std::move(url)));
    queue(r);
    r->ElevationResolution = elevationResolution;
    return r;
}

std::shared_ptr<VectorTileRequest> VectorTileRequest::create(std::shared_ptr<GoogleTile> tile,
                                                             plat::SceneObject* creator, std::string url,
                                                             int allowedDisplayPerFrame) {
    std::shared_ptr<VectorTileRequest> r(new VectorTileRequest(std::move(tile), creator, std::move(url)));
    queue(r);
    r->allowedDisplayPerFrame = allowedDisplayPerFrame;
    return r;
}
