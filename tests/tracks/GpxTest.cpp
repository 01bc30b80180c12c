// The GPX reader model: tracks and segments in file order, optional elevation and time, any
// default namespace, and error values (never exceptions) for documents it cannot read.
#include "tracks/Gpx.h"

#include "platform/storage/Files.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// The data directory is a macro set by the build, so the tests do not depend on the working
// directory.
std::string fixture(const char* name) {
    return std::string(VALLORA_TEST_DATA_DIR) + "/gpx/" + name;
}

TEST(GpxLoad, ReadsTracksSegmentsAndPointsInFileOrder) {
    auto gpx = Gpx::LoadFile(fixture("two-tracks.gpx"));
    ASSERT_TRUE(gpx) << gpx.error().message;
    ASSERT_EQ(gpx->Tracks.size(), 2u);
    ASSERT_EQ(gpx->Tracks[0].Segments.size(), 2u);
    ASSERT_EQ(gpx->Tracks[1].Segments.size(), 2u);
    EXPECT_EQ(gpx->Tracks[0].Segments[0].TrackPoints.size(), 2u);
    EXPECT_EQ(gpx->Tracks[0].Segments[1].TrackPoints.size(), 1u);
    EXPECT_EQ(gpx->Tracks[1].Segments[1].TrackPoints.size(), 2u);
    // The sizes checked above add up to 5, so the total also fixes the one segment not looked at,
    // the first of the second track, at a single point.
    EXPECT_EQ(gpx->pointCount(), 6u);

    const Waypoint& first = gpx->Tracks[0].Segments[0].TrackPoints[0];
    EXPECT_DOUBLE_EQ(first.Latitude, 45.1);
    EXPECT_DOUBLE_EQ(first.Longitude, 6.1);
    ASSERT_TRUE(first.Elevation);
    EXPECT_DOUBLE_EQ(*first.Elevation, 1001.5);
    ASSERT_TRUE(first.Time);
    // Compared in universal time, so the result does not depend on the time zone of the machine.
    EXPECT_EQ(first.Time->toUniversalTime(), *plat::DateTime::make(2023, 5, 1, 10, 20, 30));

    // A missing time or elevation leaves the optional empty and the point in the track; it is
    // neither zero nor an error.
    const Waypoint& noTime = gpx->Tracks[0].Segments[0].TrackPoints[1];
    EXPECT_FALSE(noTime.Time);
    const Waypoint& noEle = gpx->Tracks[0].Segments[1].TrackPoints[0];
    EXPECT_FALSE(noEle.Elevation);
    const Waypoint& last = gpx->Tracks[1].Segments[1].TrackPoints[1];
    EXPECT_DOUBLE_EQ(last.Latitude, -45.6);
    EXPECT_DOUBLE_EQ(last.Longitude, -6.6);
    EXPECT_DOUBLE_EQ(*last.Elevation, -3);
}

TEST(GpxLoad, TakesTheRootsNamespaceAsTheModels) {
    auto v10 = Gpx::LoadFile(fixture("gpx10.gpx"));
    ASSERT_TRUE(v10) << v10.error().message;
    ASSERT_EQ(v10->pointCount(), 1u);
    EXPECT_DOUBLE_EQ(v10->Tracks[0].Segments[0].TrackPoints[0].Longitude, 20.25);

    // Prefixed elements of the root's namespace are read; those of another namespace are not.
    auto prefixed = Gpx::LoadFile(fixture("prefixed.gpx"));
    ASSERT_TRUE(prefixed) << prefixed.error().message;
    ASSERT_EQ(prefixed->Tracks.size(), 1u);
    ASSERT_EQ(prefixed->pointCount(), 1u);
    EXPECT_DOUBLE_EQ(*prefixed->Tracks[0].Segments[0].TrackPoints[0].Elevation, 3);
}

TEST(GpxLoad, WaypointsAndRoutesAreNotTracks) {
    // A readable document without tracks loads as a model with an empty list, so callers must
    // check for that apart from the error.
    auto gpx = Gpx::LoadFile(fixture("waypoints-only.gpx"));
    ASSERT_TRUE(gpx) << gpx.error().message;
    EXPECT_TRUE(gpx->Tracks.empty());
}

