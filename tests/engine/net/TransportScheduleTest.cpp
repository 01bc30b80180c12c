/*
 * Checks how the processor schedules, sends, caches and answers requests, with frames, time and
 * network replies all in the test's hands. The usual path is to send a request, run a frame that
 * starts it, settle the exchange found through `backend->find(url)`, and run another frame that
 * delivers the answer to the callback. `settle` replaces the plain frame where a cache read or
 * write has to finish on the pool. Two tests build their own scene: one needs files on disk before
 * the first frame, the other leaves the job components out.
 */
#include "app/VL_LogService.h"
#include "tests/engine/net/TransportFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

using namespace vtest;
namespace fs = std::filesystem;

// Requests 0 to 1499 are queued and the newest start first. Frame one takes 1499 down to 499,
// which is 1499 - 499 + 1 = 1001 requests, and frame two takes the remaining 499, from 498 down to
// 0.
TEST_F(TransportFixture, AtMost1001StartPerFrameNewestFirst) {
    std::vector<http::VL_HTTPRequestPtr> reqs;
    for (int i = 0; i < 1500; ++i) {
        reqs.push_back(make("https://h.example/" + std::to_string(i)));
        reqs.back()->Send();
    }
    EXPECT_TRUE(backend->exchanges.empty()) << "nothing starts before the processor's next frame";
    frame();
    ASSERT_EQ(backend->exchanges.size(), 1001u);
    EXPECT_EQ(backend->exchanges.front()->sent.url, "https://h.example/1499");
    EXPECT_EQ(backend->exchanges.back()->sent.url, "https://h.example/499");
    frame();
    ASSERT_EQ(backend->exchanges.size(), 1500u);
    EXPECT_EQ(backend->exchanges.back()->sent.url, "https://h.example/0");
    EXPECT_TRUE(processor->requestQueue.empty());
    EXPECT_EQ(processor->runningCount(), 1500u);
    for (auto& r : reqs)
        r->Abort();
    // The cap applies to starts and not to endings: a single frame ends all 1500 aborted requests.
    frame();
    EXPECT_EQ(processor->runningCount(), 0u);
    // Counts the requests that were answered, since the map has one entry for each request.
    EXPECT_EQ(answers.size(), 1500u);
}

TEST_F(TransportFixture, WhatGoesOnTheWire) {
    auto headers = std::make_shared<http::HeaderTable>(http::HeaderTable{{"email", "a@b.c"},
                                                                         {"content-type", "text/plain"},
                                                                         {"decode-as-texture", "true"},
                                                                         {"user-token", "t"}});
    auto post = make("https://api.example/post", "POST", 10, headers);
    post->BodyRaw = http::Bytes{'{', '}'};
    post->Send();
    auto put = make("https://api.example/put", "PUT");
    put->Send(); // no body given: an empty one
    auto form =
        make("https://api.example/form", "POST", 10,
             std::make_shared<http::HeaderTable>(http::HeaderTable{{"Content-Type", "application/json"}}));
    // This request carries a raw body, a form and its own Content-Type, to show which of them wins
    // on the wire.
    form->BodyRaw = http::Bytes{'x'};
    form->FormData =
        std::vector<http::MultipartFormSection>{{"file", "bytes", "a.gpx", "application/gpx+xml"}};
    form->Send();
    auto del = make("https://api.example/del", "DELETE");
    del->FormData = std::vector<http::MultipartFormSection>{{"f", "v", "", ""}};
    del->Send();
    auto get = make("https://api.example/get", "GET", 10,
                    std::make_shared<http::HeaderTable>(http::HeaderTable{{"Accept", "*/*"}}));
    get->BodyRaw = http::Bytes{'x'};
    get->Send();
    frame();

    // Exchanges are looked up by URL because the newest request starts first, so their order in
    // the list is not the order of sending.
    auto p = backend->find("https://api.example/post");
    ASSERT_TRUE(p);
    using H = std::vector<std::pair<std::string, std::string>>;
    // Table order; the marker gone; the caller's Content-Type replaced.
    EXPECT_EQ(p->sent.headers,
              (H{{"email", "a@b.c"}, {"user-token", "t"}, {"Content-Type", "application/json"}}));
    EXPECT_EQ(p->sent.body, (http::Bytes{'{', '}'}));
    EXPECT_FALSE(p->sent.form);
    EXPECT_TRUE(p->sent.decodeAsTexture);
    // Sending edits the shared table in place. Of the four entries three remain, among them the
    // caller's own `content-type`, even though a different value went out.
    EXPECT_EQ(headers->size(), 3u) << "only the marker leaves the caller's table";

    auto u = backend->find("https://api.example/put");
    // Without a header table the PUT still gets its Content-Type, and its body is present but
    // empty, which is not the same as the absent body checked for the form, DELETE and GET below.
    EXPECT_EQ(u->sent.headers, (H{{"Content-Type", "application/json"}}));
    EXPECT_EQ(u->sent.body, http::Bytes{});

    auto f = backend->find("https://api.example/form");
    ASSERT_TRUE(f->sent.form);
    EXPECT_EQ(f->sent.form->at(0).fileName, "a.gpx");
    EXPECT_FALSE(f->sent.body) << "the form replaces the raw body";
    EXPECT_TRUE(f->sent.headers.empty()) << "the client sets the multipart Content-Type with its boundary";

    // The DELETE was given a form and the GET a raw body; neither method passes a payload on.
    for (const char* url : {"https://api.example/del", "https://api.example/get"}) {
        auto e = backend->find(url);
        EXPECT_FALSE(e->sent.body) << url;
        EXPECT_FALSE(e->sent.form) << url;
    }
    EXPECT_EQ(backend->find("https://api.example/get")->sent.headers, (H{{"Accept", "*/*"}}));
    // Ends all five exchanges, so that none is left running when the test is over.
    for (auto& e : backend->exchanges)
        e->answer(200, "{}", "application/json");
    frame();
}

