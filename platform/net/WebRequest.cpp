/*
 * Builds an HTTP request step by step and guards the moment after which it may no longer change.
 * Each setter that shapes the outgoing message first asks sealed(), which lets it through only
 * while the state is Created. A refused header leaves its reason in invalid_, so the fault stays
 * with the request after the setter has returned. The raw body and the multipart form exclude each
 * other, and the one set last wins. Nothing here touches the network: abort() is the single call
 * that reaches the client, and the outcome fields are only read.
 */
#include "platform/net/WebRequest.h"

#include "platform/core/Log.h"
#include "platform/net/Redact.h"
#include "platform/net/WebClient.h"
#include "platform/text/AsciiText.h"

#include <atomic>

namespace plat {
namespace {

// Incremented before use, so the first id is 1 and 0 never names a request until the counter
// wraps. Atomic, so two requests built at once cannot share an id.
std::atomic<std::uint64_t> gNextId{0};

// Plain ranges instead of isalnum, which depends on the locale and is undefined for negative char
// values. Space, colon and bytes from 0x80 up all fall through to false.
bool isTokenChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    switch (c) {
    case '!':
    case '#':
    case '$':
    case '%':
    case '&':
    case '\'':
    case '*':
    case '+':
    case '-':
    case '.':
    case '^':
    case '_':
    case '`':
    case '|':
    case '~':
        return true;
    default:
        return false;
    }
}

} // namespace

WebRequest::WebRequest(Method method, std::string url)
    : id_(++gNextId), method_(method), url_(std::move(url)) {}

WebRequest::~WebRequest() = default;

std::shared_ptr<WebRequest> WebRequest::create(Method method, std::string url) {
    return std::make_shared<WebRequest>(method, std::move(url));
}

std::shared_ptr<WebRequest> WebRequest::post(std::string url, std::string body, std::string contentType) {
    auto r = create(Method::Post, std::move(url));
    r->setBody(std::move(body), std::move(contentType));
    return r;
}

std::shared_ptr<WebRequest> WebRequest::put(std::string url, std::string body, std::string contentType) {
    auto r = create(Method::Put, std::move(url));
    r->setBody(std::move(body), std::move(contentType));
    return r;
}

std::string_view WebRequest::methodName(Method m) {
    switch (m) {
    case Method::Get:
        return "GET";
    case Method::Post:
        return "POST";
    case Method::Put:
        return "PUT";
    case Method::Delete:
        return "DELETE";
    }
    // Reached only by a value outside the enumerators, for instance one made by a cast.
    return "GET";
}

// CR or LF in a value would end the header line and let the rest pass for another header. An empty
// value is accepted, an empty name is not.
bool WebRequest::validHeader(std::string_view name, std::string_view value) {
    if (name.empty()) return false;
    for (char c : name)
        if (!isTokenChar(c)) return false;
    for (char c : value)
        if (c == '\r' || c == '\n' || c == '\0') return false;
    return true;
}

