#pragma once
// What the transport needs from an HTTP client: start an exchange, see once per frame whether it is
// still running, read its outcome, stop it. The platform's web requests serve in the program; tests
// give a backend they drive by hand. Main thread only.
#include "engine/net/VL_HTTPRequest.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat {
class Texture;
}

namespace VL_HTTPRequestUtils {

// What goes on the wire.
struct HTTPExchangeDescription {
    std::string method; // "GET", "POST", "PUT", "DELETE"
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers; // in order, Content-Type included
    std::optional<Bytes> body;                                // raw body
    std::optional<std::vector<MultipartFormSection>> form; // multipart body (Content-Type set by the backend)
    bool decodeAsTexture = false;                          // decode a successful answer into a texture
    plat::DecodeLimits decodeLimits;                       // what that picture may claim
    float timeoutSeconds = 0; // the transport's own limit; a client's backstop stays well above it
};

class IVL_HTTPExchange {
public:
    enum class Status { Running, Success, ConnectionError, ProtocolError };

    virtual ~IVL_HTTPExchange() = default;
    virtual Status status() const = 0;
    // HTTP status of the answer; 0 when none arrived.
    virtual long responseCode() const = 0;
    // The client's error text; empty when none.
    virtual std::string error() const = 0;
    // Body bytes as received (also on protocol errors and partial answers); the exchange may give
    // them away, so texture() is read first.
    virtual Bytes takeData() = 0;
    // A response header, names compared without case.
    virtual std::optional<std::string> responseHeader(std::string_view name) const = 0;
    // For decodeAsTexture exchanges: the decoded answer within decodeLimits, null when it cannot be
    // decoded (the reason goes to the platform log).
    virtual std::shared_ptr<plat::Texture> texture() = 0;
    // Stops the exchange if it still runs and frees what it holds. Called exactly once.
    virtual void release() = 0;
};

class IVL_HTTPBackend {
public:
    virtual ~IVL_HTTPBackend() = default;
    virtual std::shared_ptr<IVL_HTTPExchange> start(HTTPExchangeDescription description) = 0;
    // Once per frame, before the transport checks its exchanges.
    virtual void poll() {}
};

} // namespace VL_HTTPRequestUtils