TEST(GpxLoad, UnreadableDocumentsAreErrorsNamingTheSource) {
    struct Case {
        const char* what;
        std::string text;
    };
    // The binary case passes its length of 8 because the text starts with a zero byte, and a plain
    // C string would end there and repeat the empty case.
    const Case cases[] = {
        {"empty", ""},
        {"not XML", "this is not xml at all"},
        {"other root", "<kml><trk><trkseg><trkpt lat=\"1\" lon=\"2\"/></trkseg></trk></kml>"},
        {"truncated",
         "<gpx><trk><trkseg><trkpt lat=\"45.1\" lon=\"6.1\"><ele>10</ele></trkpt><trkpt lat=\"4"},
        {"bad number", "<gpx><trk><trkseg><trkpt lat=\"north\" lon=\"6\"/></trkseg></trk></gpx>"},
        {"bad time",
         "<gpx><trk><trkseg><trkpt lat=\"1\" lon=\"6\"><time>yesterday</time></trkpt></trkseg></trk></gpx>"},
        {"binary", std::string("\x00\xff\xfe<gpx>", 8)},
    };
    for (const Case& c : cases) {
        // The second argument is only a label for the text, and it must come back unchanged in the
        // error's source.
        auto gpx = Gpx::Load(std::string_view(c.text), "source-name.gpx");
        EXPECT_FALSE(gpx) << c.what;
        if (!gpx) {
            EXPECT_EQ(gpx.error().source, "source-name.gpx") << c.what;
            EXPECT_FALSE(gpx.error().message.empty()) << c.what;
        }
    }
    // Loading by path reports failures the same way, a missing file included, so callers need one
    // check only.
    EXPECT_FALSE(Gpx::LoadFile(fixture("truncated.gpx")));
    EXPECT_FALSE(Gpx::LoadFile(fixture("not-gpx.xml")));
    EXPECT_FALSE(Gpx::LoadFile(fixture("no-such-file.gpx")));
}

TEST(GpxLoad, EntitiesAreNotExpandedFromOutside) {
    // A document type with an external entity: the reader neither fetches nor expands it.
    const std::string text =
        "<?xml version=\"1.0\"?><!DOCTYPE gpx [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
        "<gpx><trk><trkseg><trkpt lat=\"1\" lon=\"2\"><ele>&x;</ele></trkpt></trkseg></trk></gpx>";
    auto gpx = Gpx::Load(std::string_view(text), "entity.gpx");
    // The entity stays unexpanded text, which is no elevation.
    ASSERT_FALSE(gpx);
    // The message must name the elevation, which shows that the reader got past the document type
    // and failed on the entity's text.
    EXPECT_NE(gpx.error().message.find("elevation"), std::string::npos) << gpx.error().message;
}

TEST(GpxLoad, MangledFilesGiveAModelOrAnErrorNeverACrash) {
    auto bytes = plat::readFile(fixture("two-tracks.gpx"));
    ASSERT_TRUE(bytes);
    // A fixed seed gives the same 2000 mangled documents on every run, so a failure can be
    // repeated.
    std::mt19937 rng(17);
    int models = 0, errors = 0;
    for (int k = 0; k < 2000; ++k) {
        std::vector<std::uint8_t> m = *bytes;
        // The new size lies between 1 and the full length, so the buffer is never empty and the
        // remainder by its size below never divides by zero.
        m.resize(rng() % m.size() + 1); // cut anywhere
        for (int j = 0; j < 3; ++j)
            m[rng() % m.size()] = static_cast<std::uint8_t>(rng());
        auto gpx = Gpx::Load(std::span<const std::uint8_t>(m), "mangled.gpx");
        if (gpx) {
            ++models;
            // Damage may lose points, but what still loads must not hold more than the 6 of the
            // fixture.
            EXPECT_LE(gpx->pointCount(), 6u);
        } else {
            ++errors;
        }
    }
    // Shows that the damage really reaches the error paths; no minimum is asked of the models.
    EXPECT_GT(errors, 0);
    EXPECT_EQ(models + errors, 2000);
}

} // namespace