TEST_F(TransportFixture, ResponseTextsAndTimes) {
    auto r = make("https://h.example/a");
    r->Send();
    // The request is sent at 0 but starts in the frame at 1, and time counts from the start: 1.25
    // - 1 = 0.25 elapsed, and 1.5 - 1 = 0.5 as the response time. These values are exact in binary
    // floating point, so they can be compared for equality.
    t = 1.f;
    frame();
    t = 1.25f;
    EXPECT_EQ(processor->getElapsedTime(*r), 0.25f);
    backend->find("https://h.example/a")->answer(404, "nope", "text/plain");
    t = 1.5f;
    frame();
    const auto& resp = answerOf(r);
    EXPECT_EQ(resp.ResponseTime(), 0.5f);
    EXPECT_EQ(resp.DataAsText(), "nope");
    EXPECT_EQ(resp.ToString(), "https://h.example/a  404 ResponseTime : 0.5s Error : HTTP/1.1 404");
    // Once the request is answered there is no elapsed time to report, and the result is empty,
    // not 0.
    EXPECT_FALSE(processor->getElapsedTime(*r));

    // Responses are also built by hand here, to check the text of a cache hit and a status that is
    // neither success nor error without running an exchange.
    const http::VL_HTTPResponse cached(200, 0.125f, http::Bytes{}, std::nullopt, false, false, r, true,
                                       nullptr);
    EXPECT_EQ(cached.ToString(), "https://h.example/a  200 ResponseTime : 0.125s Loaded From Cache");
    EXPECT_TRUE(cached.IsSuccess());
    // A 302 does not count as success. The missing body reads as empty text, so `DataAsText`
    // cannot tell an absent body from an empty one.
    const http::VL_HTTPResponse redirect(302, 0, std::nullopt, std::nullopt, false, false, r, false, nullptr);
    EXPECT_FALSE(redirect.IsSuccess());
    EXPECT_EQ(redirect.DataAsText(), "");
    // Two digits for each byte, with the leading zero kept: 0x00 gives `00`. Digits are lower case
    // unless the second argument is true.
    EXPECT_EQ(http::VL_HTTPRequestProcessor::bytesToHex(std::vector<std::uint8_t>{0x00, 0xAB, 0x7F}),
              "00ab7f");
    EXPECT_EQ(http::VL_HTTPRequestProcessor::bytesToHex(std::vector<std::uint8_t>{0xAB}, true), "AB");
}

TEST_F(TransportFixture, CacheFilesAreNamedAfterTheUrlHash) {
    // The expected name is written out because files already on disk are found by it. A change to
    // the hash would leave them unused under their old names.
    EXPECT_EQ(http::VL_HTTPRequestProcessor::getHashFromUrl("abc"), "1099313834");
    EXPECT_EQ(http::VL_HTTPRequestProcessor::getHashFromUrl(""), "371857150");
    EXPECT_EQ(processor->getCacheFolderPath(), (folder.path() / "cache").string() + "/");
    EXPECT_EQ(processor->getCachePath("abc"), processor->getCacheFolderPath() + "1099313834");
}

