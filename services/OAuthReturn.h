#pragma once
// What the two authorisation flows share: a random `state` per flow, and the checks a returning
// link passes before its code is used. The makers' pages may not forward `state`, so a link without
// one is accepted; one whose `state` is present and wrong is refused, and a code is used once (a
// replayed link is dropped). Main thread only.
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace oauth {

// 32 hex digits from the system's random source.
std::string newState();

// A link split as far as the checks need: "scheme://authority/path?query#fragment".
struct LinkParts {
    std::string scheme, authority, path, query;
};
std::optional<LinkParts> splitLink(std::string_view link);

// The percent-decoded value of the first `name` parameter of a query ("+" read as a blank), or
// absent.
std::optional<std::string> queryParam(std::string_view query, std::string_view name);

// One flow's memory: the state of the flow started last and the codes already used.
class ReturnGuard {
public:
    static constexpr std::size_t kRememberedCodes = 64;

    // A new state for a flow that starts now; replaces the previous one.
    const std::string& begin();
    const std::string& pendingState() const { return state_; }

    // Whether a returning link with this query may be used; records its code when it may. Refused:
    // no "code", a "state" that differs from the pending one (or any state when none is pending), or
    // a code used before. `why` receives the reason (no secret in it).
    bool accept(std::string_view query, std::string* why = nullptr);

    void reset();

private:
    std::string state_;
    std::deque<std::string> usedCodes_;
};

} // namespace oauth
