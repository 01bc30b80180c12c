/*
 * Runs a table of request scenarios through the transport and checks the complete response of each
 * one. A row first sets up the cache file and the headers, then sends the request, lets one frame
 * start it, moves the clock t by hand, aborts or answers as the row says, and settles. After that
 * the response fields, the fake exchange, the log text and the cache file are compared with the
 * row's expected half. All rows share one fixture, clock and log, so each row uses its own URL and
 * must leave nothing running.
 */
#include "app/VL_LogService.h"
#include "platform/render/Texture.h"
#include "tests/engine/net/TransportFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

using namespace vtest;
namespace fs = std::filesystem;

namespace {

// None leaves the exchange running, or goes with a row in which nothing is sent. BadImage200 is
// labelled image/png but carries text that no decoder accepts.
enum class Answer { None, Image200, Json200, Image404, Image300, Image301, Empty304, ConnError, BadImage200 };
enum class When { Below, Equal, Above }; // transport clock at the answer, against the 5 s timeout
// Absent and Empty are different results: Absent requires Data() itself to be unset, as after a
// timeout, while Empty is for a response that ended with zero bytes, as after a 304.
enum class Data { Absent, Body, Cached, Empty };
enum class Err { None, Abort, Timeout, Engine, CacheRead };
// Body means the file holds what the server just sent; Unchanged means it still holds what the row
// wrote before the request.
enum class CacheAfter { NoFile, Body, Unchanged };

// The table fills rows by position, so the order of these fields is part of it: a field inserted
// in the middle shifts the values after it. Trailing fields may be left out and keep their
// defaults, as in the row that ends with answered set to false. Read as an example, "connection
// error" expects status 0, no success, an empty body, the backend's own error text, one sent
// exchange and no cache file.
struct Row {
    const char* what;
    // inputs
    const char* method;
    Answer answer;
    bool marker;
    bool cached; // a cache file for the URL exists before the request starts
    bool abortBefore;
    bool abortWhile;
    When when;
    bool disableCache = false;
    bool badCacheFile = false; // the cache file holds no picture
    bool vanish = false;       // the cache file disappears between lookup and read
    // expected
    bool answered = true;
    // Stays 0 when no server status reached the response: timeout, abort, connection error or a
    // failed cache read. A response from the cache reports 200.
    std::int64_t status = 0;
    bool success = false;
    Data data = Data::Absent;
    bool texture = false;
    Err error = Err::None;
    bool timedOut = false;
    bool aborted = false;
    bool fromCache = false;
    // Tells whether the backend received an exchange at all; false for cache hits and for a
    // request aborted before its first frame.
    bool sent = true;
    CacheAfter cacheAfter = CacheAfter::NoFile;
};

const std::string kJson = "{\"ok\":true}";
const std::string kEngineConnError = "Connection refused";

} // namespace

