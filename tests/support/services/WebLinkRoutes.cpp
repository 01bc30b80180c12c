/*
 * Installs handlers on the account server whose answers tests can change while it runs. The
 * setters write into a shared State and each handler reads it under the same mutex when a request
 * arrives, so a change applies from the next request on. Proxy requests carry the original URL in
 * base64 in the path; it is decoded, looked up among the fixed images, and then offered to the
 * sources in turn. Profile edits go through the multipart parser, which works on the recorded
 * request alone.
 */
#include "tests/support/services/WebLinkRoutes.h"

#include <nlohmann/json.hpp>

#include <thread>

namespace vtest {
namespace {

// Returns the text after key up to the next double quote. A missing key gives an empty string, and
// a missing closing quote gives everything to the end.
std::string between(std::string_view s, std::string_view key) {
    const std::size_t p = s.find(key);
    if (p == std::string_view::npos) return {};
    const std::size_t start = p + key.size();
    const std::size_t end = s.find('"', start);
    return std::string(s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

} // namespace

std::vector<MultipartPart> parseMultipart(const HttpRequestRecord& r) {
    std::vector<MultipartPart> parts;
    const std::string type = r.header("Content-Type");
    const std::size_t b = type.find("boundary=");
    if (type.rfind("multipart/form-data", 0) != 0 || b == std::string::npos) return parts;
    std::string boundary = type.substr(b + 9);
    // A quoted boundary loses its first and last character, since the quotes do not appear in the
    // body.
    if (!boundary.empty() && boundary.front() == '"') boundary = boundary.substr(1, boundary.size() - 2);
    const std::string delimiter = "--" + boundary;
    const std::string& body = r.body;
    std::size_t pos = body.find(delimiter);
    // Each round starts with pos at a delimiter. Two dashes right after it mark the closing
    // delimiter and end the loop.
    while (pos != std::string::npos) {
        pos += delimiter.size();
        if (body.compare(pos, 2, "--") == 0) break;
        pos += 2; // CRLF
        const std::size_t headersEnd = body.find("\r\n\r\n", pos);
        if (headersEnd == std::string::npos) break;
        const std::string headers = body.substr(pos, headersEnd - pos);
        // The CRLF before a delimiter belongs to the delimiter, so searching for both together
        // keeps it out of the data. A part with no delimiter after it is cut off and is dropped,
        // while the parts before it are kept.
        const std::size_t next = body.find("\r\n" + delimiter, headersEnd + 4);
        if (next == std::string::npos) break;
        MultipartPart part;
        part.data = body.substr(headersEnd + 4, next - headersEnd - 4);
        std::size_t lineStart = 0;
        while (lineStart < headers.size()) {
            std::size_t lineEnd = headers.find("\r\n", lineStart);
            if (lineEnd == std::string::npos) lineEnd = headers.size();
            const std::string line = headers.substr(lineStart, lineEnd - lineStart);
            if (line.rfind("Content-Disposition:", 0) == 0) {
                part.disposition = line.substr(20);
                while (!part.disposition.empty() && part.disposition.front() == ' ')
                    part.disposition.erase(0, 1);
                // The character before name matters: without it, the tail of filename=" would
                // match too.
                part.hasName = part.disposition.find(" name=\"") != std::string::npos ||
                               part.disposition.find(";name=\"") != std::string::npos;
                if (part.hasName) part.name = between(part.disposition, " name=\"");
                part.fileName = between(part.disposition, "filename=\"");
            } else if (line.rfind("Content-Type:", 0) == 0) {
                part.contentType = line.substr(13);
                while (!part.contentType.empty() && part.contentType.front() == ' ')
                    part.contentType.erase(0, 1);
            }
            lineStart = lineEnd + 2;
        }
        parts.push_back(std::move(part));
        // Steps over the CRLF only, which leaves pos at the delimiter as the loop expects.
        pos = next + 2;
    }
    return parts;
}

// Accepts the standard and the URL-safe alphabet, with or without padding. Each character adds six
// bits, and a byte is taken out as soon as eight are waiting. For "TWE=" the values 19, 22 and 4
// give 'M' after the second character and 'a' after the third; the two bits left over are dropped.
std::string WebLinkRoutes::base64Decode(const std::string& text) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+' || c == '-') return 62;
        if (c == '/' || c == '_') return 63;
        return -1;
    };
    std::string out;
    int bits = 0, acc = 0;
    for (char c : text) {
        const int v = value(c);
        // Skips padding, line breaks and other characters outside the alphabet instead of failing.
        if (v < 0) continue;
        acc = (acc << 6) | v;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            // Bits already written stay in acc above the waiting ones, so the mask is needed to
            // cut out the current byte.
            out.push_back(static_cast<char>((acc >> bits) & 0xFF));
        }
    }
    return out;
}

