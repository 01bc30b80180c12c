// The stored form of records: what is written is read back exactly, and damaged, cut or foreign
// files are distinct errors that never crash and never allocate more than the file holds.
#include "app/records/VL_LocationStoredForm.h"
#include "app/records/VL_SerializedFileWriter.h"
#include "tests/support/AllocationProbe.h"
#include "tests/support/ResultMatchers.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/app/TestRecords.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>

namespace fs = std::filesystem;
using vtest::FailsWith;
using vtest::IsOk;
using vtest::TestLink;
using vtest::TestRecord;
using Writer = VL_SerializedFileWriter<TestRecord>;
using ListWriter = VL_SerializedFileWriter<VL_LocationList>;

namespace {

// Compares floats by bit pattern, because == calls a NaN unequal to itself and -0.f equal to 0.f;
// a lost NaN payload or sign would otherwise go unseen or fail for the wrong reason.
std::uint32_t bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}
std::uint64_t bits(double d) {
    return std::bit_cast<std::uint64_t>(d);
}

// Two null pointers count as the same location, and one null against one object fails. The ASSERT
// leaves only this helper, so a caller looping over a list goes on to its next pair. Floats go
// through bits(), and date-times compare both ticks and kind, since equal ticks of another kind
// are a different value.
void expectSameLocation(const std::shared_ptr<VL_Location>& a, const std::shared_ptr<VL_Location>& b) {
    ASSERT_EQ(a == nullptr, b == nullptr);
    if (!a) return;
    EXPECT_NE(a.get(), b.get()) << "a copy, not the same object";
    EXPECT_EQ(bits(a->lat), bits(b->lat));
    EXPECT_EQ(bits(a->lng), bits(b->lng));
    EXPECT_EQ(bits(a->altitude), bits(b->altitude));
    EXPECT_EQ(bits(a->bearing), bits(b->bearing));
    EXPECT_EQ(bits(a->verticalAccuracy), bits(b->verticalAccuracy));
    EXPECT_EQ(bits(a->horizontalAccuracy), bits(b->horizontalAccuracy));
    EXPECT_EQ(a->dateTime.ticks(), b->dateTime.ticks());
    EXPECT_EQ(a->dateTime.kind(), b->dateTime.kind());
    EXPECT_EQ(a->trackReferenceGUID, b->trackReferenceGUID);
    EXPECT_EQ(a->locationID, b->locationID);
}

// The sizes are asserted first because the loop indexes b by the length of a.
void expectSameLocations(const VL_LocationList& a, const VL_LocationList& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        expectSameLocation(a[i], b[i]);
}

// Compares the stored fields only: cache is left out on purpose, and the round-trip test checks it
// separately. A field added to the stored form needs a line here, or its loss goes unnoticed.
void expectSameStored(const TestRecord& a, const TestRecord& b) {
    EXPECT_EQ(a.GUID, b.GUID);
    EXPECT_EQ(a.ModificationDate.ticks(), b.ModificationDate.ticks());
    EXPECT_EQ(a.ModificationDate.kind(), b.ModificationDate.kind());
    EXPECT_EQ(a.CreatedOnServer, b.CreatedOnServer);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.note, b.note);
    EXPECT_EQ(a.count32, b.count32);
    EXPECT_EQ(a.count64, b.count64);
    EXPECT_EQ(bits(a.ratio), bits(b.ratio));
    EXPECT_EQ(bits(a.precise), bits(b.precise));
    EXPECT_EQ(a.flag, b.flag);
    EXPECT_EQ(a.when.ticks(), b.when.ticks());
    EXPECT_EQ(a.when.kind(), b.when.kind());
    EXPECT_EQ(a.duration.ticks, b.duration.ticks);
    EXPECT_EQ(a.sport, b.sport);
    EXPECT_EQ(a.marks, b.marks);
    // Both lists must be present or both absent before either is dereferenced; an absent list and
    // an empty one are different values.
    ASSERT_EQ(a.points.has_value(), b.points.has_value());
    if (a.points) expectSameLocations(*a.points, *b.points);
    expectSameLocations(a.waypoints, b.waypoints);
    const TestLink* la = a.link.get();
    const TestLink* lb = b.link.get();
    // Walks both chains in step and stops at the end of the shorter one. With chains of two and
    // three links, la is null after two steps while lb is not, so the check after the loop reports
    // the difference in length.
    for (; la && lb; la = la->next.get(), lb = lb->next.get()) {
        EXPECT_NE(la, lb);
        EXPECT_EQ(la->name, lb->name);
        EXPECT_EQ(la->value, lb->value);
    }
    EXPECT_EQ(la == nullptr, lb == nullptr) << "nested records of another length";
}

