/*
 * Drives a scene frame by frame for tests that depend on network results, with one shared loop and
 * an overload per client type that supplies the way to wait.
 */
#pragma once
// Steps frames until a condition holds, waiting for the network between frames instead of
// spinning or sleeping. Bounded by `timeout` of real time.
#include "platform/net/WebClient.h"
#include "platform/net/WebSocketClient.h"
#include "tests/support/SceneHarness.h"

#include <algorithm>
#include <chrono>

namespace vtest {

// Steps before it tests, so at least one frame runs even with a zero timeout, and a condition met
// by the last frame still counts as success.
template <typename Pred, typename Wait>
bool pumpFrames(SceneHarness& h, Pred done, Wait wait, std::chrono::milliseconds timeout) {
    using clock = std::chrono::steady_clock;
    const auto end = clock::now() + timeout;
    for (;;) {
        h.step();
        if (done()) return true;
        const auto now = clock::now();
        if (now >= end) return false;
        // The 50 ms cap keeps frames coming when no network event arrives: with 120 ms left it
        // waits up to 50, with 30 ms left up to 30.
        wait(std::min<std::chrono::milliseconds>(
            std::chrono::duration_cast<std::chrono::milliseconds>(end - now), std::chrono::milliseconds(50)));
    }
}

template <typename Pred>
bool pumpUntil(SceneHarness& h, plat::WebClient& client, Pred done,
               std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    return pumpFrames(
        h, done, [&](std::chrono::milliseconds d) { client.waitForCompletion(d); }, timeout);
}

template <typename Pred>
bool pumpUntil(SceneHarness& h, plat::WebSocketClient& client, Pred done,
               std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    return pumpFrames(
        h, done, [&](std::chrono::milliseconds d) { client.waitForEvent(d); }, timeout);
}

} // namespace vtest
