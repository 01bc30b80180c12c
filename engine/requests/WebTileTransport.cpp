/*
 * Carries a tile request over the platform web client and translates the outcome into a Response.
 * send sets headers, timeout and completion handler before it hands the request to the client,
 * then returns a WebExchange that can only abort. The handler settles status and error first, then
 * the body, then the optional texture, and runs the caller's callback last.
 */
#include "engine/requests/WebTileTransport.h"

#include "engine/requests/KaltoDataRequest.h"
#include "platform/image/ImageCodec.h"
#include "platform/net/Redact.h"
#include "platform/net/WebClient.h"
#include "platform/render/Texture.h"

namespace {

class WebExchange : public TileTransport::Exchange {
public:
    explicit WebExchange(const std::shared_ptr<plat::WebRequest>& r) : request(r) {}
    // Does nothing once the web request is gone or done, which keeps a late abort harmless.
    void abort() override {
        if (auto r = request.lock(); r && !r->isDone()) r->abort();
    }
    // Weak: the client holds the request while it runs, and the request's callback holds the tile
    // request that holds this exchange.
    std::weak_ptr<plat::WebRequest> request;
};

// Tiles are 256 pixels, terrarium grids 65: anything far larger is refused before allocation.
constexpr plat::DecodeLimits kTileImageLimits{4096, std::int64_t{4096} * 4096};

} // namespace

std::shared_ptr<TileTransport::Exchange> WebTileTransport::send(Request request, Callback callback) {
    auto web = plat::WebRequest::get(request.url);
    bool decode = false;
    for (const auto& [name, value] : request.headers) {
        if (name == KaltoDataRequest::kDecodeMarker) {
            decode = true; // in-process only, never on the wire
            continue;
        }
        web->setHeader(name, value);
    }
    web->setTimeout(request.timeoutSeconds);
    web->onComplete([decode, cb = std::move(callback)](plat::WebRequest& r) mutable {
        Response out;
        out.statusCode = r.statusCode();
        out.aborted = r.aborted();
        out.timedOut = r.timedOut();
        const long s = out.statusCode;
        out.isSuccess =
            r.result() == plat::WebRequest::Result::Success && (s == 304 || (s >= 200 && s <= 300));
        // An abort is tested before a timeout, so it wins when both are set; these fixed texts
        // replace the client's own error.
        if (out.aborted)
            out.error = kAbortedText;
        else if (out.timedOut)
            out.error = kTimeoutText;
        else
            out.error = r.error();
        // After an abort or timeout data stays empty, so a partly received body is not passed on.
        if (!out.aborted && !out.timedOut) {
            const std::string& body = r.body();
            out.data.assign(body.begin(), body.end());
        }
        // A failed decode is only logged: isSuccess stays true and the bytes are kept, so a
        // receiver that asked for a texture must check it for null.
        if (decode && out.isSuccess && !out.data.empty()) {
            plat::DecodeOptions opts;
            opts.source = r.url();
            opts.limits = kTileImageLimits;
            plat::DecodeResult d = plat::decodeImage(out.data, opts);
            if (d)
                out.texture = plat::Texture::fromImage(d.image, r.url());
            else
                plat::logRedacted(plat::LogLevel::Warning, d.error);
        }
        if (!out.error.empty())
            plat::logRedactedF(plat::LogLevel::Warning, "{} - {} - {}", out.statusCode, out.error, r.url());
        // The callback is moved out and the stored one cleared before it runs, so whatever it
        // captured is released when this handler returns, even if the web request lives longer.
        Callback run = std::move(cb);
        cb = nullptr;
        run(out);
    });
    client_.send(web);
    return std::make_shared<WebExchange>(web);
}
