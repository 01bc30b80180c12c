#pragma once
// The one entry point through which the application builds and sends its REST and file requests
// over the HTTP transport. Each send operation builds the request, sends it at once and returns it,
// so the caller may Abort it. With displayLoadingMessage, the full-screen spinner covers the screen
// until the answer arrives; it is hidden before the caller's callback runs (the spinner is shared:
// the first answer hides it for every request that showed it). Main thread only.
//
// The header table is handed to the request as it is (the same object): the transport reads it when
// the request starts and removes the decode marker from it, so the caller leaves it alone until then.
#include "engine/net/VL_HTTPRequest.h"

#include <optional>
#include <string>
#include <vector>

class VL_HttpRequestFactory {
public:
    using Request = VL_HTTPRequestUtils::VL_HTTPRequestPtr;
    using Callback = VL_HTTPRequestUtils::VL_HTTPRequest::CallbackType;
    using Headers = std::shared_ptr<VL_HTTPRequestUtils::HeaderTable>;
    using FormData = std::optional<std::vector<VL_HTTPRequestUtils::MultipartFormSection>>;

    static Request sendGetRequest(const std::string& url, Callback callback,
                                  bool displayLoadingMessage = false, int TimeOutLength = 10,
                                  Headers headers = nullptr, FormData formData = std::nullopt);
    // The body is the UTF-8 text `data`, sent as "application/json", or the form when one is given.
    static Request sendPostRequest(const std::string& url, const std::string& data, Callback callback,
                                   bool displayLoadingMessage = false, int TimeOutLength = 10,
                                   Headers headers = nullptr, FormData formData = std::nullopt);
    static Request sendPutRequest(const std::string& url, const std::string& data, Callback callback,
                                  bool displayLoadingMessage = false, int TimeOutLength = 10,
                                  Headers headers = nullptr, FormData formData = std::nullopt);
    // No body: a form given here is kept on the request but never sent.
    static Request sendDeleteRequest(const std::string& url, Callback callback,
                                     bool displayLoadingMessage = false, int TimeOutLength = 10,
                                     Headers headers = nullptr, FormData formData = std::nullopt);

    // Builds the request without sending it.
    static Request createHttpRequestBasicObject(const std::string& url, const std::string& httpMethod,
                                                Callback callback, bool displayLoadingMessage,
                                                int TimeOutLength, Headers headers, FormData formData);
};