TEST_F(TransportFixture, TheDefaultClockIsSceneTime) {
    auto scene = http::VL_HTTPRequestProcessor::Instance();
    // An empty function brings back the default clock, so `t` has no effect in this test.
    scene->setClock({});
    auto r = make("https://h.example/slow", "GET", 1.f);
    r->Send();
    // Each step is a number of frames and the seconds per frame. The request starts in this frame,
    // three more bring it to 0.75 s, and the ten paused frames add nothing.
    h.step(1, 0.25f); // started
    h.step(3, 0.25f); // 0.75 s
    EXPECT_EQ(answerCount(r), 0u);
    h.world().time().timeScale = 0; // paused scene time: no timeout however long the frames
    h.step(10, 0.25f);
    EXPECT_EQ(answerCount(r), 0u);
    h.world().time().timeScale = 1;
    // 0.75 + 0.25 reaches the timeout of 1 s exactly, and a request times out only beyond it; the
    // next frame brings it to 1.25 s.
    h.step(1, 0.25f); // exactly 1 s: not yet
    EXPECT_EQ(answerCount(r), 0u);
    h.step(1, 0.25f);
    ASSERT_EQ(answerCount(r), 1u);
    EXPECT_TRUE(answerOf(r).TimedOut());
}

TEST_F(TransportFixture, ImageAnswersAreCachedForLaterGets) {
    const std::string url = "https://tiles.example/5/3/4.png";
    const std::string body = png(3, 3, 1, 2, 3);
    auto first = make(url);
    first->Send();
    frame();
    backend->find(url)->answer(200, body, "image/png");
    // A plain frame would deliver the answer, but the file is written on the pool, so the pool has
    // to be drained before the file is read.
    settle();
    // A missing file reads as an empty string, so this comparison also fails if nothing was
    // stored. The cache holds the encoded bytes exactly as they were received.
    ASSERT_EQ(readAll(cacheFile(url)), body);

    auto second = make(url);
    second->Send();
    settle();
    ASSERT_EQ(answerCount(second), 1u);
    EXPECT_TRUE(answerOf(second).LoadedFromCache());
    EXPECT_EQ(text(answerOf(second).Data()), body);
    EXPECT_EQ(backend->exchanges.size(), 1u) << "the second GET was not sent";
}

// Nothing cached is ever empty: an empty file is damaged. Its request fails once and the file goes,
// so the next request downloads again.
TEST_F(TransportFixture, AnEmptyCacheFileIsAFailureAndIsRemoved) {
    const std::string url = "https://tiles.example/5/3/4.webp";
    writeAll(cacheFile(url), "");
    auto r = make(url);
    r->Send();
    settle();
    ASSERT_EQ(answerCount(r), 1u);
    EXPECT_FALSE(answerOf(r).IsSuccess());
    EXPECT_EQ(answerOf(r).StatusCode(), 0);
    EXPECT_FALSE(answerOf(r).LoadedFromCache());
    EXPECT_FALSE(answerOf(r).Data());
    EXPECT_FALSE(fs::exists(cacheFile(url)));
    // The failed read does not turn into a download within the same request; that is left to the
    // next one.
    EXPECT_TRUE(backend->exchanges.empty());

    auto again = make(url);
    again->Send();
    // One frame is enough: with the file gone, the request goes straight to the backend.
    frame();
    ASSERT_TRUE(backend->find(url)) << "downloaded again";
}

TEST_F(TransportFixture, EmptyCacheKeepsOnlyTheNewestFile) {
    fs::create_directories(processor->getCacheFolderPath());
    // An hour back, so that all five time stamps lie in the past.
    const auto base = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (int i = 0; i < 5; ++i) {
        const std::string f = processor->getCacheFolderPath() + "f" + std::to_string(i);
        writeAll(f, "x");
        // Age runs against both name and creation order: f0 is written first but stamped base + 4
        // min, and f4 is written last and stamped base + 0. Keeping the last file by name or by
        // creation would leave f4 instead.
        fs::last_write_time(f, base + std::chrono::minutes(4 - i)); // f0 is the newest
    }
    processor->emptyCache();
    std::vector<std::string> left;
    for (auto& e : fs::directory_iterator(processor->getCacheFolderPath()))
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"f0"});
    fs::remove_all(processor->getCacheFolderPath());
    processor->emptyCache(); // no folder: nothing to do
}

