// A process rewriting a record is killed at random moments, again and again: the record file must
// always read back as one whole version. A write that runs out of disk space fails and leaves the
// old version.
#include "app/records/VL_DefaultPersistanceHandler.h"
#include "platform/storage/Files.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/app/TestRecords.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Store = VL_DefaultPersistanceHandler<vtest::TestRecord>;

namespace {

std::size_t countTemporaryFiles(const fs::path& folder) {
    std::size_t n = 0;
    for (const auto& e : fs::directory_iterator(folder))
        n += plat::isAtomicWriteTempName(e.path().filename().string());
    return n;
}

// The version held in the file, or -1 (with a failure) when it is not one whole version.
std::int64_t wholeVersion(Store& store) {
    std::shared_ptr<vtest::TestRecord> read;
    PersistanceActionStatus status = PersistanceActionStatus::failed;
    store.Read("kill-test", [&](auto r, PersistanceActionStatus s) {
        read = std::move(r);
        status = s;
    });
    EXPECT_EQ(status, PersistanceActionStatus::success);
    if (!read) return -1;
    const std::int64_t v = read->count64;
    EXPECT_EQ(read->name, "v" + std::to_string(v));
    EXPECT_EQ(read->ModificationDate.ticks(), v);
    if (!read->points || read->points->size() != 20'000u) {
        ADD_FAILURE() << "the point list of version " << v << " is not whole";
        return -1;
    }
    for (const auto& p : *read->points)
        if (p->lat != static_cast<float>(v)) {
            ADD_FAILURE() << "version " << v << " holds points of another version";
            return -1;
        }
    return v;
}

} // namespace

TEST(RecordFileKillTest, KillsDuringRewritesLeaveOneWholeVersion) {
    vtest::TempDataFolder folder;
    const fs::path records = folder.path() / "otherdata";
    std::mt19937 rng(24);
    std::uniform_int_distribution<int> delayMicros(0, 8000);

    constexpr int kMinKills = 30;
    constexpr int kMaxKills = 200;
    constexpr std::size_t kWantedInsideWrites = 8;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    int kills = 0;
    std::size_t insideWrites = 0;
    std::int64_t last = -1;
    fs::create_directories(records);
    vtest::TempFileWatch watch(records);
    while ((kills < kMinKills || insideWrites < kWantedInsideWrites) && kills < kMaxKills &&
           std::chrono::steady_clock::now() < deadline) {
        vtest::ChildProcess child(VALLORA_RECORD_WRITE_LOOP_CHILD, {"loop", folder.path().string()});
        ASSERT_TRUE(child.started());
        ASSERT_EQ(child.readLine(20s), "ready") << "after " << kills << " kills";
        watch.drain();
        if (kills % 2 == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(rng)));
        else
            (void)watch.waitForTempFile(5s);
        child.kill();
        ++kills;
        insideWrites += countTemporaryFiles(records);

        Store store(folder.path());
        last = wholeVersion(store);
        ASSERT_GE(last, 0) << "torn after " << kills << " kills";
        // The temporary file a kill leaves is not a record.
        std::size_t listed = 0;
        PersistanceActionStatus status = PersistanceActionStatus::failed;
        store.List([&](auto list, PersistanceActionStatus s) {
            listed = list.size();
            status = s;
        });
        EXPECT_EQ(listed, 1u);
        EXPECT_EQ(status, PersistanceActionStatus::success);
    }
    EXPECT_GE(insideWrites, 1u) << "no kill out of " << kills << " landed inside a write";
}

TEST(RecordFileKillTest, AFullDiskFailsTheWriteAndKeepsTheOldVersion) {
    vtest::TempDataFolder folder;
    Store store(folder.path());
    {
        // Version 0, whole, as the loop writes it first.
        vtest::ChildProcess child(VALLORA_RECORD_WRITE_LOOP_CHILD, {"loop", folder.path().string()});
        ASSERT_EQ(child.readLine(20s), "ready");
        child.kill();
    }
    const std::int64_t before = wholeVersion(store);
    ASSERT_GE(before, 0);
    // Files capped far below the record's size: the write runs out of space.
    vtest::ChildProcess child(VALLORA_RECORD_WRITE_LOOP_CHILD, {"limited", folder.path().string(), "4096"});
    EXPECT_EQ(child.readLine(20s), "failed");
    EXPECT_EQ(child.wait(), 0);
    EXPECT_EQ(wholeVersion(store), before);
    EXPECT_EQ(countTemporaryFiles(folder.path() / "otherdata"), 0u);
}
