#pragma once
// Record types for the record-file and sync suites: one with a field of every stored kind, and a
// record that refers to its own type (for nesting limits).
#include "app/records/VL_CloudSyncableObject.h"
#include "app/records/VL_LocationStoredForm.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vtest {

enum class TestSport : std::int32_t { hike = 0, ski = 7, unknown = -3 };

// Refers to its own type: a chain of links nests as deep as it is long.
struct TestLink {
    std::string name;
    std::int32_t value = 0;
    std::shared_ptr<TestLink> next;
};

class TestRecord : public VL_CloudSyncableObject {
public:
    TestRecord() = default;
    TestRecord(std::string guid, plat::DateTime modified, bool createdOnServer, std::string title = {}) {
        GUID = std::move(guid);
        ModificationDate = modified;
        CreatedOnServer = createdOnServer;
        name = std::move(title);
    }

    std::string name;
    std::optional<std::string> note;
    std::int32_t count32 = 0;
    std::int64_t count64 = 0;
    float ratio = 0;
    double precise = 0;
    bool flag = false;
    plat::DateTime when;
    plat::TimeSpan duration;
    TestSport sport = TestSport::hike;
    std::vector<std::int32_t> marks;
    std::optional<VL_LocationList> points; // absent differs from empty
    VL_LocationList waypoints;
    std::shared_ptr<TestLink> link;
    std::string cache; // not stored
};

} // namespace vtest

template <>
struct VL_StoredForm<vtest::TestLink> {
    static constexpr std::string_view typeName = "TestLink";
    template <typename Io, typename Self>
    static void fields(Io& io, Self& l) {
        io.field(l.name);
        io.field(l.value);
        io.field(l.next);
    }
};

template <>
struct VL_StoredForm<vtest::TestRecord> {
    static constexpr std::string_view typeName = "TestRecord";
    template <typename Io, typename Self>
    static void fields(Io& io, Self& r) {
        VL_StoredForm<VL_CloudSyncableObject>::fields(io, r);
        io.field(r.name);
        io.field(r.note);
        io.field(r.count32);
        io.field(r.count64);
        io.field(r.ratio);
        io.field(r.precise);
        io.field(r.flag);
        io.field(r.when);
        io.field(r.duration);
        io.field(r.sport);
        io.field(r.marks);
        io.field(r.points);
        io.field(r.waypoints);
        io.field(r.link);
    }
};
