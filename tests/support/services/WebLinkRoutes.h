#pragma once
// Routes of the account stand-in for group joins, the watch-link code, the profile (edit, delete,
// picture), the image proxy and plain files (GPX), plus a reader of the multipart bodies received.
// Authenticated routes answer 401 unless the account headers name an account. The image proxy
// serves only the URLs registered with addProxiedImage (it is not an open proxy).
#include "tests/support/services/AccountApiServer.h"

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vtest {

struct MultipartPart {
    std::string disposition; // the Content-Disposition value as received
    bool hasName = false;
    std::string name, fileName, contentType, data;
};

// The parts of a multipart/form-data body, in order; empty when the body is not one.
std::vector<MultipartPart> parseMultipart(const HttpRequestRecord& r);

class WebLinkRoutes {
public:
    static constexpr const char* kImageProxyPath = "/imageproxy/";

    explicit WebLinkRoutes(AccountApiServer& server);

    // GET /groups/*: this status for an authorized request.
    void setJoinStatus(int status);
    // POST /<user>/edit.json answers the names it received (or this status when not 200); DELETE
    // /<user> and GET /<user>/profileimg.
    void addUser(const std::string& username);
    void setEditStatus(int status);
    void setDeleteStatus(int status);
    void setProfilePicture(HttpReply reply);
    // What the image proxy answers for that original URL, after `delay`.
    void addProxiedImage(const std::string& url, HttpReply reply,
                         std::chrono::milliseconds delay = std::chrono::milliseconds(0));
    // Asked, in the order added, for an original URL that no addProxiedImage names: the answer, or
    // nothing to leave it to the next source (404 after the last).
    using ProxiedSource = std::function<std::optional<HttpReply>(const std::string& url)>;
    void addProxiedSource(ProxiedSource source);
    // A plain file route.
    void addFile(const std::string& path, HttpReply reply);

    static std::string base64Decode(const std::string& text);

private:
    AccountApiServer& server_;
    struct State {
        std::mutex mutex;
        int joinStatus = 200, editStatus = 200, deleteStatus = 200;
        HttpReply profilePicture{404, "", "text/plain", {}};
        std::map<std::string, std::pair<HttpReply, std::chrono::milliseconds>> proxied;
        std::vector<ProxiedSource> sources;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace vtest