// The scene is made after the files, because the trimming happens once the processor gets its
// first frame. 10005 files are 5 over the limit, so files 0 to 4 must go, with stamps from 10
// hours down to 6 hours old.
TEST(TransportCacheSizeTest, AtTheFirstFrameTheOldestFilesBeyond10000AreDeleted) {
    TempDataFolder folder;
    const fs::path cache = folder.path() / "cache";
    fs::create_directories(cache);
    const auto now = fs::file_time_type::clock::now();
    for (int i = 0; i < 10005; ++i) {
        const fs::path f = cache / std::to_string(i);
        std::ofstream(f) << 'x';
        // Files 0..4 are the oldest; the rest share one time and keep their order by name.
        fs::last_write_time(f, i < 5 ? now - std::chrono::hours(10 - i) : now);
    }
    SceneHarness h;
    auto* p = http::VL_HTTPRequestProcessor::Instance();
    p->setBackend(std::make_shared<FakeHttpBackend>());
    // Creating the processor deletes nothing yet; all files are still there until the step below.
    EXPECT_EQ(std::distance(fs::directory_iterator(cache), fs::directory_iterator()), 10005);
    h.step();
    EXPECT_EQ(std::distance(fs::directory_iterator(cache), fs::directory_iterator()), 10000);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(fs::exists(cache / std::to_string(i)));
    // File 5 has the same stamp as the other survivors, so its presence shows that the trimming
    // stopped at the limit.
    EXPECT_TRUE(fs::exists(cache / "5"));
}

TEST_F(TransportFixture, AThrowingCallbackIsLoggedAndTheAnswerStillCached) {
    vtest::LogCapture logs;
    const std::string url = "https://tiles.example/throws.png";
    // Created directly and not with `make`, whose callback records answers and does not throw.
    auto r = http::VL_HTTPRequest::create(url, [this](const http::VL_HTTPResponse&) {
        ++thrown;
        throw std::runtime_error("caller bug");
    });
    r->Send();
    frame();
    backend->find(url)->answer(200, png(1, 1, 0, 0, 0), "image/png");
    settle();
    // The exception does not lead to a second delivery, nor does it keep the picture from being
    // written to the cache.
    EXPECT_EQ(thrown, 1);
    EXPECT_TRUE(logs.contains("caller bug"));
    EXPECT_TRUE(fs::exists(cacheFile(url)));
}

TEST_F(TransportFixture, CallbacksRunOnTheMainThread) {
    // One answer comes from a file read on the pool and the other from the backend; both have to
    // reach their callback on the main thread.
    writeAll(cacheFile("https://h.example/cached"), "bytes");
    std::vector<bool> onMain;
    for (const char* url : {"https://h.example/cached", "https://h.example/net"})
        http::VL_HTTPRequest::create(url, [&](const http::VL_HTTPResponse&) {
            onMain.push_back(plat::isMainThread());
        })->Send();
    // Starts both requests. The exchange for the second URL does not exist before this frame, so
    // `find` has to come after it.
    frame();
    backend->find("https://h.example/net")->answer(200, "", "");
    settle();
    // The comparison also checks the number of calls: two entries mean that each callback ran
    // once.
    EXPECT_EQ(onMain, (std::vector<bool>{true, true}));
}

// Covers three states at once: `running` has an open exchange, `reading` has started its cache
// read, and `queued` is sent after the frame and so has not started when the scene object is
// destroyed.
TEST_F(TransportFixture, WhenTheSceneGoesQueuedAndRunningRequestsEndWithoutAnswer) {
    writeAll(cacheFile("https://h.example/cached"), "bytes");
    auto running = make("https://h.example/running");
    auto reading = make("https://h.example/cached");
    running->Send();
    reading->Send();
    frame();
    auto queued = make("https://h.example/queued");
    queued->Send();
    // From here on `processor` points to an object that is being destroyed and must not be used
    // again; the rest of the test works through `fresh`.
    h.world().destroy(&processor->sceneObject());
    frame();
    // Gives the pending cache read time to finish, to show that its result is dropped when its
    // processor is gone.
    settle();
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(backend->find("https://h.example/running")->releases, 1) << "the dropped exchange is stopped";
    EXPECT_FALSE(backend->find("https://h.example/queued"));

    // The next access makes a new processor, which works as before.
    auto* fresh = http::VL_HTTPRequestProcessor::Instance();
    ASSERT_NE(fresh, nullptr);
    // The new processor knows nothing of the old one's setup, so it has to be given the fake
    // backend again.
    fresh->setBackend(backend);
    auto again = make("https://h.example/again");
    again->Send();
    frame();
    backend->find("https://h.example/again")->answer(200, "ok", "text/plain");
    frame();
    EXPECT_EQ(answerCount(again), 1u);
}

