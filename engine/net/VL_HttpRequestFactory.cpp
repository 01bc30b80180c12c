/*
 * Builds HTTP requests with an optional loading message and starts them. The four send methods go
 * through createHttpRequestBasicObject, which wraps the caller's callback and fills in the method
 * and form; POST and PUT then add a text body before sending. The answer returns through the
 * wrapper, which first hides the loading message and then passes the response on. The class keeps
 * no state of its own: what a request needs later lives in its wrapper.
 */
#include "engine/net/VL_HttpRequestFactory.h"

#include "app/SorvinLoadingMessageDisplay.h"
#include "app/ValloraLoadingMessage.h"
#include "engine/net/VL_HTTPResponse.h"

using VL_HTTPRequestUtils::VL_HTTPRequest;
using VL_HTTPRequestUtils::VL_HTTPResponse;

namespace {

// Copies the text byte for byte without a terminator, so a letter that takes two bytes in UTF-8
// gives two entries and empty text gives an empty list.
VL_HTTPRequestUtils::Bytes utf8Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

} // namespace

VL_HttpRequestFactory::Request
VL_HttpRequestFactory::createHttpRequestBasicObject(const std::string& url, const std::string& httpMethod,
                                                    Callback callback, bool displayLoadingMessage,
                                                    int TimeOutLength, Headers headers, FormData formData) {
    // The closure record: the loading message shown (if any) and the caller's callback.
    plat::Handle<ValloraLoadingMessage> message;
    // The message appears when the request is built, not when it is sent. A caller that asks for
    // it here and sends later has it on screen in between, and this request's wrapper hides it
    // only when an answer comes. Without a display the request goes ahead with no message.
    if (displayLoadingMessage)
        if (auto* display = SorvinLoadingMessageDisplay::Instance())
            message = display->displayLoadingMessage(SorvinLoadingMessageDisplay::kSpinnerFullScreen, "");
    // The wrapper owns the callback, because it runs long after this method has returned. Hiding
    // comes first so that a callback which starts another request with a loading message does not
    // have that new message taken down. An empty handle or an empty callback is skipped.
    auto wrapper = [message, callback = std::move(callback)](const VL_HTTPResponse& response) {
        if (auto* m = message.get()) m->Hide();
        if (callback) callback(response);
    };
    auto request = VL_HTTPRequest::create(url, std::move(wrapper), static_cast<float>(TimeOutLength),
                                          std::move(headers), false, nullptr);
    request->RequestMethod = httpMethod;
    request->FormData = std::move(formData);
    return request;
}

VL_HttpRequestFactory::Request
VL_HttpRequestFactory::sendGetRequest(const std::string& url, Callback callback, bool displayLoadingMessage,
                                      int TimeOutLength, Headers headers, FormData formData) {
    return createHttpRequestBasicObject(url, "GET", std::move(callback), displayLoadingMessage, TimeOutLength,
                                        std::move(headers), std::move(formData))
        ->Send();
}

VL_HttpRequestFactory::Request
VL_HttpRequestFactory::sendPostRequest(const std::string& url, const std::string& data, Callback callback,
                                       bool displayLoadingMessage, int TimeOutLength, Headers headers,
                                       FormData formData) {
    // Kept in a variable, unlike in the GET and DELETE methods, because the body has to be set
    // between building and sending.
    auto request = createHttpRequestBasicObject(url, "POST", std::move(callback), displayLoadingMessage,
                                                TimeOutLength, std::move(headers), std::move(formData));
    request->BodyRaw = utf8Bytes(data);
    return request->Send();
}

VL_HttpRequestFactory::Request
VL_HttpRequestFactory::sendPutRequest(const std::string& url, const std::string& data, Callback callback,
                                      bool displayLoadingMessage, int TimeOutLength, Headers headers,
                                      FormData formData) {
    auto request = createHttpRequestBasicObject(url, "PUT", std::move(callback), displayLoadingMessage,
                                                TimeOutLength, std::move(headers), std::move(formData));
    request->BodyRaw = utf8Bytes(data);
    return request->Send();
}

VL_HttpRequestFactory::Request VL_HttpRequestFactory::sendDeleteRequest(const std::string& url,
                                                                        Callback callback,
                                                                        bool displayLoadingMessage,
                                                                        int TimeOutLength, Headers headers,
                                                                        FormData formData) {
    // Like GET, this sets no BodyRaw, so build and send can be chained.
    return createHttpRequestBasicObject(url, "DELETE", std::move(callback), displayLoadingMessage,
                                        TimeOutLength, std::move(headers), std::move(formData))
        ->Send();
}
