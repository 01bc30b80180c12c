/*
 * Logs each review request and counts it in a process-wide counter that tests can read and reset.
 */
#include "platform/device/StoreReview.h"

#include "platform/core/Log.h"

namespace plat {

namespace {
std::size_t requests = 0;
}

void StoreReview::requestReview() {
    ++requests;
    logInfo("Store review: the review prompt would show now");
}

std::size_t StoreReview::requestCount() {
    return requests;
}

void StoreReview::resetForTests() {
    requests = 0;
}

} // namespace plat