// Random interleavings of sending, aborting, answering, failing, clock moves and frames: every
// request is answered exactly once, with flags that match what happened, every exchange is released
// once, and a request aborted before it started never goes out.
TEST_F(TransportFixture, RandomSchedulesAnswerEveryRequestExactlyOnce) {
    // What the test knows about one request, recorded when it is sent, aborted and answered, and
    // compared with the response after the run.
    struct Tracked {
        http::VL_HTTPRequestPtr req;
        bool cached = false;
        bool abortedWhileQueued = false;
        int answersSeen = 0;
        // The request's abort flag as it stood inside the callback. A later abort of an already
        // answered request must not count against the response.
        bool abortedAtAnswer = false;
        std::optional<http::VL_HTTPResponse> response;
    };
    const std::string cachedBody = png(1, 1, 9, 9, 9);
    // 40 seeds with 250 steps make 10,000 random actions. The trace names the seed, so a failing
    // schedule can be run again on its own.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        // Plain modulo on `mt19937` gives the same sequence with every standard library, which the
        // standard distributions do not promise.
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        std::vector<std::shared_ptr<Tracked>> all;
        for (int step = 0; step < 250; ++step) {
            switch (pick(7)) {
            case 0:
            case 1: {
                auto tr = std::make_shared<Tracked>();
                // The seed and index make each URL unique, so cache files left by earlier seeds
                // cannot turn a request into an unexpected hit.
                const std::string url =
                    "https://h.example/s" + std::to_string(seed) + "/" + std::to_string(all.size());
                const bool get = pick(3) != 0;
                // Two GETs in three, and a quarter of those with a file already in the cache,
                // which makes about one request in six a cache hit. The timeouts are 1, 2, 3 or 4
                // s.
                tr->cached = get && pick(4) == 0;
                if (tr->cached) writeAll(cacheFile(url), cachedBody);
                tr->req = http::VL_HTTPRequest::create(url, nullptr, 1.f + static_cast<float>(pick(4)));
                tr->req->RequestMethod = get ? "GET" : "POST";
                // `Tracked` owns the request and the request owns its callback, so a strong
                // pointer here would close a cycle. `all` keeps the entry alive until the run is
                // over, which is why the result of `lock` is used without a check.
                std::weak_ptr<Tracked> weak = tr;
                tr->req->Callback = [weak](const http::VL_HTTPResponse& r) {
                    auto s = weak.lock();
                    ++s->answersSeen;
                    s->abortedAtAnswer = s->req->Aborted();
                    s->response.emplace(r);
                };
                tr->req->Send();
                all.push_back(tr);
                break;
            }
            case 2:
                if (!all.empty()) {
                    // The pick may fall on a request that is already answered or aborted; a late
                    // or repeated abort must not produce another answer.
                    auto& tr = all[static_cast<std::size_t>(pick(static_cast<int>(all.size())))];
                    const auto& q = processor->requestQueue;
                    // Has to be decided before `Abort` is called. A request still in the queue at
                    // this moment must never reach the backend.
                    if (!tr->req->Aborted() && std::find(q.begin(), q.end(), tr->req) != q.end())
                        tr->abortedWhileQueued = true;
                    tr->req->Abort();
                }
                break;
            case 3:
                if (!backend->exchanges.empty()) {
                    auto& ex = backend->exchanges[static_cast<std::size_t>(
                        pick(static_cast<int>(backend->exchanges.size())))];
                    // The list also keeps finished exchanges, and those must not be settled a
                    // second time.
                    if (ex->state == FakeHttpBackend::Status::Running) {
                        switch (pick(4)) {
                        case 0:
                            ex->answer(200, "img", "image/jpeg");
                            break;
                        case 1:
                            ex->answer(200, "{}", "application/json");
                            break;
                        case 2:
                            ex->answer(503, "busy", "text/plain");
                            break;
                        default:
                            ex->failConnection("reset");
                            break;
                        }
                    }
                }
                break;
            case 4:
                // Moves by 0 to 1.25 s in quarter steps, so a request can run out of time after a
                // single move or survive several.
                t += static_cast<float>(pick(6)) * 0.25f;
                break;
            case 5:
                frame();
                break;
            default:
                frame();
                // Draining here and not in the case above mixes frames that find cache reads
                // finished with frames that may find them still running.
                pool.waitIdle();
                break;
            }
        }
        // Must come before the jump. A request's time counts from its start, so one started after
        // the jump would have used up none of its timeout and would stay unanswered.
        frame();     // the last requests start
        t += 1000.f; // then everything left runs out of time
        settle(6);
        for (const auto& tr : all) {
            SCOPED_TRACE(tr->req->Url);
            ASSERT_EQ(tr->answersSeen, 1);
            const auto& r = *tr->response;
            EXPECT_EQ(r.Aborted(), tr->abortedAtAnswer);
            // Cache hits are left out of the abort case, because an aborted hit may still be
            // answered with its data.
            if (r.TimedOut() || (r.Aborted() && !r.LoadedFromCache())) {
                EXPECT_EQ(r.StatusCode(), 0);
                EXPECT_FALSE(r.Data());
                EXPECT_FALSE(r.IsSuccess());
            }
            const bool cacheHit = tr->cached && tr->req->RequestMethod == "GET";
            // Holds for aborted requests too: a request with a cached file is answered from it
            // even when it was aborted in the queue.
            EXPECT_EQ(r.LoadedFromCache(), cacheHit);
            if (tr->abortedWhileQueued && !cacheHit) {
                EXPECT_FALSE(backend->find(tr->req->Url)) << "aborted before its start, yet sent";
                EXPECT_EQ(r.Error(), "VL_HTTPRequest Aborted by User");
            }
        }
        // Exactly one release whichever way the exchange ended: 0 would leave it open, and 2 would
        // mean that two paths both let go of it.
        for (const auto& ex : backend->exchanges)
            ASSERT_EQ(ex->releases, 1);
        EXPECT_EQ(processor->runningCount(), 0u);
        EXPECT_TRUE(processor->requestQueue.empty());
        // The backend is shared by all seeds, so the list is emptied to keep the next round's
        // picks and checks to its own exchanges.
        backend->exchanges.clear();
    }
}

