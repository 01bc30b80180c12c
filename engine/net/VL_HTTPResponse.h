#pragma once
// The answer to one VL_HTTPRequest. Immutable once built.
#include "engine/net/VL_HTTPRequest.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace plat {
class Texture;
}

namespace VL_HTTPRequestUtils {

class VL_HTTPResponse {
public:
    VL_HTTPResponse(std::int64_t statusCode, float responseTime, std::optional<Bytes> data,
                    std::optional<std::string> error, bool timedOut, bool aborted, VL_HTTPRequestPtr request,
                    bool loadedFromCache, std::shared_ptr<plat::Texture> texture);

    // 304, a status from 200 to 300 inclusive, or an answer from the cache.
    bool IsSuccess() const;
    // The body as UTF-8 text ("" without a body).
    std::string DataAsText() const;
    // "<url>  <status> ResponseTime : <seconds>s[ Loaded From Cache][ Error : <error>]"
    std::string ToString() const;

    std::int64_t StatusCode() const { return statusCode_; }
    float ResponseTime() const { return responseTime_; }
    const std::optional<std::string>& Error() const { return error_; }
    const std::optional<Bytes>& Data() const { return data_; }
    bool TimedOut() const { return timedOut_; }
    bool Aborted() const { return aborted_; }
    bool LoadedFromCache() const { return loadedFromCache_; }
    const VL_HTTPRequestPtr& Request() const { return request_; }
    const std::shared_ptr<plat::Texture>& texture() const { return texture_; }

private:
    std::int64_t statusCode_;
    float responseTime_;
    std::optional<Bytes> data_;
    std::optional<std::string> error_;
    bool timedOut_;
    bool aborted_;
    VL_HTTPRequestPtr request_;
    bool loadedFromCache_;
    std::shared_ptr<plat::Texture> texture_;
};

} // namespace VL_HTTPRequestUtils
