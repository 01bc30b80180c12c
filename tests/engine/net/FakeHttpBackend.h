/*
 * Stands in for the network: start() hands the transport an Exchange and keeps the same object in
 * the exchanges list, so whatever the test sets through answer() or failConnection() is what the
 * transport reads at its next status() check. The counters record how often the transport polled,
 * released or asked for a texture, for tests to compare afterwards. There is no locking, so the
 * test and the transport must run on one thread.
 */
#pragma once
// An HTTP backend driven by the test: every started exchange stays running until the test answers
// or fails it. Answers to decode-as-texture exchanges are decoded with the real decoders.
#include "engine/net/AnswerTexture.h"
#include "engine/net/IVL_HTTPBackend.h"

#include <memory>
#include <string>
#include <strings.h>
#include <vector>

namespace vtest {

class FakeHttpBackend final : public VL_HTTPRequestUtils::IVL_HTTPBackend {
public:
    using Status = VL_HTTPRequestUtils::IVL_HTTPExchange::Status;

    struct Exchange final : VL_HTTPRequestUtils::IVL_HTTPExchange {
        VL_HTTPRequestUtils::HTTPExchangeDescription sent;
        Status state = Status::Running;
        long code = 0;
        std::string errorText;
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;
        int releases = 0;
        int textureReads = 0;

        Status status() const override { return state; }
        long responseCode() const override { return code; }
        std::string error() const override { return errorText; }
        // Empties the body, so a second call returns no bytes and texture() has to be called
        // before this one.
        VL_HTTPRequestUtils::Bytes takeData() override {
            VL_HTTPRequestUtils::Bytes b(body.begin(), body.end());
            body.clear();
            return b;
        }
        // Ignores case and returns the first match. Lengths are compared first because strncasecmp
        // alone would accept a longer stored name that merely starts with the one asked for.
        std::optional<std::string> responseHeader(std::string_view name) const override {
            for (const auto& [n, v] : headers)
                if (n.size() == name.size() && ::strncasecmp(n.data(), name.data(), n.size()) == 0) return v;
            return std::nullopt;
        }
        std::shared_ptr<plat::Texture> texture() override {
            ++textureReads;
            return VL_HTTPRequestUtils::answerTexture(
                std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()), sent.url,
                sent.decodeLimits);
        }
        // Only counts; the exchange stays in the list, so a test can still inspect it and notice a
        // double release.
        void release() override { ++releases; }

        // The server's answer: below 400 a success, else a protocol error (the status line as error).
        void answer(long status, std::string bytes, std::string contentType) {
            // A 301 or 304 therefore ends as Success here, and a 404 as ProtocolError with the
            // text "HTTP/1.1 404".
            code = status;
            body = std::move(bytes);
            if (!contentType.empty()) headers.emplace_back("Content-Type", std::move(contentType));
            state = status < 400 ? Status::Success : Status::ProtocolError;
            if (status >= 400) errorText = "HTTP/1.1 " + std::to_string(status);
        }
        void failConnection(std::string error) {
            state = Status::ConnectionError;
            errorText = std::move(error);
        }
        std::string header(std::string_view name) const {
            for (const auto& [n, v] : sent.headers)
                if (n == name) return v;
            return {};
        }
    };

    std::shared_ptr<VL_HTTPRequestUtils::IVL_HTTPExchange>
    start(VL_HTTPRequestUtils::HTTPExchangeDescription description) override {
        auto e = std::make_shared<Exchange>();
        e->sent = std::move(description);
        exchanges.push_back(e);
        return e;
    }
    void poll() override { ++polls; }

    // The newest exchange sent to `url`, or null.
    std::shared_ptr<Exchange> find(std::string_view url) const {
        for (auto it = exchanges.rbegin(); it != exchanges.rend(); ++it)
            if ((*it)->sent.url == url) return *it;
        return nullptr;
    }

    std::vector<std::shared_ptr<Exchange>> exchanges;
    int polls = 0;
};

} // namespace vtest
