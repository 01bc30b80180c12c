#pragma once
// One HTTP exchange (or the read of a "file://" URL), sent through a WebClient.
//
// Build it on the main thread, hand it to WebClient::send, then read its outcome on the main
// thread: the client delivers every completion inside WebClient::poll, once per frame, and the
// request's state changes only there. The completion callback runs exactly once per sent request,
// on the main thread, unless the client is destroyed first.
//
//   auto req = plat::WebRequest::get(url);
//   req->setHeader("Accept", "application/json");
//   req->onComplete([](plat::WebRequest& r) { if (r.isSuccess()) use(r.body()); });
//   client.send(req);
//   ... in a routine: co_await plat::untilDone(req);
#include "platform/core/Routine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat {

class WebClient;

// One section of a multipart form. An empty name sends no name parameter; a non-empty file name
// makes it a file section.
struct FormPart {
    std::string name;
    std::string data;
    std::string fileName;
    std::string contentType;
};

struct HttpHeader {
    std::string name;
    std::string value;
};

class WebRequest {
public:
    enum class Method { Get, Post, Put, Delete };
    enum class State { Created, Sent, Done };
    enum class Result {
        None,            // not done yet
        Success,         // an answer with a status below 400
        ProtocolError,   // an answer with a status of 400 or more
        ConnectionError, // no complete answer: refused, reset, truncated, TLS, backstop timeout, bad request
        Aborted          // abort() was called before the outcome was delivered
    };
    using Callback = std::function<void(WebRequest&)>;

    WebRequest(Method method, std::string url);
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;
    ~WebRequest();

    static std::shared_ptr<WebRequest> create(Method method, std::string url);
    static std::shared_ptr<WebRequest> get(std::string url) { return create(Method::Get, std::move(url)); }
    static std::shared_ptr<WebRequest> post(std::string url, std::string body, std::string contentType);
    static std::shared_ptr<WebRequest> put(std::string url, std::string body, std::string contentType);
    static std::shared_ptr<WebRequest> del(std::string url) { return create(Method::Delete, std::move(url)); }

    // ---- before sending (ignored with an error line once sent)
    // Adds a request header, in order. A name that is not an HTTP token, or a value holding CR, LF
    // or NUL, is refused: the call returns false and the request fails when sent, without going out.
    bool setHeader(std::string name, std::string value);
    // As setHeader, after removing the headers of that name (any case) set before.
    bool replaceHeader(std::string name, std::string value);
    // Raw body for POST, PUT or DELETE. A non-empty `contentType` replaces any Content-Type header;
    // with none at all the body goes out as "application/octet-stream". A GET with a body fails
    // when sent.
    void setBody(std::string bytes, std::string contentType = {});
    // "application/x-www-form-urlencoded" body; replaces any Content-Type header.
    void setUrlEncodedForm(const std::vector<std::pair<std::string, std::string>>& fields);
    // "multipart/form-data" body with a generated boundary; replaces any Content-Type header.
    void setMultipartForm(std::vector<FormPart> parts);
    // Backstop only (callers time exchanges on their own clock): the exchange fails as a
    // connection error with timedOut() after this many seconds. 0 means none. Default 300 s.
    void setTimeout(double seconds);
    // Extra trusted CA bundle for this request; the client's one when empty. Peer and host-name
    // checks always stay on.
    void setCaFile(std::string path);
    // Answers with a larger body fail as a connection error. Default 256 MiB.
    void setMaxResponseBytes(std::size_t bytes);
    void onComplete(Callback cb);

    // Stops a sent request (queued or running): it completes as Aborted at the client's next poll,
    // with status 0 and no body, and the callback runs then. Before sending it only marks the
    // request, which then completes as Aborted without going out. Main thread.
    void abort();

    // ---- state and outcome (main thread)
    std::uint64_t id() const { return id_; }
    Method method() const { return method_; }
    const std::string& url() const { return url_; }
    State state() const { return state_; }
    bool isDone() const { return state_ == State::Done; }
    bool isSuccess() const { return result_ == Result::Success; }
    Result result() const { return result_; }
    bool aborted() const { return abortRequested_; }
    bool timedOut() const { return timedOut_; }
    // The HTTP status of the final answer; 0 when none was received. 200 for a file read.
    long statusCode() const { return status_; }
    // Error text: empty on success; for a protocol error the status line ("HTTP/1.1 404 Not Found").
    const std::string& error() const { return error_; }
    // Body bytes as received (also on protocol errors and partial answers; empty when aborted).
    const std::string& body() const { return body_; }
    std::string takeBody() { return std::move(body_); }
    // Headers of the final answer, in arrival order.
    const std::vector<HttpHeader>& responseHeaders() const { return responseHeaders_; }
    // First value of a response header, names compared without case.
    std::optional<std::string> responseHeader(std::string_view name) const;

    // ---- what goes out (for the client)
    const std::vector<HttpHeader>& headers() const { return headers_; }
    static std::string_view methodName(Method m);
    // Percent-encodes everything outside the unreserved set of RFC 3986.
    static std::string urlEncode(std::string_view text);
    // Whether `name` is an HTTP token and `value` holds no CR, LF or NUL.
    static bool validHeader(std::string_view name, std::string_view value);

private:
    friend class WebClient;

    void replaceContentType(std::string type);
    bool sealed(const char* what) const;

    std::uint64_t id_;
    Method method_;
    std::string url_;
    std::vector<HttpHeader> headers_;
    std::optional<std::string> requestBody_;
    std::vector<FormPart> multipart_;
    bool hasMultipart_ = false;
    double timeoutSeconds_ = 300.0;
    std::string caFile_;
    std::size_t maxResponseBytes_ = std::size_t(256) << 20;
    std::string invalid_; // why the request cannot go out
    Callback callback_;

    State state_ = State::Created;
    WebClient* client_ = nullptr;
    bool abortRequested_ = false;
    Result result_ = Result::None;
    bool timedOut_ = false;
    long status_ = 0;
    std::string error_;
    std::string body_;
    std::vector<HttpHeader> responseHeaders_;
};

// In a routine: resume in the first frame in which the request is done.
inline detail::WaitAwaiter untilDone(std::shared_ptr<WebRequest> request) {
    return until([r = std::move(request)] { return !r || r->isDone(); });
}

} // namespace plat
