#pragma once
// The phone's store review prompt. There is no store here: a request is logged and counted.
// Main thread only.
#include <cstddef>

namespace plat {

class StoreReview {
public:
    static void requestReview();
    static std::size_t requestCount();
    static void resetForTests();
};

} // namespace plat
