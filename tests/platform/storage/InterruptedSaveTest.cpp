// A process saving its preferences is killed at random moments, again and again, as a phone kills an
// app or a user pulls the plug: the file must always be whole, and the temporary files that the
// kills leave must not pile up.
#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"
#include "platform/storage/Preferences.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDataFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <random>
#include <string>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::size_t countTemporaryFiles(const fs::path& folder) {
    std::size_t n = 0;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        n += plat::isAtomicWriteTempName(e.path().filename().string());
    return n;
}

} // namespace

TEST(InterruptedSaveTest, KillsDuringSavesLeaveAWholeFileAndNoPileOfTemporaryFiles) {
    vtest::TempDataFolder folder;
    const fs::path prefs = folder.path() / "prefs.json";
    std::mt19937 rng(16);
    std::uniform_int_distribution<int> delayMicros(0, 6000);

    // Kills go on until enough of them landed inside a save (or the bounds are reached), so the
    // test shows the leftovers being removed, not merely absent.
    constexpr int kMaxKills = 300;
    constexpr std::size_t kWantedLeftovers = 8;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    int kills = 0;
    std::size_t leftovers = 0;
    int lastCounter = -1;
    vtest::TempFileWatch watch(folder.path());
    while (kills < kMaxKills && leftovers < kWantedLeftovers && std::chrono::steady_clock::now() < deadline) {
        vtest::ChildProcess child(VALLORA_SAVE_LOOP_CHILD, {folder.path().string()});
        ASSERT_TRUE(child.started());
        ASSERT_EQ(child.readLine(20s), "ready") << "after " << kills << " kills";
        // The child's start removed what the previous kill left. Every other kill comes at a random
        // moment, the others as soon as a save has made its temporary file.
        watch.drain();
        if (kills % 2 == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(rng)));
        else
            (void)watch.waitForTempFile(5s);
        child.kill();
        ++kills;

        const std::size_t now = countTemporaryFiles(folder.path());
        ASSERT_LE(now, 1u) << "after " << kills << " kills: earlier leftovers were not removed";
        leftovers += now;

        // Never torn: always one complete version.
        auto read = plat::readTextFile(prefs, plat::kMaxSettingsFileBytes);
        ASSERT_TRUE(read.ok()) << read.error().message;
        auto doc = nlohmann::json::parse(*read, nullptr, false);
        ASSERT_TRUE(doc.is_object()) << "torn after " << kills << " kills";
        ASSERT_TRUE(doc.contains("counter") && doc["counter"].contains("int"));
        ASSERT_EQ(doc["blob"]["string"].get_ref<const std::string&>().size(), std::size_t(1) << 18);
        lastCounter = doc["counter"]["int"].get<int>();
    }
    EXPECT_GE(leftovers, 1u) << "no kill out of " << kills << " landed inside a save";
    EXPECT_GE(lastCounter, 0);

    // The program's own start does the same.
    plat::setDataFolder(folder.path());
    const std::size_t before = countTemporaryFiles(folder.path());
    EXPECT_EQ(plat::removeInterruptedSaves(), before);
    EXPECT_EQ(countTemporaryFiles(folder.path()), 0u);
    plat::Preferences::resetForTests();
    EXPECT_EQ(plat::Preferences::getInt("counter", -1), lastCounter);
    EXPECT_FALSE(fs::exists(folder.path() / "prefs.json.damaged"));
    plat::Preferences::resetForTests();
}
