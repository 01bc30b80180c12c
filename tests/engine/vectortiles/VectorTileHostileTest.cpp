// The vector-tile reader on tiles that break the schema, cut or damaged ones and answers that are no
// tile at all: each is an error value naming the tile, nothing crashes, and nothing is allocated
// for what a tile only claims to hold.
#include "engine/vectortiles/VectorTileParser.h"
#include "tests/support/AllocationProbe.h"
#include "tests/support/ResultMatchers.h"
#include "tests/support/vectortiles/MvtBuilder.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace vtest::mvt;
using vtest::IsOk;

const GoogleTile kTile(2118, 1459, 12);
const plat::DateTime kAt = plat::DateTime::make(2026, 1, 2).value();
// Room for the error text and the reader's own small tables.
constexpr std::size_t kSlack = 1024;

void expectNamesTheTile(const plat::Error& e, const std::string& what) {
    EXPECT_NE(e.message.find("12/2118/1459"), std::string::npos) << what << ": " << e.message;
    EXPECT_EQ(e.source, "tile 12/2118/1459") << what;
}

TEST(VectorTileHostile, EveryBrokenTileIsAnErrorNamingTheTile) {
    for (const Broken& b : brokenTiles()) {
        vtest::AllocationProbe probe;
        auto r = VectorTileParser::read(b.bytes, kTile, kAt);
        const std::size_t largest = probe.largest();
        ASSERT_FALSE(r.ok()) << b.name;
        expectNamesTheTile(r.error(), b.name);
        if (b.name.find(" as a") != std::string::npos) {
            EXPECT_NE(r.error().message.find("wrong wire type"), std::string::npos)
                << b.name << ": " << r.error().message;
        }
        EXPECT_LE(largest, b.bytes.size() + kSlack) << b.name;
    }
}

TEST(VectorTileHostile, TheLargestCommandCountIsRefusedBeforeAnythingIsRead) {
    const Bytes tile = hugeCountTile((1u << 29) - 1);
    ASSERT_LT(tile.size(), 64u);
    {
        vtest::AllocationProbe probe;
        auto r = VectorTileParser::read(tile, kTile, kAt);
        EXPECT_FALSE(r.ok());
        EXPECT_LE(probe.largest(), tile.size() + kSlack);
        EXPECT_LE(probe.total(), 16 * kSlack);
    }
    auto lines = VectorTileParser::getPolylines(tile, kTile);
    auto points = VectorTileParser::getPoints(tile, kTile);
    ASSERT_FALSE(lines.ok());
    EXPECT_NE(lines.error().message.find("command count 536870911"), std::string::npos)
        << lines.error().message;
    // The points walk would stop at the LineTo, but its count already tells that the tile is broken.
    EXPECT_FALSE(points.ok());
}

TEST(VectorTileHostile, AnEmptyBodyAndAnHtmlPageAreErrors) {
    struct Case {
        const char* name;
        Bytes body;
    } cases[] = {{"empty body", {}}, {"html page", htmlErrorPage()}, {"one zero byte", {0}}};
    for (const Case& c : cases) {
        auto r = VectorTileParser::read(c.body, kTile, kAt);
        ASSERT_FALSE(r.ok()) << c.name;
        expectNamesTheTile(r.error(), c.name);
        auto p = VectorTileParser::getPoints(c.body, kTile);
        ASSERT_FALSE(p.ok()) << c.name;
        auto l = VectorTileParser::getPolylines(c.body, kTile);
        ASSERT_FALSE(l.ok()) << c.name;
    }
    EXPECT_NE(VectorTileParser::read({}, kTile, kAt).error().message.find("empty body"), std::string::npos);
}

// A cut at a message boundary is a shorter valid tile; every other cut is an error.
TEST(VectorTileHostile, ATileCutAtEveryByte) {
    for (const Bytes& full : {sampleTile(), servedTile(kTile)}) {
        auto whole = VectorTileParser::read(full, kTile, kAt);
        ASSERT_THAT(whole, IsOk());
        std::size_t errors = 0;
        for (std::size_t n = 0; n < full.size(); ++n) {
            const Bytes cut(full.begin(), full.begin() + static_cast<long>(n));
            vtest::AllocationProbe probe;
            auto r = VectorTileParser::read(cut, kTile, kAt);
            EXPECT_LE(probe.largest(), full.size() + kSlack) << "cut at " << n;
            if (!r) {
                ++errors;
                expectNamesTheTile(r.error(), "cut at " + std::to_string(n));
                continue;
            }
            EXPECT_LE(r->points.size(), whole->points.size()) << "cut at " << n;
            EXPECT_LE(r->polylines.size(), whole->polylines.size()) << "cut at " << n;
        }
        EXPECT_GT(errors, full.size() * 9 / 10);
    }
}

TEST(VectorTileHostile, RandomBitFlips) {
    std::mt19937 rng(20);
    const Bytes tiles[] = {sampleTile(), servedTile(kTile), hugeCountTile(3)};
    std::size_t errors = 0, reads = 0;
    for (const Bytes& original : tiles)
        for (int round = 0; round < 1500; ++round) {
            Bytes b = original;
            const int flips = 1 + round % 3;
            for (int f = 0; f < flips; ++f) {
                const std::size_t at = std::uniform_int_distribution<std::size_t>(0, b.size() - 1)(rng);
                b[at] =
                    static_cast<std::uint8_t>(b[at] ^ (1u << std::uniform_int_distribution<int>(0, 7)(rng)));
            }
            vtest::AllocationProbe probe;
            auto r = VectorTileParser::read(b, kTile, kAt);
            ++reads;
            if (!r) {
                ++errors;
                expectNamesTheTile(r.error(), "flipped tile");
            }
            // A flip can make a length or count larger, never the bytes behind it.
            ASSERT_LE(probe.largest(), 64 * b.size() + kSlack);
        }
    EXPECT_GT(errors, 0u);
    EXPECT_LT(errors, reads);
}

TEST(VectorTileHostile, UnknownFieldsAreSkipped) {
    // A field the schema does not know at every level: tile, layer, feature and value.
    Layer l{.name = "l", .extraKeys = {"k"}, .extraValueMessages = {std::string("\x0a\x01v\x48\x05", 5)}};
    l.features.push_back(
        {.type = GeomType::Point, .rawTags = std::vector<std::uint32_t>{0, 0}, .geometry = points({{1, 1}})});
    Bytes tile = encodeTile({l});
    const Bytes extra = {0x48, 0x05, 0x52, 0x02, 'h', 'i'}; // field 9 varint, field 10 bytes
    tile.insert(tile.begin(), extra.begin(), extra.end());
    auto r = VectorTileParser::read(tile, kTile, kAt);
    ASSERT_THAT(r, IsOk());
    ASSERT_EQ(r->points.size(), 1u);
    EXPECT_EQ(r->points[0].properties.at("k"), "v");
}

} // namespace

namespace {

// The probe itself sees the reader's allocations, so the bounds above are worth something.
TEST(VectorTileHostile, TheAllocationProbeSeesAReadersAllocations) {
    const Bytes tile = realisticTile(3);
    vtest::AllocationProbe probe;
    auto r = VectorTileParser::read(tile, kTile, kAt);
    ASSERT_THAT(r, IsOk());
    EXPECT_GT(probe.total(), tile.size());
    EXPECT_GT(probe.largest(), 1000u);
}

} // namespace
