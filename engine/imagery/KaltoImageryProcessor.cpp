/*
 * Moves finished imagery requests from the RequestProcessor callback onto a stack, and update
 * turns a bounded number of them into tile pictures each frame. WebP answers take a detour:
 * startDecode hands the bytes to a worker, and the result returns through a locked inbox under a
 * ticket that leads back to its request. wantedDisplay is asked when a request leaves the stack
 * and again after its decode, so outdated answers end there.
 */
#include "engine/imagery/KaltoImageryProcessor.h"

#include "engine/imagery/ImageryDisplay.h"
#include "engine/net/AnswerTexture.h"
#include "engine/requests/KaltoDataRequest.h"
#include "engine/requests/RequestProcessor.h"
#include "engine/tiles/GoogleTile.h"
#include "engine/tiles/KaltoTileInfo.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/ThreadPool.h"
#include "platform/image/ImageCodec.h"
#include "platform/net/Redact.h"
#include "platform/render/Texture.h"

#include <utility>

namespace {

bool isWebpUrl(const std::string& url) {
    // The same test as the one that keeps the transport from decoding the answer, so an answer is
    // always decoded by exactly one of the two.
    return url.find("webp") != std::string::npos;
}

} // namespace

void KaltoImageryProcessor::awake() {
    if (!instance) instance = this;
    // Finished imagery downloads come here.
    if (RequestProcessor* requests = RequestProcessor::Instance())
        requests->imageryResults =
            [self = plat::Handle<KaltoImageryProcessor>(this)](std::shared_ptr<KaltoImageryRequest> request) {
                // The handle is tested because a download can finish after this processor is gone;
                // its result is then dropped.
                if (self) self->queueDataForFinalProcessing(std::move(request));
            };
}

void KaltoImageryProcessor::update() {
    int budget = allowedImageDisplayPerFrame;
    // With a budget of 3 and one finished decode, two queued requests follow. A WebP image costs
    // two units in all, one to start its decode and one to show it.
    while (budget > 0 && showFinishedDecode())
        --budget;
    for (; budget > 0 && !imageQueue.empty(); --budget)
        processQueue();
}

void KaltoImageryProcessor::queueDataForFinalProcessing(std::shared_ptr<KaltoImageryRequest> request) {
    if (request) imageQueue.push_back(std::move(request));
}

ImageryDisplay* KaltoImageryProcessor::wantedDisplay(const KaltoImageryRequest& request) {
    if (request.isDisposed || !request.TileCoord) return nullptr;
    plat::SceneObject* tile = request.RequestCreator.get();
    if (!tile) return nullptr;
    const KaltoTileInfo* info = tile->getComponent<KaltoTileInfo>();
    // The same numbers are not enough: the pooled tile object may serve another use of that tile.
    if (!info || info->tileCoord.get() != request.TileCoord.get()) return nullptr;
    // The pointer kept in the tile info is preferred; the component search is the fallback and may
    // also give null, which drops the answer.
    return info->imageryDisplay ? info->imageryDisplay : tile->getComponent<ImageryDisplay>();
}

void KaltoImageryProcessor::show(ImageryDisplay& display, const KaltoImageryRequest& request,
                                 std::shared_ptr<plat::Texture> texture) {
    display.displayImage(std::move(texture), request.layerSwitch, request.isOverlayRequest);
}

// Every tile needs its own copy because displayImage makes the tile the owner: the first tile to
// release a shared error image would destroy it for all the others.
std::shared_ptr<plat::Texture>
KaltoImageryProcessor::copyTexture(const std::shared_ptr<plat::Texture>& source) {
    if (!source || !source->alive()) return nullptr;
    auto copy = std::make_shared<plat::Texture>(source->width(), source->height(), source->format());
    copy->name = source->name;
    copy->setPixels(source->pixels());
    copy->setWrapMode(source->wrapMode());
    copy->setFilterMode(source->filterMode());
    return copy;
}

void KaltoImageryProcessor::processQueue() {
    if (imageQueue.empty()) return;
    std::shared_ptr<KaltoImageryRequest> request = std::move(imageQueue.back());
    imageQueue.pop_back();
    // A request that is no longer wanted ends here, but still uses up one unit of the frame's
    // budget.
    ImageryDisplay* display = request ? wantedDisplay(*request) : nullptr;
    if (!display) return;
    if (request->requestFailed) {
        show(*display, *request, copyTexture(errorImage));
        return;
    }
    if (isWebpUrl(request->url)) {
        startDecode(request);
        return;
    }
    // An answer that could not be decoded (its reason is logged where it was decoded) is a failed
    // tile too: it shows the error image rather than an empty tile.
    if (!request->texture) {
        show(*display, *request, copyTexture(errorImage));
        return;
    }
    // Clamping keeps filtering at the tile's border from mixing in pixels of the opposite edge,
    // which would show as seams.
    request->texture->setWrapMode(plat::WrapMode::Clamp);
    show(*display, *request, request->texture);
}

void KaltoImageryProcessor::startDecode(const std::shared_ptr<KaltoImageryRequest>& request) {
    const std::uint64_t ticket = nextTicket_++;
    inFlight_.emplace(ticket, request);
    plat::ThreadPool& pool = pool_ ? *pool_ : plat::ThreadPool::shared();
    // The worker holds the shared inbox and its own captures, not this processor or the request,
    // so it can finish after the processor is destroyed.
    pool.submit([inbox = inbox_, ticket, bytes = request->data, source = plat::redactSecrets(request->url)] {
        plat::DecodeOptions options;
        options.source = source;
        options.limits = VL_HTTPRequestUtils::kMapTileLimits;
        auto decoded = plat::decodeImage(bytes, options);
        // Locked only after the decode, so the main thread never waits for a whole image.
        std::lock_guard lock(inbox->mutex);
        inbox->done.push_back(Decoded{ticket, std::move(decoded)});
    });
}

bool KaltoImageryProcessor::showFinishedDecode() {
    Decoded finished;
    {
        // The inner block frees the lock before the texture is made, so workers can go on
        // delivering.
        std::lock_guard lock(inbox_->mutex);
        if (inbox_->done.empty()) return false;
        finished = std::move(inbox_->done.front());
        inbox_->done.erase(inbox_->done.begin());
    }
    auto it = inFlight_.find(finished.ticket);
    // True means that a result was taken, not that it was shown; false would end update's loop
    // while more results wait.
    if (it == inFlight_.end()) return true;
    std::shared_ptr<KaltoImageryRequest> request = std::move(it->second);
    inFlight_.erase(it);
    // The tile may have gone back to its pool, or serve another tile, while the worker ran.
    ImageryDisplay* display = wantedDisplay(*request);
    if (!display) return true;
    std::shared_ptr<plat::Texture> texture;
    if (finished.image) {
        texture = plat::Texture::fromImage(*finished.image, plat::redactSecrets(request->url));
        if (texture) texture->setWrapMode(plat::WrapMode::Clamp);
    } else {
        plat::logError("KaltoImageryProcessor: " + finished.image.error().message);
    }
    // Covers both a failed decode and a picture that gave no texture.
    if (!texture) texture = copyTexture(errorImage);
    show(*display, *request, std::move(texture));
    return true;
}
