#include "services/SorvinHttpRequestBuilder.h"

#include "app/SorvinLoadingMessageDisplay.h"
#include "app/ValloraLoadingMessage.h"
#include "platform/core/Log.h"
#include "platform/net/WebClient.h"
#include "platform/net/WebRequest.h"
#include "platform/text/AsciiText.h"

#include <optional>

namespace {

plat::WebClient* g_client = nullptr;

plat::WebClient& client() {
    return g_client ? *g_client : plat::WebClient::shared();
}

std::optional<plat::WebRequest::Method> methodNamed(std::string_view name) {
    using M = plat::WebRequest::Method;
    for (M m : {M::Get, M::Post, M::Put, M::Delete})
        if (plat::equalsIgnoreCase(plat::WebRequest::methodName(m), name)) return m;
    return std::nullopt;
}

} // namespace

void SorvinHttpRequestBuilder::setWebClient(plat::WebClient* c) {
    g_client = c;
}

void SorvinHttpRequestBuilder::addHeaderValues(plat::WebRequest& request, const Headers& headers) {
    for (const auto& [name, value] : headers)
        request.replaceHeader(name, value);
}

plat::RoutineHandle SorvinHttpRequestBuilder::getRequest(std::string url, Headers headers,
                                                         DoneCallback doneCallBack,
                                                         bool displayLoadingMessage, int timeoutLength,
                                                         AdditionalData callbacksAdditionalData) {
    return startRoutine(getRequestRoutine(std::move(url), std::move(headers), std::move(doneCallBack),
                                          displayLoadingMessage, timeoutLength,
                                          std::move(callbacksAdditionalData)));
}

plat::Routine SorvinHttpRequestBuilder::getRequestRoutine(std::string url, Headers headers,
                                                          DoneCallback doneCallBack,
                                                          bool displayLoadingMessage, int timeoutLength,
                                                          AdditionalData callbacksAdditionalData) {
    auto request = plat::WebRequest::get(std::move(url));
    request->setTimeout(timeoutLength);
    addHeaderValues(*request, headers);
    return run(std::move(request), std::move(doneCallBack), displayLoadingMessage,
               std::move(callbacksAdditionalData));
}

plat::RoutineHandle SorvinHttpRequestBuilder::httpRequest(std::string url, std::string jsonData,
                                                          std::string method, Headers headers,
                                                          DoneCallback doneCallBack,
                                                          bool displayLoadingMessage, int timeoutLength,
                                                          AdditionalData callbacksAdditionalData) {
    return startRoutine(httpRequestRoutine(std::move(url), std::move(jsonData), std::move(method),
                                           std::move(headers), std::move(doneCallBack), displayLoadingMessage,
                                           timeoutLength, std::move(callbacksAdditionalData)));
}

plat::Routine SorvinHttpRequestBuilder::httpRequestRoutine(std::string url, std::string jsonData,
                                                           std::string method, Headers headers,
                                                           DoneCallback doneCallBack,
                                                           bool displayLoadingMessage, int timeoutLength,
                                                           AdditionalData callbacksAdditionalData) {
    const auto m = methodNamed(method);
    auto request = plat::WebRequest::create(m.value_or(plat::WebRequest::Method::Post), std::move(url));
    if (m) {
        request->setBody(std::move(jsonData), "application/json");
    } else {
        // Refused by the request itself, so the callback still runs once, with a failure.
        plat::logError("SorvinHttpRequestBuilder: unknown method, request not sent");
        request->setHeader("Bad method", "");
    }
    request->setTimeout(timeoutLength);
    addHeaderValues(*request, headers);
    return run(std::move(request), std::move(doneCallBack), displayLoadingMessage,
               std::move(callbacksAdditionalData));
}

plat::Routine SorvinHttpRequestBuilder::run(std::shared_ptr<plat::WebRequest> request,
                                            DoneCallback doneCallBack, bool displayLoadingMessage,
                                            AdditionalData callbacksAdditionalData) {
    plat::Handle<ValloraLoadingMessage> spinner;
    if (displayLoadingMessage)
        if (auto* display = SorvinLoadingMessageDisplay::Instance())
            spinner =
                display->displayLoadingMessage(SorvinLoadingMessageDisplay::kSpinnerFullScreen, request, "");
    plat::WebClient& c = client();
    c.send(request);
    while (!request->isDone()) {
        co_await plat::nextFrame();
        // Completions arrive in the client's poll; polling here too keeps a client that no frame
        // hook drains from stalling the routine.
        if (!request->isDone()) c.poll();
    }
    // Hidden before the caller sees the answer (the overlay's own routine may run after this one).
    if (ValloraLoadingMessage* s = spinner.get()) s->Hide();
    if (doneCallBack) doneCallBack(*request, callbacksAdditionalData);
}
