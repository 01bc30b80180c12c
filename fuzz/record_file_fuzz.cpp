// Record files as the record store reads them: any bytes give a record or an error, never a crash,
// a hang or an allocation beyond what the bytes hold. Two stored types: a track's point list and
// a record with a field of every stored kind; every input is read as both.
#include "app/records/VL_CloudSyncableObject.h"
#include "app/records/VL_LocationStoredForm.h"
#include "app/records/VL_SerializedFileWriter.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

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

} // namespace

template <>
struct VL_StoredForm<FuzzLink> {
    static constexpr std::string_view typeName = "FuzzLink";
    template <typename Io, typename Self>
    static void fields(Io& io, Self& l) {
        io.field(l.name);
        io.field(l.next);
    }
};

template <>
struct VL_StoredForm<FuzzRecord> {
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

namespace {
// What was read writes back as the same bytes: the form has one spelling per value.
template <typename T>
void check(std::span<const std::uint8_t> bytes) {
    auto read = VL_SerializedFileWriter<T>::FromBytes(bytes, "fuzz");
    if (!read || !*read) return;
    auto again = VL_SerializedFileWriter<T>::ToBytes(read->get());
    if (!again || !std::equal(again->begin(), again->end(), bytes.begin(), bytes.end())) __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    check<VL_LocationList>(bytes);
    check<FuzzRecord>(bytes);
    return 0;
}
