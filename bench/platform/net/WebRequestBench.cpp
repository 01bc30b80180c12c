// 1000 small loopback GETs through WebClient, beside the same loop on plain curl_multi, so the
// layer's cost shows as a ratio of requests per second (the median of the repetitions, e.g.
// --benchmark_repetitions=5). Both keep `window` requests in flight and create one easy handle per
// request, as the layer does.
#include "platform/net/WebClient.h"
#include "tests/support/net/LoopbackHttpServer.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kRequests = 1000;

// Both loops and main() share this one server, which is built on the first call.
vtest::LoopbackHttpServer& server() {
    // One pass over the four registered runs sends 4 x 5 x 1,000 = 20,000 requests, so five
    // repetitions send 100,000, within the 200,000 set here.
    static vtest::LoopbackHttpServer s({.maxRequests = 200000, .threads = 32, .keepAliveMaxCount = 1u << 20});
    // A static initialiser runs once, after the server above it is constructed, so the route is in
    // place before a caller gets the reference.
    static bool routed = [] {
        s.route("GET", "/small", vtest::HttpReply{200, std::string(64, 's'), "application/json", {}});
        return true;
    }();
    (void)routed;
    return s;
}

// Requests per second of every repetition, by loop and window.
std::map<std::pair<std::string, int>, std::vector<double>>& rates() {
    static std::map<std::pair<std::string, int>, std::vector<double>> r;
    return r;
}

void record(benchmark::State& state, const char* name, double seconds, long long done) {
    // The invariant rate multiplies 1,000 by the iteration count and divides by the elapsed time,
    // which gives requests per second for the whole run.
    state.counters["req/s"] =
        benchmark::Counter(double(kRequests), benchmark::Counter::kIsIterationInvariantRate);
    // Adds one entry per repetition under the loop's name and window, for main() to take medians
    // from. A zero time is left out, as it would divide by zero.
    if (seconds > 0) rates()[{name, int(state.range(0))}].push_back(double(done) / seconds);
}

// The median of the repetitions, so one noisy run does not decide the ratio.
double median(std::vector<double> v) {
    // The vector came in by value, so sorting leaves the recorded order alone. It must not be
    // empty: main() passes entries that record() has pushed to.
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    // For {1, 2, 3} this is 2; for {1, 2, 3, 4} it is (2 + 3) / 2 = 2.5.
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void BM_WebClientGets(benchmark::State& state) {
    const int window = int(state.range(0));
    const std::string url = server().url("/small");
    plat::WebClient client;
    long long total = 0, failed = 0;
    double seconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        int sent = 0, done = 0;
        while (done < kRequests) {
            // sent - done is the number in flight. With window 16, sixteen go out at once and each
            // completion makes room for one more; with window 1 the requests run one after
            // another.
            while (sent < kRequests && sent - done < window) {
                auto r = plat::WebRequest::get(url);
                // The callback holds references to locals of this iteration. The outer loop ends
                // once done reaches 1,000, so no callback is left to run after they are gone. It
                // is set before send(), which takes the request over.
                r->onComplete([&](plat::WebRequest& q) {
                    // A failed request counts as done too; otherwise the loop would wait for it
                    // without end.
                    ++done;
                    if (!q.isSuccess()) ++failed;
                });
                client.send(std::move(r));
                ++sent;
            }
            client.waitForCompletion(std::chrono::seconds(5));
            client.poll();
        }
        // The time is summed separately from the library's own, because record() needs plain
        // seconds for the ratio main() prints.
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        total += done;
    }
    if (failed) state.SkipWithError("requests failed");
    record(state, "layer", seconds, total);
}

std::size_t discard(char*, std::size_t size, std::size_t n, void* user) {
    // Appends as many zero bytes as arrived, so the body grows as a real one would though its
    // content is dropped.
    static_cast<std::string*>(user)->append(size * n, '\0');
    // curl aborts a transfer whose write callback returns anything but the number of bytes it was
    // given.
    return size * n;
}

void BM_PlainCurlMultiGets(benchmark::State& state) {
    const int window = int(state.range(0));
    const std::string url = server().url("/small");
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CURLM* multi = curl_multi_init();
    long long total = 0, failed = 0;
    double seconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        int sent = 0, done = 0;
        // Owns the write target of each transfer in flight. The string sits behind a unique_ptr,
        // so the address given to curl stays the same when ownership moves into the map.
        std::map<CURL*, std::unique_ptr<std::string>> bodies;
        while (done < kRequests) {
            while (sent < kRequests && sent - done < window) {
                CURL* e = curl_easy_init();
                auto body = std::make_unique<std::string>();
                curl_easy_setopt(e, CURLOPT_URL, url.c_str());
                curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
                curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &discard);
                curl_easy_setopt(e, CURLOPT_WRITEDATA, body.get());
                curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
                bodies[e] = std::move(body);
                curl_multi_add_handle(multi, e);
                ++sent;
            }
            int running = 0;
            // Does what can be done now without blocking; it also starts the handles just added.
            curl_multi_perform(multi, &running);
            int queued = 0, finished = 0;
            while (CURLMsg* m = curl_multi_info_read(multi, &queued)) {
                if (m->msg != CURLMSG_DONE) continue;
                if (m->data.result != CURLE_OK) ++failed;
                curl_multi_remove_handle(multi, m->easy_handle);
                bodies.erase(m->easy_handle);
                curl_easy_cleanup(m->easy_handle);
                ++done;
                ++finished;
            }
            // Waits for socket activity, at most 1,000 ms, and just when nothing finished: a
            // finished transfer has freed a slot that should be filled first.
            if (!finished && done < kRequests) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        total += done;
    }
    curl_multi_cleanup(multi);
    if (failed) state.SkipWithError("requests failed");
    record(state, "plain", seconds, total);
}

// Real time is used because the work is mostly waiting on sockets, which CPU time would not show.
// The iteration count is fixed, so both loops send the same number of requests.
BENCHMARK(BM_WebClientGets)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_PlainCurlMultiGets)
    ->Arg(1)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // These must be the windows registered with Arg above; another value finds no rates and prints
    // nothing.
    for (int window : {1, 16}) {
        auto layer = rates().find({"layer", window});
        auto plain = rates().find({"plain", window});
        // A command-line filter can leave one of the loops out, and then there is no ratio to
        // give.
        if (layer == rates().end() || plain == rates().end()) continue;
        // Layer over plain: 1.00 means the layer costs nothing, 0.80 that it gets through 80
        // requests while plain curl does 100.
        const double l = median(layer->second), p = median(plain->second);
        std::printf("window %2d: median of %zu/%zu repetitions: layer %.0f req/s, plain curl_multi %.0f "
                    "req/s, layer/plain = %.2f\n",
                    window, layer->second.size(), plain->second.size(), l, p, l / p);
    }
    // Stopped after the last run, since the benchmarks share it.
    server().stop();
    return 0;
}
