#pragma once
// The tile transport over the platform's web client (libcurl): one GET per tile, "file://" URLs
// read from disk, answers decoded into textures for requests marked "decode-as-texture". The
// timeout is the client's own (real time). Main thread.
#include "engine/requests/TileTransport.h"

namespace plat {
class WebClient;
}

class WebTileTransport : public TileTransport {
public:
    // The client must outlive the exchanges it carries and be polled once per frame.
    explicit WebTileTransport(plat::WebClient& client) : client_(client) {}

    std::shared_ptr<Exchange> send(Request request, Callback callback) override;

    static constexpr const char* kAbortedText = "VL_HTTPRequest Aborted by User";
    static constexpr const char* kTimeoutText = "VL_HTTPRequest TimeOut";

private:
    plat::WebClient& client_;
};
