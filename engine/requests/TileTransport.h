#pragma once
// How tile requests reach the network: one GET per tile with its own timeout, answered exactly
// once on the main thread (success, error, timeout or abort), and abortable while it runs.
// Stand-in port until the shared HTTP transport is available; tests install a fake.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace plat {
class Texture;
}

class TileTransport {
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;

    struct Request {
        std::string url;
        float timeoutSeconds = 10;
        Headers headers; // may hold the in-process marker "decode-as-texture"
    };

    struct Response {
        long statusCode = 0;
        bool isSuccess = false;
        std::vector<std::uint8_t> data;
        std::string error;
        bool timedOut = false;
        bool aborted = false;
        std::shared_ptr<plat::Texture> texture; // for requests marked "decode-as-texture"
    };

    using Callback = std::function<void(const Response&)>;

    // One running exchange.
    class Exchange {
    public:
        virtual ~Exchange() = default;
        // Ends the exchange as aborted; its callback still runs once. No effect once answered.
        virtual void abort() = 0;
    };

    virtual ~TileTransport() = default;
    // Starts the exchange. The callback runs exactly once, never inside send, and is released
    // after it ran.
    virtual std::shared_ptr<Exchange> send(Request request, Callback callback) = 0;

    // The installed transport, or null. The caller keeps it alive while installed. Main thread.
    static TileTransport* current();
    static void install(TileTransport* transport);
};