// A scene without the background-job components: a cache hit is not left waiting for a processor
// that is not there. It is answered once, as a failure, in the next frame; and an answer to cache
// holds no bytes in a queue for ever.
TEST(TransportWithoutJobsTest, ACacheHitIsAnsweredOnceAsAFailure) {
    TempDataFolder folder;
    SceneHarness h;
    vtest::LogCapture logs;
    auto backend = std::make_shared<FakeHttpBackend>();
    auto* p = http::VL_HTTPRequestProcessor::Instance();
    p->setBackend(backend);
    const std::string url = "https://tiles.example/1/0/0.png";
    // Uses the fixture's static helpers without its `SetUp`, which would add the very job
    // components this test leaves out.
    TransportFixture::writeAll(p->getCachePath(url), TransportFixture::png(1, 1, 1, 2, 3));
    std::vector<http::VL_HTTPResponse> got;
    auto r =
        http::VL_HTTPRequest::create(url, [&](const http::VL_HTTPResponse& resp) { got.push_back(resp); });
    r->Send();
    h.step(); // started: the read is submitted
    EXPECT_TRUE(got.empty());
    h.step(); // no processor came: the read fails
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FALSE(got[0].IsSuccess());
    // A prefix test, as the error text may go on after these words.
    EXPECT_EQ(got[0].Error()->rfind("VL_HTTPRequest Cache read failed", 0), 0u) << *got[0].Error();
    EXPECT_TRUE(logs.contains("No SorvinBackgroundJobsProcessor in the scene"));
    // Differs from the empty file, which is deleted after its failure: here the file was never
    // read, so it stays for a later request.
    EXPECT_TRUE(fs::exists(p->getCachePath(url))) << "a read that did not run damages nothing";

    // A downloaded picture to cache: the write fails the same way and nothing stays queued.
    const std::string fresh = "https://tiles.example/1/1/0.png";
    http::VL_HTTPRequest::create(fresh, [&](const http::VL_HTTPResponse& resp) {
        got.push_back(resp);
    })->Send();
    h.step();
    backend->find(fresh)->answer(200, TransportFixture::png(1, 1, 4, 5, 6), "image/png");
    // Three frames leave time for the answer to be delivered and the cache write to be submitted
    // and given up.
    h.step(3);
    ASSERT_EQ(got.size(), 2u);
    // The download itself succeeded, so the caller gets a success although the picture could not
    // be stored.
    EXPECT_TRUE(got[1].IsSuccess());
    EXPECT_EQ(SorvinBackgroundJobsProcessor::waitingCount(), 0u);
    EXPECT_FALSE(fs::exists(p->getCachePath(fresh)));
}
