#pragma once
// The record file reader's fuzz types (a record with a field of every stored kind, a record that
// refers to its own type) and its promise: a file it reads writes back as the very same bytes, since
// every value has one spelling.
#include "app/records/VL_CloudSyncableObject.h"
#include "app/records/VL_LocationStoredForm.h"
#include "app/records/VL_SerializedFileWriter.h"
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vfuzz {

enum class FuzzKind : std::int32_t { a = 0, b = 1 };

struct FuzzLink {
    std::string name;
    std::shared_ptr<FuzzLink> next;
};

class FuzzRecord : public VL_CloudSyncableObject {
public:
    std::optional<std::string> note;
    std::int32_t i32 = 0;
    std::int64_t i64 = 0;
    float f = 0;
    double d = 0;
    bool flag = false;
    plat::DateTime when;
    plat::TimeSpan span;
    FuzzKind kind = FuzzKind::a;
    std::vector<std::string> texts;
    std::optional<VL_LocationList> points;
    std::shared_ptr<FuzzLink> link;
};

template <typename T>
void checkRecordFile(std::span<const std::uint8_t> bytes) {
    auto read = VL_SerializedFileWriter<T>::FromBytes(bytes, "fuzz");
    if (!read) {
        const auto kind = read.error().kind;
        FUZZ_CHECK(kind == plat::ErrorKind::BadFormat || kind == plat::ErrorKind::WrongType);
        return;
    }
    auto again = VL_SerializedFileWriter<T>::ToBytes(read->get());
    FUZZ_CHECK(again.ok());
    FUZZ_CHECK(std::equal(again->begin(), again->end(), bytes.begin(), bytes.end()));
}

} // namespace vfuzz

template <>
struct VL_StoredForm<vfuzz::FuzzLink> {
    static constexpr std::string_view typeName = "FuzzLink";
    template <typename Io, typename Self>
    static void fields(Io& io, Self& l) {
        io.field(l.name);
        io.field(l.next);
    }
};

template <>
struct VL_StoredForm<vfuzz::FuzzRecord> {
    static constexpr std::string_view typeName = "FuzzRecord";
    template <typename Io, typename Self>
    static void fields(Io& io, Self& r) {
        VL_StoredForm<VL_CloudSyncableObject>::fields(io, r);
        io.field(r.note);
        io.field(r.i32);
        io.field(r.i64);
        io.field(r.f);
        io.field(r.d);
        io.field(r.flag);
        io.field(r.when);
        io.field(r.span);
        io.field(r.kind);
        io.field(r.texts);
        io.field(r.points);
        io.field(r.link);
    }
};
