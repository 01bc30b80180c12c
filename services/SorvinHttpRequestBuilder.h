#pragma once
// The simpler way to send an HTTP request: no queue, no cache, no answer object of its own. Each
// request is one routine on this service that sends a platform web request, waits for it frame by
// frame and hands the finished request straight to the caller, with the caller's extra values.
// The callback runs exactly once per request, whatever the outcome; the status is not checked and
// nothing is retried. The timeout is the platform request's own, in real seconds. Main thread only.
#include "engine/core/KaltoSingleton.h"
#include "engine/net/VL_HTTPRequest.h"
#include "platform/core/Routine.h"

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat {
class WebClient;
class WebRequest;
} // namespace plat

class SorvinHttpRequestBuilder : public KaltoSingleton<SorvinHttpRequestBuilder> {
public:
    static constexpr std::string_view kTypeName = "SorvinHttpRequestBuilder";
    static constexpr int FAST_TIMEOUT = 3;
    static constexpr int STANDARD_TIMEOUT = 10;
    static constexpr int SHORT_TIMEOUT = 5;

    using Headers = VL_HTTPRequestUtils::HeaderTable;
    using AdditionalData = std::vector<std::any>;
    using DoneCallback = std::function<void(plat::WebRequest& request, const AdditionalData& data)>;

    // Starts getRequestRoutine on this service.
    plat::RoutineHandle getRequest(std::string url, Headers headers, DoneCallback doneCallBack,
                                   bool displayLoadingMessage, int timeoutLength,
                                   AdditionalData callbacksAdditionalData);
    // The GET routine, not started: the caller runs it on a host of its own.
    plat::Routine getRequestRoutine(std::string url, Headers headers, DoneCallback doneCallBack,
                                    bool displayLoadingMessage, int timeoutLength,
                                    AdditionalData callbacksAdditionalData);
    // Starts httpRequestRoutine on this service.
    plat::RoutineHandle httpRequest(std::string url, std::string jsonData, std::string method,
                                    Headers headers, DoneCallback doneCallBack, bool displayLoadingMessage,
                                    int timeoutLength, AdditionalData callbacksAdditionalData);
    // A request with a UTF-8 JSON body, sent as "application/json" unless a caller header of that
    // name says otherwise. An unknown method completes as a failed request without going out.
    plat::Routine httpRequestRoutine(std::string url, std::string jsonData, std::string method,
                                     Headers headers, DoneCallback doneCallBack, bool displayLoadingMessage,
                                     int timeoutLength, AdditionalData callbacksAdditionalData);

    // Sets every entry as a request header, in the table's order; a name set before (any case) is
    // replaced.
    static void addHeaderValues(plat::WebRequest& request, const Headers& headers);

    // The client requests go through; null for the process-wide one (tests).
    static void setWebClient(plat::WebClient* client);

private:
    static plat::Routine run(std::shared_ptr<plat::WebRequest> request, DoneCallback doneCallBack,
                             bool displayLoadingMessage, AdditionalData callbacksAdditionalData);
};
