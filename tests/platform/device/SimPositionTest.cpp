// The simulated native position library: its NMEA reader, the scripted walk, and the recording file
// and messages of its background service, stepped in manual mode.
#include "platform/device/GeoLocationUtils.h"
#include "platform/device/SimPositionSource.h"
#include "platform/text/DateTime.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

using plat::GeoLocationUtils;
using plat::SimFix;

// Binary mode keeps line endings as written, so the prefix and newline checks below see the file's
// real bytes.
std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// XORs the characters that stand between "$" and "*", which is the NMEA checksum, and appends it
// as two upper-case hex digits. The four-byte buffer holds both digits and the terminating zero
// with one byte spare.
std::string withChecksum(const std::string& body) {
    unsigned char x = 0;
    for (char c : body)
        x = static_cast<unsigned char>(x ^ static_cast<unsigned char>(c));
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02X", x);
    return "$" + body + "*" + buf;
}

TEST(SimNmea, ReadsRmcAndGgaIntoFixes) {
    const std::string text =
        withChecksum("GPRMC,081500.00,A,4554.0000,N,00652.2000,E,1.5,90.0,010624,,,A") + "\r\n" +
        withChecksum("GPGGA,081500.00,4554.0000,N,00652.2000,E,1,08,1.2,1234.5,M,48.0,M,,") + "\n" +
        withChecksum("GPRMC,081501.00,V,4554.0010,N,00652.2000,E,1.5,90.0,010624,,,A") + "\n" + // no fix
        "$GPRMC,081502.00,A,4554.0020,N,00652.2000,E,1.5,90.0,010624,,,A*00\n" +                // bad sum
        withChecksum("GPRMC,081503.00,A,3330.0000,S,07030.0000,W,0.0,270.5,010624,,,A") + "\n" +
        "garbage line\n" + withChecksum("GPGGA,235959.00,4554.0000,N,00652.2000,E,0,00,,,M,,M,,") + "\n";
    // The first RMC and GGA share the time 08:15:00 and merge into one position: the RMC supplies
    // date and bearing, the GGA altitude and accuracy. With the V status, the wrong sum, the
    // garbage line and the GGA of quality 0 dropped, two positions remain.
    auto fixes = plat::parseNmea(text);
    ASSERT_TRUE(fixes) << fixes.error().message;
    ASSERT_EQ(fixes->size(), 2u);
    const SimFix& a = (*fixes)[0];
    // NMEA packs degrees and minutes together: 4554.0000 is 45 + 54/60 = 45.9, and 00652.2000 is 6
    // + 52.2/60 = 6.87.
    EXPECT_NEAR(a.lat, 45.9, 1e-9);
    EXPECT_NEAR(a.lng, 6.87, 1e-9);
    EXPECT_FLOAT_EQ(a.altitude, 1234.5f);
    EXPECT_FLOAT_EQ(a.bearing, 90.f);
    // The GGA's dilution value of 1.2 comes out as 6 m, which means 5 m per unit.
    EXPECT_FLOAT_EQ(a.horizontalAccuracy, 6.f);
    EXPECT_EQ(plat::DateTime(a.utcTicks, plat::DateTimeKind::Utc).toIsoString(),
              "2024-06-01T08:15:00.0000000Z");
    const SimFix& b = (*fixes)[1];
    EXPECT_NEAR(b.lat, -33.5, 1e-9);
    EXPECT_NEAR(b.lng, -70.5, 1e-9);
    // Offsets count from the first position kept, so 08:15:03 gives 3 although two sentences in
    // between were dropped.
    EXPECT_DOUBLE_EQ(b.offsetSeconds, 3.0);

    // GGA only, over midnight: the day moves on.
    const std::string gga =
        withChecksum("GPGGA,235959.00,4554.0000,N,00652.2000,E,1,08,1.0,100,M,,M,,") + "\n" +
        withChecksum("GPGGA,000001.00,4554.0010,N,00652.2000,E,1,08,1.0,101,M,,M,,") + "\n";
    auto night = plat::parseNmea(gga);
    ASSERT_TRUE(night);
    ASSERT_EQ(night->size(), 2u);
    // From 23:59:59 to 00:00:01 is 2 s; without the day change the offset would be -86398.
    EXPECT_DOUBLE_EQ((*night)[1].offsetSeconds, 2.0);

    // Input that yields no position is an error, not an empty list.
    for (const char* bad :
         {"", "hello\n", "$GPRMC,1*00\n", "$GPRMC,081500,A,99xx,N,00652.2,E,0,0,010624*7F\n"})
        EXPECT_FALSE(plat::parseNmea(bad)) << bad;
}

