/*
 * Keeps the outcome of one request, fixed at construction, and derives success, text and a log
 * line from it.
 */
#include "engine/net/VL_HTTPResponse.h"

#include "platform/render/Texture.h"
#include "platform/text/NumberText.h"

namespace VL_HTTPRequestUtils {

VL_HTTPResponse::VL_HTTPResponse(std::int64_t statusCode, float responseTime, std::optional<Bytes> data,
                                 std::optional<std::string> error, bool timedOut, bool aborted,
                                 VL_HTTPRequestPtr request, bool loadedFromCache,
                                 std::shared_ptr<plat::Texture> texture)
    : statusCode_(statusCode), responseTime_(responseTime), data_(std::move(data)), error_(std::move(error)),
      timedOut_(timedOut), aborted_(aborted), request_(std::move(request)), loadedFromCache_(loadedFromCache),
      texture_(std::move(texture)) {}

bool VL_HTTPResponse::IsSuccess() const {
    // The error text is not looked at: a 200 with an error still counts as success. A failed cache
    // read is built with status 0 and loadedFromCache false, so it does not.
    return statusCode_ == 304 || (statusCode_ >= 200 && statusCode_ <= 300) || loadedFromCache_;
}

std::string VL_HTTPResponse::DataAsText() const {
    // Absent and empty bodies both give an empty string; other bytes are copied unchanged, without
    // charset conversion.
    if (!data_) return {};
    return std::string(data_->begin(), data_->end());
}

std::string VL_HTTPResponse::ToString() const {
    // Without a request the line starts with the two spaces.
    std::string s = (request_ ? request_->Url : std::string()) + "  " + plat::intText(statusCode_) +
                    " ResponseTime : " + plat::floatText(responseTime_) + "s";
    if (loadedFromCache_) s += " Loaded From Cache";
    if (error_) s += " Error : " + *error_;
    return s;
}

} // namespace VL_HTTPRequestUtils
