#include "services/OAuthReturn.h"

#include "platform/text/UrlText.h"

#include <algorithm>
#include <random>

namespace oauth {

std::string newState() {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::random_device rd;
    std::string s;
    s.reserve(32);
    for (int i = 0; i < 4; ++i) {
        std::uint32_t v = rd();
        for (int k = 0; k < 8; ++k, v >>= 4)
            s += kDigits[v & 0xf];
    }
    return s;
}

std::optional<LinkParts> splitLink(std::string_view link) {
    const std::size_t sep = link.find("://");
    if (sep == std::string_view::npos || sep == 0) return std::nullopt;
    LinkParts p;
    p.scheme = std::string(link.substr(0, sep));
    std::string_view rest = link.substr(sep + 3);
    if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
    const std::size_t q = rest.find('?');
    std::string_view beforeQuery = rest.substr(0, q);
    if (q != std::string_view::npos) p.query = std::string(rest.substr(q + 1));
    const std::size_t slash = beforeQuery.find('/');
    p.authority = std::string(beforeQuery.substr(0, slash));
    if (slash != std::string_view::npos) p.path = std::string(beforeQuery.substr(slash));
    if (p.authority.empty()) return std::nullopt;
    return p;
}

std::optional<std::string> queryParam(std::string_view query, std::string_view name) {
    return plat::queryParameter(query, name, true);
}

const std::string& ReturnGuard::begin() {
    state_ = newState();
    return state_;
}

bool ReturnGuard::accept(std::string_view query, std::string* why) {
    auto refuse = [why](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    const auto code = queryParam(query, "code");
    if (!code || code->empty()) return refuse("the link carries no code");
    if (const auto state = queryParam(query, "state")) {
        if (state_.empty() || *state != state_) return refuse("the link's state is not the one of this flow");
    }
    if (std::find(usedCodes_.begin(), usedCodes_.end(), *code) != usedCodes_.end())
        return refuse("the link's code was used already");
    usedCodes_.push_back(*code);
    if (usedCodes_.size() > kRememberedCodes) usedCodes_.pop_front();
    state_.clear();
    return true;
}

void ReturnGuard::reset() {
    state_.clear();
    usedCodes_.clear();
}

} // namespace oauth
