// A process that rewrites one record through the default record store, for the tests that kill it or
// starve it of disk space.
//   record_write_loop loop DATA_FOLDER          rewrites version 0, 1, 2 ... until killed; prints
//                                               "ready" once version 0 is on disk
//   record_write_loop limited DATA_FOLDER BYTES  writes version 1 once with files capped at BYTES
//                                               (a full disk) and prints "success" or "failed"
// Version v is the record "kill-test" named "v<v>", count64 v, with kPoints points at latitude v.
#include "app/records/VL_DefaultPersistanceHandler.h"
#include "platform/storage/DataFolder.h"
#include "tests/support/app/TestRecords.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/resource.h>

namespace {
constexpr int kPoints = 20'000;

std::shared_ptr<vtest::TestRecord> version(int v) {
    auto r =
        std::make_shared<vtest::TestRecord>("kill-test", plat::DateTime(v), false, "v" + std::to_string(v));
    r->count64 = v;
    r->points.emplace();
    for (int i = 0; i < kPoints; ++i)
        r->points->push_back(
            std::make_shared<VL_Location>(static_cast<float>(v), static_cast<float>(i), 0.f));
    return r;
}

void say(const char* line) {
    std::puts(line);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: record_write_loop loop|limited DATA_FOLDER [BYTES]\n", stderr);
        return 2;
    }
    const std::string mode = argv[1];
    plat::setDataFolder(argv[2]);
    plat::removeInterruptedSaves();
    VL_DefaultPersistanceHandler<vtest::TestRecord> store;
    if (mode == "limited" && argc == 4) {
        // Writes past the cap fail with EFBIG instead of killing the process.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit cap{std::strtoull(argv[3], nullptr, 10), RLIM_INFINITY};
        if (::setrlimit(RLIMIT_FSIZE, &cap) != 0) return 3;
        store.Create(version(1), [](PersistanceActionStatus s) {
            say(s == PersistanceActionStatus::success ? "success" : "failed");
        });
        return 0;
    }
    if (mode != "loop") return 2;
    for (int v = 0;; ++v) {
        bool ok = false;
        store.Create(version(v),
                     [&](PersistanceActionStatus s) { ok = s == PersistanceActionStatus::success; });
        if (!ok) return 1;
        if (v == 0) say("ready");
    }
}