TEST(SimWalk, StepsAndLines) {
    const std::int64_t t0 = plat::DateTime(2024, 6, 1, 8, 0, 0, 0, plat::DateTimeKind::Utc).ticks();
    // A leg holds bearing, speed, step count and climb per step, and the 2.0 is the seconds
    // between steps. The start counts as a point too, so 1 + 10 + 5 = 16.
    auto walk = plat::scriptedWalk(45.9, 6.87, 1000, {{0.f, 2.f, 10, 1.f}, {90.f, 2.f, 5, 0.f}}, 2.0, t0);
    ASSERT_EQ(walk.size(), 16u);
    // 10 steps of 4 m north, then 5 of 4 m east.
    EXPECT_NEAR((walk[10].lat - walk[0].lat) * 111195.0, 40.0, 0.1);
    EXPECT_DOUBLE_EQ(walk[10].lng, walk[0].lng);
    EXPECT_NEAR(walk[15].lat, walk[10].lat, 1e-6);
    // The climb is per step, not per second: 10 steps of 1 m give 1010, and the second leg adds
    // nothing.
    EXPECT_FLOAT_EQ(walk[15].altitude, 1010.f);
    EXPECT_DOUBLE_EQ(walk[15].offsetSeconds, 30.0);
    EXPECT_EQ(plat::temptrackLine(walk[0]), "45.9000000,6.8700000,1000,0,8,5,2024-06-01T08:00:00.000Z");
    EXPECT_EQ(plat::fixJson(walk[0]),
              R"({"lat":45.9000000,"lng":6.8700000,"altitude":1000,"bearing":0,"vertical_accuracy":8,)"
              R"("horizontal_accuracy":5,"dateTime":"2024-06-01T08:00:00.000Z"})");
}

// Collects the service's messages. The lock is needed because the threaded test below has them
// delivered while the test itself is running; entries at the same index of the two lists belong to
// one message.
struct Sink {
    std::mutex m;
    std::vector<std::string> methods, args;
    void operator()(std::string, std::string method, std::string arg) {
        std::lock_guard lock(m);
        methods.push_back(std::move(method));
        args.push_back(std::move(arg));
    }
};

TEST(SimNativeService, RecordsBetweenStartAndStopAppendingNeverTruncating) {
    vtest::TempDataFolder folder;
    const auto path = folder.path() / "temptrack";
    // A file left by a killed run, its last line torn.
    std::ofstream(path, std::ios::binary) << "45.1,6.1,1,0,1,1,2024-06-01T07:00:00Z\n45.2,6.";
    // The service's state is static and would carry over from one test to the next, so tests reset
    // it first and last.
    GeoLocationUtils::resetForTests();
    GeoLocationUtils::setManualMode(true);
    auto sink = std::make_shared<Sink>();
    // The lambda shares ownership of the sink, so it stays alive for as long as the service holds
    // the callback. Passing the Sink itself would not compile, since its mutex cannot be copied.
    GeoLocationUtils::setMessageSink(
        [sink](std::string o, std::string m, std::string a) { (*sink)(o, m, a); });
    // Positions lie 1 s apart and replay at twice real time, so a pump that moves the clock by 1 s
    // delivers two of them.
    GeoLocationUtils::setSource(plat::scriptedWalk(45.9, 6.87, 1000, {{0.f, 1.f, 20, 0.f}}, 1.0, 0), 2.0);
    GeoLocationUtils::startService(path.string());
    GeoLocationUtils::pump(100.0); // the service starts here
    GeoLocationUtils::pump(101.0); // 2 s of source time
    GeoLocationUtils::startTrackRecord();
    GeoLocationUtils::pump(103.0); // 4 more fixes, recorded
    GeoLocationUtils::stopTrackRecord();
    GeoLocationUtils::pump(104.0); // 2 more, messages only
    // One position at the start, then 2, 4 and 2 make nine messages; recording changes what
    // reaches the file, not what is sent.
    EXPECT_EQ(GeoLocationUtils::sentCount(), 9u);
    EXPECT_EQ(sink->methods.size(), 9u);
    const std::string text = slurp(path);
    // Searching backwards from index 0 can match only at the start, so this is a prefix test. The
    // old text must survive, and the torn line must get a newline, or the first new record would
    // run on from "45.2,6.".
    EXPECT_EQ(text.rfind("45.1,6.1,1,0,1,1,2024-06-01T07:00:00Z\n45.2,6.\n", 0), 0u) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 + 4);
    EXPECT_EQ(text.back(), '\n');
    // The same fix as message and as line.
    EXPECT_NE(sink->args[3].find("\"lat\":45.90"), std::string::npos);
    GeoLocationUtils::resetForTests();
}

TEST(SimNativeService, ThreadedReplayAndShutdown) {
    vtest::TempDataFolder folder;
    GeoLocationUtils::resetForTests();
    auto sink = std::make_shared<Sink>();
    GeoLocationUtils::setMessageSink(
        [sink](std::string o, std::string m, std::string a) { (*sink)(o, m, a); });
    // 200 s of walk at 2000 times real time lasts about 0.1 s; the loop below waits up to 4 s for
    // all 201 positions.
    GeoLocationUtils::setSource(plat::scriptedWalk(45.9, 6.87, 1000, {{0.f, 1.f, 200, 0.f}}, 1.0, 0), 2000.0);
    GeoLocationUtils::startService((folder.path() / "temptrack").string());
    GeoLocationUtils::startService((folder.path() / "other").string()); // once per run
    GeoLocationUtils::startTrackRecord();
    for (int i = 0; i < 2000 && GeoLocationUtils::sentCount() < 201; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Stopping the service before the sink is read matters, because the checks below read its
    // lists without taking the lock.
    GeoLocationUtils::shutdown();
    EXPECT_EQ(GeoLocationUtils::sentCount(), 201u);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "other"));
    // The answer comes back through the message sink rather than as a return value, and still does
    // so after shutdown.
    GeoLocationUtils::getCameraFov(0);
    EXPECT_EQ(sink->methods.back(), "handleVerticalCameraFov");
    EXPECT_EQ(sink->args.back(), "48.5");
    GeoLocationUtils::resetForTests();
}

} // namespace
