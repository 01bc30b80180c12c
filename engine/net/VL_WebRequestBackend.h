#pragma once
// The transport's client in the program: the platform's web requests (libcurl on a network thread
// of its own), polled once per frame by the transport. Main thread only.
#include "engine/net/IVL_HTTPBackend.h"

namespace plat {
class WebClient;
}

namespace VL_HTTPRequestUtils {

class VL_WebRequestBackend final : public IVL_HTTPBackend {
public:
    // The client must outlive the backend (the process-wide one by default).
    explicit VL_WebRequestBackend(plat::WebClient& client);
    VL_WebRequestBackend();

    std::shared_ptr<IVL_HTTPExchange> start(HTTPExchangeDescription description) override;
    void poll() override;

private:
    plat::WebClient& client_;
};

} // namespace VL_HTTPRequestUtils