// Works on bytes, so a UTF-8 character becomes several escapes: "é" gives "%C3%A9". A space
// becomes "%20", not "+". The reserve covers the worst case of three output characters per byte.
std::string WebRequest::urlEncode(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char ch : text) {
        // Where char is signed, a byte from 0x80 up would be negative, and the shift below would
        // index before the table.
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High half first: '/' is 0x2F, so 2 and 15 pick "2F".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// True means the caller must return without changing anything. `what` is the setter's name for the
// log line.
bool WebRequest::sealed(const char* what) const {
    if (state_ == State::Created) return false;
    logRedactedF(LogLevel::Error, "WebRequest {}: {} after sending is ignored", url_, what);
    return true;
}

bool WebRequest::setHeader(std::string name, std::string value) {
    if (sealed("setHeader")) return false;
    if (!validHeader(name, value)) {
        // Never log the value: it may be a token.
        std::string shown;
        for (char c : name)
            shown += (c == '\r' || c == '\n') ? ' ' : c;
        logRedactedF(LogLevel::Error,
                     "WebRequest {}: header \"{}\" refused (bad name, or CR/LF in its value)", url_, shown);
        // The first refusal is kept, later ones are only logged. No setter clears it, so a valid
        // header added afterwards does not repair the request.
        if (invalid_.empty()) invalid_ = "Invalid request header \"" + shown + "\"";
        return false;
    }
    headers_.push_back({std::move(name), std::move(value)});
    return true;
}

bool WebRequest::replaceHeader(std::string name, std::string value) {
    if (sealed("replaceHeader")) return false;
    // setHeader does the logging and the marking; the headers already set under that name stay in
    // place.
    if (!validHeader(name, value)) return setHeader(std::move(name), std::move(value));
    // Has to come before the push_back: the lambda reads `name` by reference, and the move would
    // empty it.
    std::erase_if(headers_, [&](const HttpHeader& h) { return plat::equalsIgnoreCase(h.name, name); });
    headers_.push_back({std::move(name), std::move(value)});
    return true;
}

// An empty type only removes the header. The callers have already asked sealed().
void WebRequest::replaceContentType(std::string type) {
    std::erase_if(headers_,
                  [](const HttpHeader& h) { return plat::equalsIgnoreCase(h.name, "Content-Type"); });
    if (!type.empty()) headers_.push_back({"Content-Type", std::move(type)});
}

// An empty `bytes` still counts as a body, since the optional then holds a value. With an empty
// `contentType` a Content-Type set earlier survives.
void WebRequest::setBody(std::string bytes, std::string contentType) {
    if (sealed("setBody")) return;
    requestBody_ = std::move(bytes);
    hasMultipart_ = false;
    multipart_.clear();
    if (!contentType.empty()) replaceContentType(std::move(contentType));
}

void WebRequest::setUrlEncodedForm(const std::vector<std::pair<std::string, std::string>>& fields) {
    if (sealed("setUrlEncodedForm")) return;
    std::string body;
    for (const auto& [k, v] : fields) {
        // Every pair adds at least "=", so a non-empty body means a pair came before. ("a", "1 2")
        // and ("b", "&") give "a=1%202&b=%26"; repeated keys are kept, in order.
        if (!body.empty()) body += '&';
        body += urlEncode(k);
        body += '=';
        body += urlEncode(v);
    }
    setBody(std::move(body));
    replaceContentType("application/x-www-form-urlencoded");
}

void WebRequest::setMultipartForm(std::vector<FormPart> parts) {
    if (sealed("setMultipartForm")) return;
    requestBody_.reset();
    multipart_ = std::move(parts);
    // A flag of its own, so that a form without parts still differs from no form at all.
    hasMultipart_ = true;
    // The client's multipart writer sets the type with its boundary.
    replaceContentType({});
}

void WebRequest::setTimeout(double seconds) {
    if (sealed("setTimeout")) return;
    timeoutSeconds_ = seconds < 0 ? 0 : seconds;
}

void WebRequest::setCaFile(std::string path) {
    if (sealed("setCaFile")) return;
    caFile_ = std::move(path);
}

void WebRequest::setMaxResponseBytes(std::size_t bytes) {
    if (sealed("setMaxResponseBytes")) return;
    maxResponseBytes_ = bytes;
}

// Not sealed, so the callback can be set or replaced after sending too.
void WebRequest::onComplete(Callback cb) {
    callback_ = std::move(cb);
}

void WebRequest::abort() {
    // Only the first call counts. After Done the flag stays unset, so aborted() does not turn true
    // for a request that had already finished.
    if (state_ == State::Done || abortRequested_) return;
    abortRequested_ = true;
    if (state_ == State::Sent && client_) client_->abort(*this);
}

// Returns a copy, so the result stays valid whatever happens to the request. An empty value is
// distinct from nullopt, which means the header is absent.
std::optional<std::string> WebRequest::responseHeader(std::string_view name) const {
    for (const auto& h : responseHeaders_)
        if (plat::equalsIgnoreCase(h.name, name)) return h.value;
    return std::nullopt;
}

} // namespace plat
