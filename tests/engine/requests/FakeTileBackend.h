#pragma once
// An HTTP client under the test's control, put under the real transport: it records every exchange
// the transport starts and keeps it running until the test answers or fails it. The transport
// itself enforces timeouts (on the test's clock) and aborts, and answers exactly once.
#include "engine/net/AnswerTexture.h"
#include "engine/net/IVL_HTTPBackend.h"
#include "platform/image/ImageCodec.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace vtest {

class FakeTileBackend final : public VL_HTTPRequestUtils::IVL_HTTPBackend {
public:
    using Status = VL_HTTPRequestUtils::IVL_HTTPExchange::Status;
    using Description = VL_HTTPRequestUtils::HTTPExchangeDescription;

    struct Entry final : VL_HTTPRequestUtils::IVL_HTTPExchange {
        Description sent;
        Status state = Status::Running;
        long code = 0;
        std::string errorText;
        std::string body;
        std::string contentType;
        int releases = 0;

        Status status() const override { return state; }
        long responseCode() const override { return code; }
        std::string error() const override { return errorText; }
        VL_HTTPRequestUtils::Bytes takeData() override {
            VL_HTTPRequestUtils::Bytes b(body.begin(), body.end());
            body.clear();
            return b;
        }
        std::optional<std::string> responseHeader(std::string_view name) const override {
            if (name == "content-type" && !contentType.empty()) return contentType;
            return std::nullopt;
        }
        std::shared_ptr<plat::Texture> texture() override {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(body.data());
            // Placeholder bodies ("bytes") are no pictures; a test that wants a texture answers one.
            if (plat::sniffImageType(std::span(bytes, body.size())) == plat::ImageFileType::Unknown)
                return nullptr;
            return VL_HTTPRequestUtils::answerTexture(
                std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()), sent.url,
                sent.decodeLimits);
        }
        void release() override { ++releases; }
    };

    std::shared_ptr<VL_HTTPRequestUtils::IVL_HTTPExchange> start(Description d) override {
        auto e = std::make_shared<Entry>();
        e->sent = std::move(d);
        sent.push_back(e);
        return e;
    }

    // The answer reaches the request at the transport's next frame. Not cached: no image type.
    static void succeed(Entry& e, std::string body = "bytes", std::string type = "application/octet-stream") {
        e.code = 200;
        e.body = std::move(body);
        e.contentType = std::move(type);
        e.state = Status::Success;
    }
    static void fail(Entry& e, long status = 404) {
        e.code = status;
        e.errorText = "HTTP/1.1 404 Not Found";
        e.state = Status::ProtocolError;
    }

    // Exchanges the transport still waits for.
    std::vector<std::shared_ptr<Entry>> running() const {
        std::vector<std::shared_ptr<Entry>> out;
        std::copy_if(sent.begin(), sent.end(), std::back_inserter(out),
                     [](const auto& e) { return e->releases == 0 && e->state == Status::Running; });
        return out;
    }
    std::shared_ptr<Entry> byUrl(const std::string& url) const {
        for (const auto& e : sent)
            if (e->sent.url == url) return e;
        return nullptr;
    }
    static std::string header(const Description& d, const std::string& name) {
        for (const auto& [k, v] : d.headers)
            if (k == name) return v;
        return {};
    }
    static bool hasHeader(const Description& d, const std::string& name) {
        return std::any_of(d.headers.begin(), d.headers.end(),
                           [&](const auto& h) { return h.first == name; });
    }

    std::vector<std::shared_ptr<Entry>> sent;
};

} // namespace vtest