// One row per combination that matters of server outcome, decode marker, cache state, abort before
// the start or while running, and the clock at the answer against the timeout.
TEST_F(TransportFixture, EveryOutcomeIsAnsweredOnceWithTheRightFields) {
    using A = Answer;
    using W = When;
    // clang-format off
    const Row rows[] = {
        {"200 image", "GET", A::Image200, false, false, false, false, W::Below, false, false, false,
         true, 200, true, Data::Body, false, Err::None, false, false, false, true, CacheAfter::Body},
        {"200 image decoded", "GET", A::Image200, true, false, false, false, W::Below, false, false, false,
         true, 200, true, Data::Body, true, Err::None, false, false, false, true, CacheAfter::Body},
        {"200 JSON is never cached", "GET", A::Json200, false, false, false, false, W::Below, false, false, false,
         true, 200, true, Data::Body, false, Err::None, false, false, false, true, CacheAfter::NoFile},
        {"404 image", "GET", A::Image404, false, false, false, false, W::Below, false, false, false,
         true, 404, false, Data::Body, false, Err::Engine, false, false, false, true, CacheAfter::NoFile},
        {"300 counts as success", "GET", A::Image300, false, false, false, false, W::Below, false, false, false,
         true, 300, true, Data::Body, false, Err::None, false, false, false, true, CacheAfter::Body},
        {"301 does not", "GET", A::Image301, false, false, false, false, W::Below, false, false, false,
         true, 301, false, Data::Body, false, Err::None, false, false, false, true, CacheAfter::NoFile},
        {"304 without body is not cached", "GET", A::Empty304, false, false, false, false, W::Below, false, false, false,
         true, 304, true, Data::Empty, false, Err::None, false, false, false, true, CacheAfter::NoFile},
        {"connection error", "GET", A::ConnError, false, false, false, false, W::Below, false, false, false,
         true, 0, false, Data::Empty, false, Err::Engine, false, false, false, true, CacheAfter::NoFile},
        {"answer at exactly the timeout", "GET", A::Image200, false, false, false, false, W::Equal, false, false, false,
         true, 200, true, Data::Body, false, Err::None, false, false, false, true, CacheAfter::Body},
        {"answer in the frame the timeout passed", "GET", A::Image200, false, false, false, false, W::Above, false, false, false,
         true, 0, false, Data::Absent, false, Err::Timeout, true, false, false, true, CacheAfter::NoFile},
        {"error in the frame the timeout passed", "GET", A::Image404, false, false, false, false, W::Above, false, false, false,
         true, 0, false, Data::Absent, false, Err::Timeout, true, false, false, true, CacheAfter::NoFile},
        {"no answer past the timeout", "GET", A::None, true, false, false, false, W::Above, false, false, false,
         true, 0, false, Data::Absent, false, Err::Timeout, true, false, false, true, CacheAfter::NoFile},
        {"no answer at exactly the timeout", "GET", A::None, false, false, false, false, W::Equal, false, false, false,
         false},
        {"abort while running", "GET", A::None, false, false, false, true, W::Below, false, false, false,
         true, 0, false, Data::Absent, false, Err::Abort, false, true, false, true, CacheAfter::NoFile},
        {"abort and timeout: abort names the error", "POST", A::None, false, false, false, true, W::Above, false, false, false,
         true, 0, false, Data::Absent, false, Err::Abort, true, true, false, true, CacheAfter::NoFile},
        {"abort beats an answer of the same frame", "GET", A::Image200, true, false, false, true, W::Below, false, false, false,
         true, 0, false, Data::Absent, false, Err::Abort, false, true, false, true, CacheAfter::NoFile},
        {"aborted before the start is never sent", "DELETE", A::None, false, false, true, false, W::Below, false, false, false,
         true, 0, false, Data::Absent, false, Err::Abort, false, true, false, false, CacheAfter::NoFile},
        {"cached", "GET", A::None, false, true, false, false, W::Below, false, false, false,
         true, 200, true, Data::Cached, false, Err::None, false, false, true, false, CacheAfter::Unchanged},
        {"cached, decoded", "GET", A::None, true, true, false, false, W::Below, false, false, false,
         true, 200, true, Data::Absent, true, Err::None, false, false, true, false, CacheAfter::Unchanged},
        {"cached: the timeout plays no part", "GET", A::None, false, true, false, false, W::Above, false, false, false,
         true, 200, true, Data::Cached, false, Err::None, false, false, true, false, CacheAfter::Unchanged},
        {"cached, aborted before the start: served, flag kept", "GET", A::None, false, true, true, false, W::Below, false, false, false,
         true, 200, true, Data::Cached, false, Err::None, false, true, true, false, CacheAfter::Unchanged},
        {"cached, aborted during the read: served, flag kept", "GET", A::None, true, true, false, true, W::Below, false, false, false,
         true, 200, true, Data::Absent, true, Err::None, false, true, true, false, CacheAfter::Unchanged},
        {"cached, undecodable picture", "GET", A::None, true, true, false, false, W::Below, false, true, false,
         true, 200, true, Data::Absent, false, Err::None, false, false, true, false, CacheAfter::Unchanged},
        {"cache file gone before the read", "GET", A::None, false, true, false, false, W::Below, false, false, true,
         true, 0, false, Data::Absent, false, Err::CacheRead, false, false, false, false, CacheAfter::NoFile},
        {"POST is not answered from the cache", "POST", A::Image200, false, true, false, false, W::Below, false, false, false,
         true, 200, true, Data::Body, false, Err::None, false, false, false, true, CacheAfter::Unchanged},
        {"DELETE is not answered from the cache", "DELETE", A::Json200, false, true, false, false, W::Below, false, false, false,
         true, 200, true, Data::Body, false, Err::None, false, false, false, true, CacheAfter::Unchanged},
        {"cache disabled", "GET", A::Image200, false, false, false, false, W::Below, true, false, false,
         true, 200, true, Data::Body, false, Err::None, false, false, false, true, CacheAfter::NoFile},
        {"undecodable 200 image", "GET", A::BadImage200, true, false, false, false, W::Below, false, false, false,
         true, 200, true, Data::Body, false, Err::None, false, false, false, true, CacheAfter::Body},
    };
    // clang-format on
    const std::string servedPng = png(4, 4, 200, 10, 10);
    // The two pictures differ in size and colour, so the width (2 or 4) and the bytes show whether
    // a response came from the cache or from the server.
    const std::string cachedPng = png(2, 2, 10, 10, 200);
    vtest::LogCapture platformLog;
    auto* log = VL_LogService::Instance();

    int index = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The running number keeps the rows apart: find(), the cache file and the log search below
        // can only match this row's request. After this line index is one ahead, which is why the
        // log check uses index - 1.
        const std::string url =
            "https://tiles.example.org/row" + std::to_string(index++) + "/1/2.png?access_token=tok";
        if (row.cached) writeAll(cacheFile(url), row.badCacheFile ? std::string("garbage") : cachedPng);
        // Stays null without the marker, so the transport is also exercised with no header table.
        std::shared_ptr<http::HeaderTable> headers;
        if (row.marker)
            headers = std::make_shared<http::HeaderTable>(http::HeaderTable{{"decode-as-texture", "true"}});
        auto req = make(url, row.method, 5.f, headers, row.disableCache);
        req->Send();
        // The clock is not reset between rows and has jumped by 100 for each earlier one, so the
        // row's times are offsets from this point.
        const float t0 = t;
        // Send() has only queued the request at this point; the abort must take effect before the
        // next frame would start it.
        if (row.abortBefore) req->Abort();
        frame(); // starts
        // The frame above has already found the file, so removing it now makes the later read fail
        // instead of turning the request into a cache miss.
        if (row.vanish) fs::remove(cacheFile(url));
        // With the limit of 5 s, Below answers at 2 s, Equal at 5 s and Above at 5.5 s. Equal has
        // to count as in time, so the timeout test must be strictly greater than the limit.
        t = t0 + (row.when == When::Below ? 2.f : row.when == When::Equal ? 5.f : 5.5f);
        // No frame runs between this abort and the answer below, so the transport meets both at
        // once and has to let the abort win.
        if (row.abortWhile) req->Abort();
        // Null for rows that send nothing, which then go straight to settling.
        if (auto ex = backend->find(url)) {
            switch (row.answer) {
            case A::None:
                break;
            case A::Image200:
                ex->answer(200, servedPng, "image/png");
                break;
            case A::Json200:
                ex->answer(200, kJson, "application/json; charset=utf-8");
                break;
            case A::Image404:
                ex->answer(404, servedPng, "image/png");
                break;
            case A::Image300:
                ex->answer(300, servedPng, "image/png");
                break;
            case A::Image301:
                ex->answer(301, servedPng, "image/png");
                break;
            case A::Empty304:
                ex->answer(304, "", "image/png");
                break;
            case A::ConnError:
                ex->failConnection(kEngineConnError);
                break;
            case A::BadImage200:
                ex->answer(200, "<html>", "image/png");
                break;
            }
        }
        settle();
        t += 100; // later frames must not answer again

        const auto ex = backend->find(url);
        // Compared for each row, so an unexpected request on a cache hit fails just as a missing
        // one does.
        EXPECT_EQ(ex != nullptr, row.sent);
        if (ex) {
            EXPECT_EQ(ex->releases, row.answered ? 1 : 0)
                << "every sent exchange is released once, when answered";
            EXPECT_FALSE(ex->header("decode-as-texture").size()) << "the marker never goes out";
            EXPECT_EQ(ex->sent.method, row.method);
        }
        // The caller and the request hold the same table, so the removal is visible through this
        // pointer. Cached rows with the marker are held to this too, although nothing is sent for
        // them.
        if (headers) {
            EXPECT_FALSE(headers->contains("decode-as-texture")) << "removed from the caller's table";
        }
        // Reached by the row that has no answer at exactly 5 s: it must still be pending, because
        // the limit has been met but not passed.
        if (!row.answered) {
            EXPECT_EQ(answerCount(req), 0u);
            req->Abort(); // ends it, so it does not spill into the next row
            settle();
            EXPECT_EQ(answerCount(req), 1u);
            EXPECT_EQ(ex->releases, 1);
            // The response that exists now comes from the clean-up abort, not from the scenario,
            // so the expected fields do not apply to it.
            continue;
        }
        // Runs the transport again with the clock 100 s further on; a request that was not
        // properly retired would time out here and raise the count to 2.
        settle();
        // A fatal check, since the lines below read the answer. It ends the whole test, so the
        // rows after a failing one are not run.
        ASSERT_EQ(answerCount(req), 1u);
        const auto& r = answerOf(req);
        EXPECT_EQ(r.StatusCode(), row.status);
        EXPECT_EQ(r.IsSuccess(), row.success);
        switch (row.data) {
        case Data::Absent:
            EXPECT_FALSE(r.Data()) << text(r.Data());
            break;
        // Three bodies are possible: the JSON text, the undecodable text, and the served picture
        // for the remaining answers. A failed status such as 404 keeps its body too.
        case Data::Body:
            EXPECT_EQ(text(r.Data()), row.answer == A::Json200       ? kJson
                                      : row.answer == A::BadImage200 ? "<html>"
                                                                     : servedPng);
            break;
        case Data::Cached:
            EXPECT_EQ(text(r.Data()), cachedPng);
            break;
        case Data::Empty:
            EXPECT_EQ(text(r.Data()), "");
            break;
        }
        // A picture that cannot be decoded gives a null texture but still a successful response,
        // so success does not imply a texture.
        EXPECT_EQ(r.texture() != nullptr, row.texture);
        if (row.texture && r.texture()) {
            EXPECT_EQ(r.texture()->width(), row.cached ? 2 : 4);
        }
        // Left unset for Err::None, so the comparison below then requires that the response has no
        // error at all, not just an empty one.
        std::optional<std::string> error;
        switch (row.error) {
        case Err::None:
            break;
        case Err::Abort:
            error = "VL_HTTPRequest Aborted by User";
            break;
        case Err::Timeout:
            error = "VL_HTTPRequest TimeOut";
            break;
        case Err::Engine:
            // Only the connection error and the 404 rows use Err::Engine; the second text is the
            // one the fake builds from the status.
            error = row.answer == A::ConnError ? kEngineConnError : "HTTP/1.1 404";
            break;
        case Err::CacheRead:
            break;
        }
        // Only the beginning of this message is fixed by the test; what follows the prefix may
        // vary.
        if (row.error == Err::CacheRead) {
            ASSERT_TRUE(r.Error());
            EXPECT_EQ(r.Error()->rfind("VL_HTTPRequest Cache read failed", 0), 0u) << *r.Error();
        } else {
            EXPECT_EQ(r.Error(), error);
        }
        EXPECT_EQ(r.TimedOut(), row.timedOut);
        // Independent of the error: a request aborted too late for a cached file is served without
        // an error and still reports true here, and an aborted one past its limit reports both
        // flags.
        EXPECT_EQ(r.Aborted(), row.aborted);
        EXPECT_EQ(r.LoadedFromCache(), row.fromCache);
        EXPECT_EQ(r.Request(), req);
        // One in-memory log line per failed exchange, with the token hidden.
        const std::string logs = log->getLogs();
        const std::string redacted =
            "https://tiles.example.org/row" + std::to_string(index - 1) + "/1/2.png?access_token=***";
        // The expected line is status, error and hidden-token URL joined by " - ", so the 404 row
        // needs "404 - HTTP/1.1 404 - " before its URL and a timeout starts with "0 -
        // VL_HTTPRequest TimeOut - ". The 301 row is the special case: it is no success but has no
        // error either, and must therefore leave no line.
        if (r.Error())
            EXPECT_NE(logs.find(std::to_string(row.status) + " - " + *r.Error() + " - " + redacted),
                      std::string::npos)
                << logs;
        else
            EXPECT_EQ(logs.find(redacted), std::string::npos) << logs;
        // Searches the log of all rows so far, so a token written by any earlier request fails
        // here as well.
        EXPECT_EQ(logs.find("access_token=tok"), std::string::npos);
        switch (row.cacheAfter) {
        case CacheAfter::NoFile:
            EXPECT_FALSE(fs::exists(cacheFile(url)));
            break;
        case CacheAfter::Body:
            // Storing does not depend on decoding: the undecodable body is written to the cache
            // exactly as it was served.
            EXPECT_EQ(readAll(cacheFile(url)), row.answer == A::BadImage200 ? "<html>" : servedPng);
            break;
        case CacheAfter::Unchanged:
            // Also covers POST and DELETE to a cached URL, whose fresh 200 answers must not
            // replace the stored file.
            EXPECT_EQ(readAll(cacheFile(url)), row.badCacheFile ? "garbage" : cachedPng);
            break;
        }
    }
    // Holds only because the unanswered row was aborted and settled before the loop went on.
    EXPECT_EQ(processor->runningCount(), 0u);
    EXPECT_FALSE(platformLog.contains("access_token=tok"));
}