// Only the latitude and the date-time kind vary; the other numbers are fixed and the identifiers
// keep their defaults, so a test sets those itself where they matter.
std::shared_ptr<VL_Location> location(float lat, plat::DateTimeKind kind) {
    auto l = std::make_shared<VL_Location>(lat, 6.25f, 1000.5f, 90.f, 3.f, 5.f,
                                           plat::DateTime(637'000'000'000'000'000, kind));
    return l;
}

// One row of the round-trip table: fill changes a default record, and whatever it leaves alone is
// tested with its default value.
struct RoundTripCase {
    const char* name;
    std::function<void(TestRecord&)> fill;
};

// The order matters: the damage test picks rows 9 and 10 by index, counting from 0, so new rows
// belong at the end.
const RoundTripCase kRoundTrips[] = {
    {"defaults", [](TestRecord&) {}},
    {"empty texts are not absent ones",
     [](TestRecord& r) {
         r.GUID = "";
         r.name = "";
         // An optional holding an empty string compares unequal to an empty optional, so reading
         // this back as absent would fail the comparison.
         r.note = std::string();
     }},
    {"texts keep every byte",
     [](TestRecord& r) {
         r.GUID = "dev1user2-5b1f0c1e-8e57-4c43-9d5e-0a0a0a0a0a0a";
         // The explicit length carries the text past the embedded nul; built from the literal
         // alone, the string would end there and the case would test nothing after it.
         r.name = std::string("Col de l\xE2\x80\x99Iseran \xE2\x9B\xB0 \0 after nul", 32);
         r.note = "a note";
     }},
    {"integers at their ends",
     [](TestRecord& r) {
         r.count32 = std::numeric_limits<std::int32_t>::min();
         r.count64 = std::numeric_limits<std::int64_t>::max();
         r.marks = {std::numeric_limits<std::int32_t>::max(), -1, 0};
     }},
    {"floats bit for bit",
     [](TestRecord& r) {
         r.ratio = std::bit_cast<float>(0x7fc01234u); // a NaN with a payload
         // Another NaN with its own payload, this time with the sign bit set as well; the pattern
         // has to survive all 64 bits.
         r.precise = std::bit_cast<double>(0xfff8'0000'dead'beefull);
         // Negative zero, the smallest positive denormal and negative infinity: values that a
         // detour through text or arithmetic could alter. Each also carries a different date-time
         // kind.
         r.waypoints = {location(-0.f, plat::DateTimeKind::Utc),
                        location(std::numeric_limits<float>::denorm_min(), plat::DateTimeKind::Local),
                        location(-std::numeric_limits<float>::infinity(), plat::DateTimeKind::Unspecified)};
     }},
    {"booleans",
     [](TestRecord& r) {
         r.flag = true;
         r.CreatedOnServer = true;
     }},
    {"date-times keep their kind",
     [](TestRecord& r) {
         r.ModificationDate = plat::DateTime(plat::DateTime::kMaxTicks, plat::DateTimeKind::Local);
         // The last tick is there to be lost: near 6.37e17 neighbouring doubles are 128 apart, so
         // a value passed through a double would come back without it.
         r.when = plat::DateTime(637'000'000'000'000'001, plat::DateTimeKind::Utc);
         r.duration = plat::TimeSpan{-1234567};
     }},
    {"enumerations", [](TestRecord& r) { r.sport = vtest::TestSport::unknown; }},
    {"an empty list is not an absent one", [](TestRecord& r) { r.points = VL_LocationList{}; }},
    {"lists of records, with no object in them",
     [](TestRecord& r) {
         // The null in the middle must keep its place, so that the third point is still the third
         // after reading. front() and back() below are the two real points.
         r.points = VL_LocationList{location(45.5f, plat::DateTimeKind::Utc), nullptr,
                                    location(46.f, plat::DateTimeKind::Local)};
         r.points->front()->trackReferenceGUID = "";
         r.points->back()->trackReferenceGUID = "track-1";
         r.points->back()->locationID = "0f8fad5b-d9cb-469f-a165-70867728950e";
     }},
    {"nested records",
     [](TestRecord& r) {
         // Two links, the second with no next, so both a present and an absent nested record are
         // written.
         r.link =
             std::make_shared<TestLink>(TestLink{"a", 1, std::make_shared<TestLink>(TestLink{"b", 2, {}})});
     }},
};

// googletest builds a new fixture for each test, so file names can repeat between tests without
// clashing. file() only joins the path and creates nothing.
class StoredFormTest : public ::testing::Test {
protected:
    vtest::TempDataFolder folder;
    fs::path file(const char* name) const { return folder.path() / name; }
};

// Uses EXPECT because the ASSERT macros can't be used in a function that returns a value; after a
// failure the caller goes on with empty bytes.
plat::Bytes bytesOf(const TestRecord& r) {
    auto bytes = Writer::ToBytes(&r);
    EXPECT_TRUE(bytes.ok());
    return bytes.ok() ? *bytes : plat::Bytes{};
}

} // namespace

TEST_F(StoredFormTest, RecordsComeBackExactlyThroughAFile) {
    // All cases write to the same file name, so from the second case on each write also has to
    // replace the previous record completely.
    for (const RoundTripCase& c : kRoundTrips) {
        SCOPED_TRACE(c.name);
        TestRecord written;
        c.fill(written);
        // Set after fill so that no case can overwrite it; the record read back must have the
        // default empty text instead.
        written.cache = "not stored";
        ASSERT_THAT(Writer::WriteSerializedDataFile(file("record"), written), IsOk());
        auto read = Writer::ReadSerializedDataFile(file("record"));
        ASSERT_THAT(read, IsOk());
        // The result can be ok and still hold a null pointer, which stands for "no object"; both
        // levels are checked before the double dereference below.
        ASSERT_NE(*read, nullptr);
        expectSameStored(written, **read);
        EXPECT_EQ((*read)->cache, "") << "a field that is not stored was stored";
    }
}

TEST_F(StoredFormTest, NoObjectReadsBackAsNone) {
    // The cast gives the null a type, so the call is made with a pointer to a record. A missing
    // object is a valid value here: the write succeeds, and the read is a success holding null,
    // not an error.
    ASSERT_THAT(Writer::WriteSerializedDataFile(file("none"), static_cast<const TestRecord*>(nullptr)),
                IsOk());
    auto read = Writer::ReadSerializedDataFile(file("none"));
    ASSERT_THAT(read, IsOk());
    EXPECT_EQ(*read, nullptr);

    ASSERT_THAT(
        ListWriter::WriteSerializedDataFile(file("nolist"), static_cast<const VL_LocationList*>(nullptr)),
        IsOk());
    auto list = ListWriter::ReadSerializedDataFile(file("nolist"));
    ASSERT_THAT(list, IsOk());
    EXPECT_EQ(*list, nullptr);
}

TEST_F(StoredFormTest, PointListsComeBackExactly) {
    VL_LocationList points;
    for (int i = 0; i < 500; ++i) {
        // The kind cycles through the values 0, 1 and 2, and each latitude differs from its
        // neighbours, so swapped or repeated points are noticed. Point 499 lies at about 45.0499.
        auto l = location(45.f + static_cast<float>(i) * 1e-4f, static_cast<plat::DateTimeKind>(i % 3));
        // Every seventh point gets a track identifier. As 7 and 3 share no factor, each date-time
        // kind occurs both with and without one.
        if (i % 7 == 0) l->trackReferenceGUID = "t" + std::to_string(i);
        points.push_back(l);
    }
    ASSERT_THAT(ListWriter::WriteSerializedDataFile(file("points"), points), IsOk());
    auto read = ListWriter::ReadSerializedDataFile(file("points"));
    ASSERT_THAT(read, IsOk());
    ASSERT_NE(*read, nullptr);
    expectSameLocations(points, **read);
}

TEST_F(StoredFormTest, FilesThatCannotBeReadAsTheTypeAskedForAreDistinctErrors) {
    TestRecord r("g", plat::DateTime(5, plat::DateTimeKind::Utc), true, "n");
    const plat::Bytes good = bytesOf(r);
    // Header "VLSF" + version (6) + "TestRecord" (4 + 10), presence (1), GUID "g" (4 + 1), date (8 + 1),
    // then the server flag.
    constexpr std::size_t kKindByte = 6 + 14 + 1 + 5 + 8;
    // The sum above gives 34 for the kind byte, so the flag is byte 35. The record is made with
    // the server flag true, and the assertion below confirms the offset before the cases damage
    // these bytes; a change to the header or to the first fields fails there first.
    constexpr std::size_t kFlagByte = kKindByte + 1;
    ASSERT_EQ(good[kFlagByte], 1);

    struct Case {
        const char* name;
        std::function<plat::Bytes()> bytes;
        plat::ErrorKind kind;
    };
    const Case cases[] = {
        {"empty file", [] { return plat::Bytes{}; }, plat::ErrorKind::BadFormat},
        {"not a record file", [] { return plat::Bytes{'{', '}', '\n', 0, 0, 0, 0, 0}; },
         plat::ErrorKind::BadFormat},
        {"unknown version",
         [&] {
             auto b = good;
             // Byte 4 is the first after the four-letter mark, so this changes the version and
             // leaves the mark intact.
             b[4] = 2;
             return b;
         },
         plat::ErrorKind::BadFormat},
        {"boolean neither 0 nor 1",
         [&] {
             auto b = good;
             b[kFlagByte] = 2;
             return b;
         },
         plat::ErrorKind::BadFormat},
        {"unknown date-time kind",
         [&] {
             auto b = good;
             // One past the kinds 0 to 2 that the point list test writes.
             b[kKindByte] = 3;
             return b;
         },
         plat::ErrorKind::BadFormat},
        {"bytes after the object",
         [&] {
             auto b = good;
             b.push_back(0);
             return b;
         },
         plat::ErrorKind::BadFormat},
        {"a point list read as a record",
         [] {
             // This file is well formed and merely holds something else, so the error must be
             // WrongType, not the BadFormat given for damage.
             VL_LocationList l{location(1.f, plat::DateTimeKind::Utc)};
             return *ListWriter::ToBytes(&l);
         },
         plat::ErrorKind::WrongType},
        {"another record type",
         [] {
             TestLink link{"x", 1, {}};
             return *VL_SerializedFileWriter<TestLink>::ToBytes(&link);
         },
         plat::ErrorKind::WrongType},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const plat::Bytes bytes = c.bytes();
        ASSERT_THAT(plat::writeFileAtomic(file("bad"), bytes), IsOk());
        auto read = Writer::ReadSerializedDataFile(file("bad"));
        EXPECT_THAT(read, FailsWith(c.kind));
        // The message has to contain the file's name, which is why the file is called "bad".
        EXPECT_NE(read.error().message.find("bad"), std::string::npos)
            << "names the file: " << read.error().message;
    }
    EXPECT_THAT(Writer::ReadSerializedDataFile(file("missing")), FailsWith(plat::ErrorKind::NotFound));
}

TEST_F(StoredFormTest, EveryCutOfAFileIsDamageAndEveryChangedByteIsHarmless) {
    TestRecord r;
    // These rows add lists, a null element and nested records, so the cuts and changes below also
    // hit counts, presence bytes and inner objects.
    kRoundTrips[9].fill(r);  // lists of records
    kRoundTrips[10].fill(r); // nested records
    r.note = "note";
    const plat::Bytes good = bytesOf(r);
    // Tries each proper prefix, from no bytes at all to one byte short; the complete file is left
    // out because it is valid.
    for (std::size_t n = 0; n < good.size(); ++n) {
        auto read = Writer::FromBytes(std::span(good.data(), n), "cut");
        ASSERT_THAT(read, FailsWith(plat::ErrorKind::BadFormat)) << "cut at " << n;
    }
    // A changed byte gives an error or some record, never a crash (the sanitizer build watches); a
    // record read writes back as the same bytes (one spelling per value).
    for (std::size_t i = 0; i < good.size(); ++i) {
        // All bits clear, all bits set, and one bit flipped. The last always differs from the
        // original byte, even where that is already 0 or 0xff.
        for (std::uint8_t v : {std::uint8_t(0), std::uint8_t(0xff), std::uint8_t(good[i] ^ 0x40)}) {
            plat::Bytes changed = good;
            changed[i] = v;
            auto read = Writer::FromBytes(changed, "changed");
            if (!read.ok() || !*read) continue;
            auto again = Writer::ToBytes(read->get());
            ASSERT_TRUE(again.ok());
            EXPECT_EQ(*again, changed) << "byte " << i << " set to " << int(v);
        }
    }
}

TEST_F(StoredFormTest, LengthsLargerThanTheFileAllocateNothingBeyondIt) {
    struct Case {
        const char* name;
        std::function<void(records::RecordWriter&)> body;
        std::function<plat::ErrorKind(const fs::path&)> read;
    };
    // Both readers take the error straight from the result, so they suit only cases where the read
    // must fail.
    auto readList = [](const fs::path& p) { return ListWriter::ReadSerializedDataFile(p).error().kind; };
    auto readRecord = [](const fs::path& p) { return Writer::ReadSerializedDataFile(p).error().kind; };
    const Case cases[] = {
        {"a point list claiming 2^31-1 points",
         [](records::RecordWriter& w) {
             // The right type name and a presence byte take the reader past the earlier checks, so
             // that it is the count that gets refused.
             w.header("List<VL_Location>");
             w.field(true);
             w.field(std::numeric_limits<std::int32_t>::max());
         },
         readList},
        {"a negative point count",
         [](records::RecordWriter& w) {
             w.header("List<VL_Location>");
             w.field(true);
             // Converted to an unsigned size, -2 would become an enormous count, so the sign has
             // to be checked before that.
             w.field(std::int32_t{-2});
         },
         readList},
        {"an identifier claiming 2 GB",
         [](records::RecordWriter& w) {
             w.header("TestRecord");
             w.field(true);
             // Stands where the length of the GUID is expected, the first field after the presence
             // byte.
             w.field(std::int32_t{0x7ffffff0});
         },
         readRecord},
        {"a list of numbers claiming more than the bytes left",
         [](records::RecordWriter& w) {
             TestRecord r;
             w.header("TestRecord");
             w.field(true);
             // The base fields go through their real stored form; those after it are written by
             // hand in stored order. A new field stored before marks must be added here too, or
             // the reader would take the wrong bytes for the count.
             VL_StoredForm<VL_CloudSyncableObject>::fields(w, r);
             // Makes the file larger than 1024 bytes, so the upper limit checked below is the
             // file's own size.
             w.field(std::string(3000, 'x')); // the name: a file of some size
             w.field(std::optional<std::string>());
             w.field(std::int32_t{0});
             w.field(std::int64_t{0});
             w.field(0.f);
             w.field(0.0);
             w.field(false);
             w.field(plat::DateTime());
             w.field(plat::TimeSpan());
             w.field(vtest::TestSport::hike);
             // Claims 100,000,000 numbers of 4 bytes, about 400 MB, while only ten, 40 bytes,
             // follow.
             w.field(std::int32_t{100'000'000}); // marks
             for (int i = 0; i < 10; ++i)
                 w.field(std::int32_t{i});
         },
         readRecord},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        records::RecordWriter w;
        c.body(w);
        ASSERT_THAT(plat::writeFileAtomic(file("big"), w.bytes()), IsOk());
        const auto size = static_cast<std::size_t>(fs::file_size(file("big")));
        // Created after the file is written, so that the probe's lifetime covers the read and not
        // the building of the file.
        vtest::AllocationProbe watch;
        EXPECT_EQ(c.read(file("big")), plat::ErrorKind::BadFormat);
        EXPECT_GE(watch.largest(), size) << "the whole file is read at once: the watch sees nothing";
        // The floor of 1024 leaves room for small allocations such as paths and messages: the
        // point list files are only 32 bytes long (6 + 21 + 1 + 4).
        EXPECT_LE(watch.largest(), std::max<std::size_t>(size, 1024)) << "file of " << size << " bytes";
    }
}

TEST_F(StoredFormTest, NestingIsBoundedBothWays) {
    // A file nesting a record type in itself far deeper than any real record.
    records::RecordWriter w;
    w.header("TestLink");
    for (int i = 0; i < 100'000; ++i) {
        w.field(true); // presence
        w.field(std::string());
        w.field(std::int32_t{i});
    }
    // Ends the chain properly, so its depth is the only reason left to refuse the file.
    w.field(false);
    EXPECT_THAT(VL_SerializedFileWriter<TestLink>::FromBytes(w.bytes(), "deep"),
                FailsWith(plat::ErrorKind::BadFormat));

    // Shallow chains are fine.
    auto head = std::make_shared<TestLink>();
    auto tail = head;
    // The inner assignment hangs the new link on the old tail, then tail moves on to it. Ten
    // rounds plus head make eleven links, and tail is left at the last one.
    for (int i = 0; i < 10; ++i)
        tail = tail->next = std::make_shared<TestLink>(TestLink{"", i, {}});
    auto bytes = VL_SerializedFileWriter<TestLink>::ToBytes(head.get());
    ASSERT_THAT(bytes, IsOk());
    EXPECT_THAT(VL_SerializedFileWriter<TestLink>::FromBytes(*bytes, "chain"), IsOk());

    // A record that refers to itself cannot be written.
    tail->next = head;
    // Following next would never end here, so the writer has to give up with an error.
    EXPECT_THAT(VL_SerializedFileWriter<TestLink>::ToBytes(head.get()), FailsWith(plat::ErrorKind::Failed));
    // Breaks the ring again: shared pointers that refer to each other in a circle never reach a
    // count of zero, and the links would leak.
    tail->next.reset();
}

// The error has to name the path, and the missing parent folder must not be created along the way.
TEST_F(StoredFormTest, AWriteIntoAMissingFolderFailsAndCreatesNothing) {
    TestRecord r("g", plat::DateTime(), false);
    const fs::path target = folder.path() / "no-such-folder" / "g";
    plat::Status written = Writer::WriteSerializedDataFile(target, r);
    EXPECT_THAT(written, FailsWith(plat::ErrorKind::Failed));
    EXPECT_NE(written.error().message.find("no-such-folder"), std::string::npos);
    EXPECT_FALSE(fs::exists(target.parent_path()));
}
