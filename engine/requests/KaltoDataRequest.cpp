#include "engine/requests/KaltoDataRequest.h"

#include "engine/net/AnswerTexture.h"
#include "engine/net/VL_HTTPRequest.h"
#include "engine/net/VL_HTTPResponse.h"
#include "engine/net/VL_HttpRequestFactory.h"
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
    using namespace VL_HTTPRequestUtils;
    requestSent = true;
    sentTime = plat::DateTime::now();
    auto headers = std::make_shared<HeaderTable>();
    if (wantsTexture()) headers->set(std::string(VL_HTTPRequest::kDecodeAsTextureMarker), "true");
    if (ImageryProvider* layer = ImageryProvider::current(); layer && !layer->requiredUserAgent.empty())
        headers->set("User-Agent", layer->requiredUserAgent);
    const int timeout = static_cast<int>(timeoutForZoom(TileCoord ? TileCoord->z : 0));
    // The callback holds the request until the answer: its slot in the queue is given back then,
    // even when the tile no longer keeps the request.
    auto request = VL_HttpRequestFactory::createHttpRequestBasicObject(
        url, "GET",
        [self = shared_from_this(), done = std::move(done)](const VL_HTTPResponse& r) {
            self->storeRequestResult(&r);
            if (done) done(*self);
        },
        false, timeout, std::move(headers), std::nullopt);
    request->decodeLimits = kMapTileLimits;
    www = request;
    request->Send();
}

void KaltoDataRequest::storeRequestResult(const VL_HTTPRequestUtils::VL_HTTPResponse* r) {
    if (!r) {
        requestFailed = true;
        return;
    }
    data = r->Data().value_or(VL_HTTPRequestUtils::Bytes{});
    requestDone = true;
    error = r->Error().value_or("");
    // An exchange cut off after a success status (a truncated body) carries the client's error
    // text: its data is incomplete, so it counts as failed.
    requestFailed = !r->IsSuccess() || !error.empty();
    timedOut = r->TimedOut();
    // A cancelled request stays disposed whatever answer comes back, so its stale data is never
    // shown.
    isDisposed = isDisposed || r->Aborted();
    endTime = plat::DateTime::now();
    texture = r->texture();
}

void KaltoDataRequest::cancel() {
    if (!requestSent) {
        RequestStack::cancelRequest(*this);
        return;
    }
    if (auto request = www.lock()) request->Abort();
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
