/*
 * Puts a request processor into a small scene where the test decides when time passes, when a
 * frame runs and what the network answers. `SetUp` adds the job components first, then fetches the
 * processor and gives it the fake backend and a clock that reads `t`. A test builds a request with
 * `make`, sends it, steps with `frame` or `settle`, and reads the outcome through `answerCount`
 * and `answerOf`.
 */
#pragma once
// A map-scene stand-in for transport tests: the background-job components on a small pool, the
// shared HTTP processor on a fake backend, a transport clock the test sets, a temporary data folder.
#include "engine/jobs/SorvinBackgroundJobsCallbackCaller.h"
#include "engine/jobs/SorvinBackgroundJobsProcessor.h"
#include "engine/net/VL_HTTPRequestProcessor.h"
#include "engine/net/VL_HTTPResponse.h"
#include "platform/core/ThreadPool.h"
#include "platform/image/ImageCodec.h"
#include "tests/engine/net/FakeHttpBackend.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vtest {

namespace http = VL_HTTPRequestUtils;

struct TransportFixture : ::testing::Test {
    TempDataFolder folder; // before the processor, which takes its cache folder from it
    SceneHarness h;
    plat::ThreadPool pool{2};
    std::shared_ptr<FakeHttpBackend> backend = std::make_shared<FakeHttpBackend>();
    float t = 0; // the transport clock
    http::VL_HTTPRequestProcessor* processor = nullptr;
    // Keyed by the request's address, with a list for each request, so that a second answer to one
    // request shows up instead of overwriting the first.
    std::map<const http::VL_HTTPRequest*, std::vector<http::VL_HTTPResponse>> answers;
    int thrown = 0;

    void SetUp() override {
        auto* jobs = plat::SceneObject::create("Jobs");
        jobs->addComponent<SorvinBackgroundJobsProcessor>()->setThreadPool(&pool);
        jobs->addComponent<SorvinBackgroundJobsCallbackCaller>();
        processor = http::VL_HTTPRequestProcessor::Instance();
        processor->setBackend(backend);
        processor->setClock([this] { return t; });
    }
    void TearDown() override { settle(); }

    // A request whose answers are collected in `answers`.
    http::VL_HTTPRequestPtr make(const std::string& url, const std::string& method = "GET",
                                 float timeout = 10.f, std::shared_ptr<http::HeaderTable> headers = nullptr,
                                 bool disableCache = false) {
        auto r = http::VL_HTTPRequest::create(url, nullptr, timeout, std::move(headers), disableCache);
        r->RequestMethod = method;
        // Holds a raw pointer: a shared one stored in the request's own callback would keep the
        // request alive for ever.
        r->Callback = [this, raw = r.get()](const http::VL_HTTPResponse& resp) {
            answers[raw].push_back(resp);
        };
        return r;
    }
    // Uses `find`, so asking about an unanswered request adds no entry and `answers.empty()` keeps
    // its meaning.
    std::size_t answerCount(const http::VL_HTTPRequestPtr& r) const {
        auto it = answers.find(r.get());
        return it == answers.end() ? 0 : it->second.size();
    }
    // Throws when no answer has come, so check `answerCount` first.
    const http::VL_HTTPResponse& answerOf(const http::VL_HTTPRequestPtr& r) const {
        return answers.at(r.get()).at(0);
    }

    void frame() { h.step(); }
    // Frames with the job pool drained in between, so that cache reads and writes complete.
    void settle(int frames = 4) {
        // With the default of 4 this makes five frames: four followed by a drain, and a last one
        // to deliver what the last drain finished.
        for (int i = 0; i < frames; ++i) {
            h.step();
            pool.waitIdle();
        }
        h.step();
    }

    std::string cacheFile(const std::string& url) const { return processor->getCachePath(url); }
    static std::string readAll(const std::string& path) {
        // A file that cannot be opened reads as an empty string.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void writeAll(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete on
        // return.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string png(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        plat::Image img(w, h, plat::PixelFormat::RGBA8);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Four bytes per pixel: x = 2 starts at byte 8 of its row.
                std::uint8_t* p = img.row(y) + 4 * x;
                p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
            }
        auto enc = plat::encodePng(img);
        return std::string(enc->begin(), enc->end());
    }
    static std::string text(const std::optional<http::Bytes>& b) {
        return b ? std::string(b->begin(), b->end()) : "<none>";
    }
};

} // namespace vtest
