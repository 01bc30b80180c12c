#pragma once
// One request of the HTTP transport. Built by the request factory, sent with Send(), answered exactly
// once through Callback on the main thread (unless the scene holding the processor goes first).
// Main thread only.
#include "platform/image/ImageCodec.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace VL_HTTPRequestUtils {

class VL_HTTPResponse;
class IVL_HTTPRequestProcessor;

// Request headers in insertion order, one value per name (names compared exactly). Shared by
// reference between the caller and the request: the transport reads it when the request starts.
class HeaderTable {
public:
    HeaderTable() = default;
    HeaderTable(std::initializer_list<std::pair<std::string, std::string>> entries);

    // Replaces the value of an existing name in place, or appends.
    void set(std::string name, std::string value);
    bool contains(std::string_view name) const;
    std::optional<std::string> get(std::string_view name) const;
    bool remove(std::string_view name);
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<std::pair<std::string, std::string>> entries_;
};

// One section of a multipart form body. An empty file name makes it a plain field.
struct MultipartFormSection {
    std::string name;
    std::string data;
    std::string fileName;
    std::string contentType;
};

using Bytes = std::vector<std::uint8_t>;

class VL_HTTPRequest : public std::enable_shared_from_this<VL_HTTPRequest> {
public:
    static constexpr float STANDARD_TIMEOUT = 10.0f;
    // Header a caller adds (value "true") to have the answer decoded into a texture; it never
    // reaches the wire.
    static constexpr std::string_view kDecodeAsTextureMarker = "decode-as-texture";

    using CallbackType = std::function<void(const VL_HTTPResponse&)>;

    // Without a processor, the scene's shared VL_HTTPRequestProcessor is used; a given processor
    // must outlive the request.
    static std::shared_ptr<VL_HTTPRequest> create(std::string url, CallbackType callback,
                                                  float timeoutLength = STANDARD_TIMEOUT,
                                                  std::shared_ptr<HeaderTable> headers = nullptr,
                                                  bool disableCache = false,
                                                  IVL_HTTPRequestProcessor* processor = nullptr);

    // Enqueues the request on its processor; nothing starts before the processor's next frame.
    std::shared_ptr<VL_HTTPRequest> Send();
    // Marks the request aborted (and tells the processor). A waiting or running exchange then ends
    // with the abort error at its next check; a request not started yet is never sent. The flag is
    // never cleared.
    void Abort();
    bool Aborted() const { return aborted_; }

    std::string Url;
    float TimeoutLength = STANDARD_TIMEOUT; // seconds; timed out only when more have passed
    std::shared_ptr<HeaderTable> Headers;
    bool DisableCache = false;
    CallbackType Callback;
    std::string RequestMethod = "GET";
    std::optional<Bytes> BodyRaw;                              // POST and PUT
    std::optional<std::vector<MultipartFormSection>> FormData; // POST and PUT: sent instead of BodyRaw
    // Sizes an answer decoded into a texture may claim (network and cache alike); map tiles set a
    // lower budget than the decoders' general one.
    plat::DecodeLimits decodeLimits;

    // The processor Send and Abort use.
    IVL_HTTPRequestProcessor* processor() const;

private:
    VL_HTTPRequest() = default;

    bool aborted_ = false;
    IVL_HTTPRequestProcessor* processor_ = nullptr; // null: the shared one, found when needed
};

using VL_HTTPRequestPtr = std::shared_ptr<VL_HTTPRequest>;

} // namespace VL_HTTPRequestUtils
