/*
 * Carries out the transport's exchanges with the platform's web requests. start() turns a
 * description into a configured request, hands it to the client and returns an Exchange that
 * shares the request. The transport then calls poll() and reads progress, answer and errors
 * through that Exchange, which translates platform results into the transport's own terms.
 */
#include "engine/net/VL_WebRequestBackend.h"

#include "engine/net/AnswerTexture.h"
#include "platform/net/WebClient.h"
#include "platform/net/WebRequest.h"

#include <algorithm>

namespace VL_HTTPRequestUtils {
namespace {

// The comparison is exact and case-sensitive: "PUT" gives Put, while "put" or an unknown word
// falls through to Get.
plat::WebRequest::Method methodOf(const std::string& m) {
    if (m == "POST") return plat::WebRequest::Method::Post;
    if (m == "PUT") return plat::WebRequest::Method::Put;
    if (m == "DELETE") return plat::WebRequest::Method::Delete;
    return plat::WebRequest::Method::Get;
}

// One running or finished request as the transport sees it. It holds a share of the request, so
// the answer stays readable for as long as the exchange is kept, and its own copy of the decode
// limits, since texture() is called after the description is gone.
class Exchange final : public IVL_HTTPExchange {
public:
    Exchange(std::shared_ptr<plat::WebRequest> r, const plat::DecodeLimits& limits)
        : request_(std::move(r)), limits_(limits) {}

    Status status() const override {
        // Tested before the result is read, so an unfinished request is reported as running and
        // not as a connection error.
        if (!request_->isDone()) return Status::Running;
        switch (request_->result()) {
        case plat::WebRequest::Result::Success:
            return Status::Success;
        case plat::WebRequest::Result::ProtocolError:
            return Status::ProtocolError;
        // Whatever is neither a success nor a protocol error counts as a failed connection.
        default:
            return Status::ConnectionError;
        }
    }
    long responseCode() const override { return request_->statusCode(); }
    std::string error() const override { return request_->error(); }
    Bytes takeData() override {
        const std::string body = request_->takeBody();
        return Bytes(body.begin(), body.end());
    }
    std::optional<std::string> responseHeader(std::string_view name) const override {
        return request_->responseHeader(name);
    }
    // Reads the body in place without taking it, so takeData() can still follow. The span carries
    // the explicit size, so zero bytes inside image data do not cut it short.
    std::shared_ptr<plat::Texture> texture() override {
        const std::string& body = request_->body();
        return answerTexture(std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()),
                             request_->url(), limits_);
    }
    // Aborts only a request that is still under way; a finished one keeps its result.
    void release() override {
        if (!request_->isDone()) request_->abort();
    }

private:
    std::shared_ptr<plat::WebRequest> request_;
    plat::DecodeLimits limits_;
};

} // namespace

VL_WebRequestBackend::VL_WebRequestBackend(plat::WebClient& client) : client_(client) {}
VL_WebRequestBackend::VL_WebRequestBackend() : client_(plat::WebClient::shared()) {}

// The client's time limit is the larger of 300 seconds and the description's timeout plus 60: a
// timeout of 10 gives 300, one of 600 gives 660. Everything is set on the request before it is
// sent.
std::shared_ptr<IVL_HTTPExchange> VL_WebRequestBackend::start(HTTPExchangeDescription d) {
    auto request = plat::WebRequest::create(methodOf(d.method), d.url);
    // A header the platform refuses (CR or LF in it) makes the request fail without going out.
    for (auto& [name, value] : d.headers)
        request->setHeader(name, value);
    // A form takes precedence over a raw body, and with neither the request gets no body from
    // here.
    if (d.form) {
        std::vector<plat::FormPart> parts;
        parts.reserve(d.form->size());
        for (auto& s : *d.form)
            parts.push_back({s.name, s.data, s.fileName, s.contentType});
        request->setMultipartForm(std::move(parts));
    } else if (d.body) {
        request->setBody(std::string(d.body->begin(), d.body->end()));
    }
    // The transport times the exchange on the scene clock and stops it then; the client's own limit
    // only ends exchanges that outlive that by far.
    request->setTimeout(std::max(300.0, static_cast<double>(d.timeoutSeconds) + 60.0));
    client_.send(request);
    return std::make_shared<Exchange>(std::move(request), d.decodeLimits);
}

void VL_WebRequestBackend::poll() {
    client_.poll();
}

} // namespace VL_HTTPRequestUtils
