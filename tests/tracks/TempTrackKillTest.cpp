// A recording process is killed with SIGKILL at random moments, again and again, each run appending
// to the file the previous one left. The file is never truncated, every complete line it holds is a
// fix, and a restart offers to resume them all; a reload afterwards keeps old and new fixes.
#include "tests/tracks/RecordingFixture.h"

#include "tests/support/ChildProcess.h"
#include "tracks/VL_TempTrackFile.h"
#include "tracks/VL_TrackRecorderService.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>

using namespace std::chrono_literals;

TEST(TempTrackKill, KilledRecordsKeepEveryCompleteLineAndResume) {
    vtest::TempDataFolder scratch;
    const std::string path = (scratch.path() / "temptrack").string();
    std::mt19937 rng(31);
    std::uniform_int_distribution<int> delayMicros(0, 30000);
    std::string previous;
    int tornBoundaries = 0;
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        vtest::ChildProcess child(VALLORA_TEMPTRACK_WRITE_LOOP_CHILD, {path});
        ASSERT_TRUE(child.started());
        ASSERT_EQ(child.readLine(10s), "recording");
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(rng)));
        child.kill();
        std::ifstream in(path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        // Only ever appended to (a torn last line gets its end first).
        ASSERT_EQ(text.compare(0, previous.size(), previous), 0);
        if (!previous.empty() && previous.back() != '\n') ++tornBoundaries;
        previous = text;
    }
    const std::size_t newlines = vtest::RecordingScene::lineCount(previous);
    const auto parsed = vl_temptrack::parseLines(previous);
    // Every complete line is a fix; only the torn ends of killed runs are skipped.
    const std::size_t tornTail = !previous.empty() && previous.back() != '\n' ? 1 : 0;
    EXPECT_EQ(parsed.points.size(), newlines - static_cast<std::size_t>(tornBoundaries));
    EXPECT_EQ(parsed.skippedLines, static_cast<std::size_t>(tornBoundaries) + tornTail);
    ASSERT_GT(parsed.points.size(), 100u);

    // The restart: the resume box, then the record with every complete line.
    vtest::RecordingOptions o;
    o.hasTempTrack = true;
    o.tempTrack = previous;
    vtest::RecordingScene scene(o);
    scene.advance(1.1);
    auto boxes = scene.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    vtest::RecordingScene::press(boxes[0], 0);
    VL_TrackRecorderService* rec = VL_TrackRecorderService::Instance();
    ASSERT_TRUE(rec->isRecording);
    EXPECT_EQ(rec->trackPoints->size(), parsed.points.size());
    EXPECT_EQ(rec->trackPoints->front()->lat, parsed.points.front()->lat);
    // New fixes, then a pause and a resume: the reload holds old and new.
    scene.advance(5);
    scene.harness.world().setPaused(true);
    scene.advance(0.2);
    scene.harness.world().setPaused(false);
    scene.advance(0.3);
    const auto all = vl_temptrack::parseLines(scene.readTempTrack());
    EXPECT_GE(all.points.size(), parsed.points.size() + 4);
    EXPECT_EQ(rec->trackPoints->size(), all.points.size());
    EXPECT_EQ(rec->trackPoints->front()->lat, parsed.points.front()->lat);
}
