#pragma once
// The byte form of stored records: little-endian numbers, texts and lists with a 32-bit length in
// front (-1 when absent), a presence byte in front of every referenced record (0 for "no object").
// Floats keep their exact bits, date-times their ticks and kind.
//
// A record type says what it stores with a specialisation of VL_StoredForm (VL_StoredForm.h): one
// `fields` visitor serves writing and reading, so the two can never disagree on the order.
//
// RecordReader reads bytes that come from outside (a file): every length and count is checked
// against the bytes left before anything is allocated, and records nest at most kMaxDepth deep, so
// no file can exhaust memory or the stack. The first error sticks; after it reads change nothing.
// Plain values: any thread, one stream per thread.
#include "platform/text/DateTime.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// What a record type stores; specialised per type (see VL_StoredForm.h).
template <typename T>
struct VL_StoredForm;

namespace records {

// Records inside records, counting the stored object itself. Deeper is damage (or a cycle).
inline constexpr int kMaxDepth = 64;

template <typename T>
struct IsVector : std::false_type {};
template <typename E>
struct IsVector<std::vector<E>> : std::true_type {};

template <typename T>
struct IsSharedPtr : std::false_type {};
template <typename R>
struct IsSharedPtr<std::shared_ptr<R>> : std::true_type {};

// The fewest bytes one stored value of the type takes; a count is checked against it.
template <typename T>
constexpr std::size_t minEncodedSize() {
    if constexpr (std::is_same_v<T, bool>)
        return 1;
    else if constexpr (std::is_same_v<T, plat::DateTime>)
        return 9;
    else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, double> ||
                       std::is_same_v<T, plat::TimeSpan>)
        return 8;
    else if constexpr (IsSharedPtr<T>::value)
        return 1; // the presence byte
    else
        return 4; // texts, lists and 32-bit values
}

class RecordWriter {
public:
    std::vector<std::uint8_t>& bytes() { return bytes_; }
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    void field(const std::string& v) { text(v); }
    void field(const std::optional<std::string>& v);
    void field(const char*) = delete; // would pick the bool overload
    void field(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void field(std::int64_t v) { u64(static_cast<std::uint64_t>(v)); }
    void field(float v);
    void field(double v);
    void field(bool v) { u8(v ? 1 : 0); }
    void field(const plat::DateTime& v);
    void field(const plat::TimeSpan& v) { field(v.ticks); }
    template <typename E>
    requires std::is_enum_v<E>
    void field(E v) {
        static_assert(sizeof(E) == 4, "enumerations are stored as 32-bit values");
        field(static_cast<std::int32_t>(v));
    }
    template <typename E>
    void field(const std::vector<E>& list) {
        if (!count(list.size())) return;
        for (const E& e : list)
            field(e);
    }
    template <typename E>
    void field(const std::optional<std::vector<E>>& list) {
        if (!list)
            field(std::int32_t{-1});
        else
            field(*list);
    }
    template <typename R>
    void field(const std::shared_ptr<R>& record) {
        object(record.get());
    }

    // A referenced record or a list: the presence byte, then its stored form.
    template <typename T>
    void object(const T* value) {
        if (!ok()) return;
        if (value == nullptr) {
            u8(0);
            return;
        }
        u8(1);
        if (!enter()) return;
        if constexpr (IsVector<T>::value)
            field(*value);
        else
            VL_StoredForm<T>::fields(*this, *value);
        --depth_;
    }

    void header(std::string_view typeName);

private:
    void u8(std::uint8_t v) { bytes_.push_back(v); }
    void u32(std::uint32_t v);
    void u64(std::uint64_t v);
    void text(std::string_view v);
    bool count(std::size_t n);
    bool enter();

    std::vector<std::uint8_t> bytes_;
    std::string error_;
    int depth_ = 0;
};

class RecordReader {
public:
    explicit RecordReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    std::size_t remaining() const { return bytes_.size() - at_; }
    // Marks the data as damaged (the first reason is kept).
    void damaged(std::string why);

    void field(std::string& v);
    void field(std::optional<std::string>& v);
    void field(std::int32_t& v) { v = static_cast<std::int32_t>(u32()); }
    void field(std::int64_t& v) { v = static_cast<std::int64_t>(u64()); }
    void field(float& v);
    void field(double& v);
    void field(bool& v);
    void field(plat::DateTime& v);
    void field(plat::TimeSpan& v) { field(v.ticks); }
    template <typename E>
    requires std::is_enum_v<E>
    void field(E& v) {
        static_assert(sizeof(E) == 4, "enumerations are stored as 32-bit values");
        std::int32_t raw = 0;
        field(raw);
        v = static_cast<E>(raw);
    }
    template <typename E>
    void field(std::vector<E>& list) {
        list.clear();
        const std::int32_t n = count(minEncodedSize<E>(), false);
        readElements(list, n);
    }
    template <typename E>
    void field(std::optional<std::vector<E>>& list) {
        list.reset();
        const std::int32_t n = count(minEncodedSize<E>(), true);
        if (n < 0 || !ok()) return;
        list.emplace();
        readElements(*list, n);
    }
    template <typename R>
    void field(std::shared_ptr<R>& record) {
        record = object<R>();
    }

    // A referenced record or a list: null for "no object" and on damage.
    template <typename T>
    std::shared_ptr<T> object() {
        const std::uint8_t present = u8();
        if (!ok() || present == 0) return nullptr;
        if (present != 1) {
            damaged("a presence mark is neither 0 nor 1");
            return nullptr;
        }
        if (!enter()) return nullptr;
        auto value = std::make_shared<T>();
        if constexpr (IsVector<T>::value)
            field(*value);
        else
            VL_StoredForm<T>::fields(*this, *value);
        --depth_;
        return ok() ? value : nullptr;
    }

    // The type name of the header; empty on damage.
    std::string header();

private:
    template <typename E>
    void readElements(std::vector<E>& list, std::int32_t n) {
        if (n <= 0 || !ok()) return;
        // Never more than the bytes left could hold, however large the count.
        list.reserve(
            std::min(static_cast<std::size_t>(n), remaining() / std::max(sizeof(E), std::size_t(1))));
        for (std::int32_t i = 0; i < n && ok(); ++i) {
            E e{};
            field(e);
            if (ok()) list.push_back(std::move(e));
        }
    }

    bool take(std::size_t n);
    std::uint8_t u8();
    std::uint32_t u32();
    std::uint64_t u64();
    // A list count: -1 (absent) only where allowed; more entries than the bytes left can hold is damage.
    std::int32_t count(std::size_t minElementSize, bool absentAllowed);
    bool enter();

    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    std::string error_;
    int depth_ = 0;
};

} // namespace records