WebLinkRoutes::WebLinkRoutes(AccountApiServer& server) : server_(server) {
    // The handlers hold the state itself and not this object, so they stay valid if the
    // WebLinkRoutes is destroyed before the server.
    auto state = state_;
    server_.routeAuthenticated("GET", "/groups/*", [state](const HttpRequestRecord&) {
        std::lock_guard lock(state->mutex);
        return HttpReply{state->joinStatus, "{}", "application/json", {}};
    });
    server_.routeAuthenticated("GET", "/oauth/*", [](const HttpRequestRecord&) {
        return HttpReply{200, "{}", "application/json", {}};
    });
    // Registered on the plain HTTP server, so unlike the two routes above it needs no account
    // headers.
    server_.http().route("GET", std::string(kImageProxyPath) + "*", [state](const HttpRequestRecord& r) {
        const std::string original = base64Decode(r.path.substr(std::string(kImageProxyPath).size()));
        std::pair<HttpReply, std::chrono::milliseconds> answer;
        std::vector<ProxiedSource> sources;
        bool registered = false;
        {
            // The answer or the list of sources is copied out under the lock and used after it is
            // released. A source may then take its own locks or call back into this class, and a
            // delayed image does not hold up other requests.
            std::lock_guard lock(state->mutex);
            auto it = state->proxied.find(original);
            registered = it != state->proxied.end();
            // A fixed image wins over the sources, even when its registered answer is an error.
            if (registered)
                answer = it->second;
            else
                sources = state->sources;
        }
        if (!registered) {
            for (const ProxiedSource& source : sources)
                if (std::optional<HttpReply> reply = source(original)) return *reply;
            return HttpReply{404, "not proxied", "text/plain", {}};
        }
        if (answer.second.count() > 0) std::this_thread::sleep_for(answer.second);
        return answer.first;
    });
}

void WebLinkRoutes::setJoinStatus(int status) {
    std::lock_guard lock(state_->mutex);
    state_->joinStatus = status;
}

void WebLinkRoutes::setEditStatus(int status) {
    std::lock_guard lock(state_->mutex);
    state_->editStatus = status;
}

void WebLinkRoutes::setDeleteStatus(int status) {
    std::lock_guard lock(state_->mutex);
    state_->deleteStatus = status;
}

void WebLinkRoutes::setProfilePicture(HttpReply reply) {
    std::lock_guard lock(state_->mutex);
    state_->profilePicture = std::move(reply);
}

// Adds three routes for one user. The statuses and the picture are common to all users added, so
// setEditStatus, for example, affects each of them.
void WebLinkRoutes::addUser(const std::string& username) {
    auto state = state_;
    server_.routeAuthenticated("POST", "/" + username + "/edit.json", [state](const HttpRequestRecord& r) {
        std::lock_guard lock(state->mutex);
        if (state->editStatus != 200) return HttpReply{state->editStatus, "{}", "application/json", {}};
        nlohmann::ordered_json answer = nlohmann::ordered_json::object();
        // Other fields are ignored, and a name that was not sent is left out of the answer. If a
        // field comes twice, the last value counts.
        for (const MultipartPart& p : parseMultipart(r)) {
            if (p.name == "user[firstname]") answer["firstname"] = p.data;
            if (p.name == "user[lastname]") answer["lastname"] = p.data;
        }
        return HttpReply{200, answer.dump(), "application/json", {}};
    });
    server_.routeAuthenticated("DELETE", "/" + username, [state](const HttpRequestRecord&) {
        std::lock_guard lock(state->mutex);
        return HttpReply{state->deleteStatus, "{}", "application/json", {}};
    });
    server_.http().route("GET", "/" + username + "/profileimg", [state](const HttpRequestRecord&) {
        std::lock_guard lock(state->mutex);
        return state->profilePicture;
    });
}

void WebLinkRoutes::addProxiedImage(const std::string& url, HttpReply reply,
                                    std::chrono::milliseconds delay) {
    std::lock_guard lock(state_->mutex);
    // Registering the same URL again replaces both the answer and the delay.
    state_->proxied[url] = {std::move(reply), delay};
}

void WebLinkRoutes::addProxiedSource(ProxiedSource source) {
    std::lock_guard lock(state_->mutex);
    // Works while the server is running too, because the handler copies the list for each request.
    state_->sources.push_back(std::move(source));
}

void WebLinkRoutes::addFile(const std::string& path, HttpReply reply) {
    server_.http().route("GET", path, std::move(reply));
}

} // namespace vtest
