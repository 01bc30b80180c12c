#pragma once
// Puts downloaded imagery on the tiles in a paced step, so that texture uploads do not pile up in a
// frame: finished imagery requests wait in a stack and a bounded number per frame, newest first,
// go to their tile's imagery display. Failed downloads, and answers that cannot be decoded, show a
// copy of the error image. WebP images arrive as bytes and are decoded on a worker thread, within the
// map-tile budget; the decoded picture is checked against its tile again before it is shown, since
// the pooled tile may serve another tile by then.
//
// Each frame handles up to allowedImageDisplayPerFrame items: finished WebP decodes first, then
// queued requests. The queue and every call here are main-thread only.
#include "engine/core/KaltoSingleton.h"
#include "platform/core/Result.h"
#include "platform/image/Image.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace plat {
class SceneObject;
class Texture;
class ThreadPool;
} // namespace plat
class ImageryDisplay;
class KaltoImageryRequest;

class KaltoImageryProcessor : public KaltoSingleton<KaltoImageryProcessor> {
public:
    static constexpr std::string_view kTypeName = "KaltoImageryProcessor";

    // Shown on tiles whose download failed; each tile gets its own copy. Set by the scene.
    std::shared_ptr<plat::Texture> errorImage;
    int allowedImageDisplayPerFrame = 1;
    // Finished requests waiting to be shown; the newest (last) goes first.
    std::vector<std::shared_ptr<KaltoImageryRequest>> imageQueue;

    // The first processor created while none is registered.
    static KaltoImageryProcessor* registered() { return instance.get(); }

    // Appends a finished request.
    void queueDataForFinalProcessing(std::shared_ptr<KaltoImageryRequest> request);
    // Handles the newest queued request: shows it, starts its decode, or drops it.
    void processQueue();
    // WebP decodes started and not yet shown or dropped.
    std::size_t decodesInFlight() const { return inFlight_.size(); }
    // Work of this processor not yet done: the queue and the decodes in flight.
    std::size_t pendingCount() const { return imageQueue.size() + inFlight_.size(); }

    // The workers used for WebP (the process-wide pool by default; a test's own pool must outlive
    // the decodes started on it).
    void setThreadPool(plat::ThreadPool* pool) { pool_ = pool; }

    // A texture of its own with the same pixels and settings (null for a null or dead source).
    static std::shared_ptr<plat::Texture> copyTexture(const std::shared_ptr<plat::Texture>& source);
    // The display of the request's tile when the tile still wants this answer: the request is not
    // disposed, the tile object exists and still holds the request's very tile id object.
    static ImageryDisplay* wantedDisplay(const KaltoImageryRequest& request);

protected:
    void awake() override;
    void update() override;

private:
    struct Decoded {
        std::uint64_t ticket = 0;
        plat::Result<plat::Image> image = plat::fail("not decoded");
    };
    // Shared with the workers: they only append here; it outlives this processor if need be.
    struct Inbox {
        std::mutex mutex;
        std::vector<Decoded> done;
    };

    void startDecode(const std::shared_ptr<KaltoImageryRequest>& request);
    // Shows one finished decode; false when none is waiting.
    bool showFinishedDecode();
    static void show(ImageryDisplay& display, const KaltoImageryRequest& request,
                     std::shared_ptr<plat::Texture> texture);

    plat::ThreadPool* pool_ = nullptr;
    std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
    std::map<std::uint64_t, std::shared_ptr<KaltoImageryRequest>> inFlight_;
    std::uint64_t nextTicket_ = 1;
};
