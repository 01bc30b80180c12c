/*
 * Encodes and decodes the basic values that stored records are made of, in matching writer and
 * reader pairs. The writer appends to one growing buffer; the reader moves at_ through bytes it
 * does not own, which must outlive it. Each read is checked against the bytes left before any is
 * touched. Errors are kept as text, so a caller can run through a whole record and test ok() at
 * the end. The header comes first on both sides.
 */
#include "app/records/RecordStream.h"

#include <fmt/format.h>

#include <bit>
#include <cstring>
#include <limits>

namespace records {
namespace {
constexpr std::uint8_t kMagic[4] = {'V', 'L', 'S', 'F'};
// The reader accepts exactly this number, so raising it makes files already stored unreadable
// unless header() learns to take both.
constexpr std::uint16_t kVersion = 1;
// Type names are short; a longer one is damage.
constexpr std::int32_t kMaxTypeNameBytes = 256;
} // namespace

// ---- writing ----

void RecordWriter::u32(std::uint32_t v) {
    // Lowest byte first, whatever the machine's own order: 0x0102 is stored as 02 01 00 00.
    for (int i = 0; i < 4; ++i)
        bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void RecordWriter::u64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i)
        bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

bool RecordWriter::count(std::size_t n) {
    // Lengths are stored as signed 32-bit numbers, which leaves the negative ones free for the
    // absent mark.
    if (n > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        if (ok()) error_ = fmt::format("a list or text of {} entries is too long to store", n);
        return false;
    }
    u32(static_cast<std::uint32_t>(n));
    return true;
}

void RecordWriter::text(std::string_view v) {
    if (!count(v.size())) return;
    bytes_.insert(bytes_.end(), v.begin(), v.end());
}

void RecordWriter::field(const std::optional<std::string>& v) {
    // Absent is stored as -1 and an empty text as length 0, so the two stay distinct when read
    // back.
    if (!v)
        field(std::int32_t{-1});
    else
        text(*v);
}

void RecordWriter::field(float v) {
    u32(std::bit_cast<std::uint32_t>(v));
}

void RecordWriter::field(double v) {
    u64(std::bit_cast<std::uint64_t>(v));
}

void RecordWriter::field(const plat::DateTime& v) {
    // Eight bytes of ticks and one of kind make the 9 that minEncodedSize gives for a date-time;
    // the two must change together.
    field(v.ticks());
    u8(static_cast<std::uint8_t>(v.kind()));
}

bool RecordWriter::enter() {
    // Level 64 passes and level 65 fails. The failed step is undone here because object() lowers
    // the depth only after a successful enter().
    if (++depth_ > kMaxDepth) {
        --depth_;
        if (ok())
            error_ =
                fmt::format("records nest more than {} deep (a record that refers to itself?)", kMaxDepth);
        return false;
    }
    return true;
}

void RecordWriter::header(std::string_view typeName) {
    bytes_.insert(bytes_.end(), std::begin(kMagic), std::end(kMagic));
    bytes_.push_back(static_cast<std::uint8_t>(kVersion & 0xff));
    bytes_.push_back(static_cast<std::uint8_t>(kVersion >> 8));
    text(typeName);
}

// ---- reading ----

void RecordReader::damaged(std::string why) {
    if (ok()) error_ = std::move(why);
}

bool RecordReader::take(std::size_t n) {
    // After an error reads take no more bytes. Success does not advance at_ either; the caller
    // does that.
    if (!ok()) return false;
    if (n > remaining()) {
        damaged(fmt::format("the data ends at byte {}, {} bytes short", bytes_.size(), n - remaining()));
        return false;
    }
    return true;
}

std::uint8_t RecordReader::u8() {
    if (!take(1)) return 0;
    return bytes_[at_++];
}

std::uint32_t RecordReader::u32() {
    if (!take(4)) return 0;
    std::uint32_t v = 0;
    // The byte is widened before the shift; as a plain int, a high byte moved by 24 could run into
    // the sign bit.
    for (int i = 0; i < 4; ++i)
        v |= std::uint32_t(bytes_[at_++]) << (8 * i);
    return v;
}

std::uint64_t RecordReader::u64() {
    if (!take(8)) return 0;
    std::uint64_t v = 0;
    // Widening to 64 bits first is essential here, since shifting an int by 32 or more is
    // undefined.
    for (int i = 0; i < 8; ++i)
        v |= std::uint64_t(bytes_[at_++]) << (8 * i);
    return v;
}

std::int32_t RecordReader::count(std::size_t minElementSize, bool absentAllowed) {
    // Remembered before the read, so that a message names the byte where the length begins.
    const std::size_t at = at_;
    const auto n = static_cast<std::int32_t>(u32());
    if (!ok()) return 0;
    if (n == -1 && absentAllowed) return -1;
    if (n < 0) {
        damaged(fmt::format("a negative length ({}) at byte {}", n, at));
        return 0;
    }
    // Dividing the bytes left avoids a product that could overflow. With 20 bytes left and
    // date-times of at least 9 bytes, a count of 2 passes and 3 is damage.
    if (static_cast<std::size_t>(n) > remaining() / std::max(minElementSize, std::size_t(1))) {
        damaged(
            fmt::format("a length of {} at byte {} does not fit in the {} bytes left", n, at, remaining()));
        return 0;
    }
    return n;
}

void RecordReader::field(std::string& v) {
    v.clear();
    const std::int32_t n = count(1, false);
    if (n <= 0 || !ok()) return;
    // count() has already made sure that n bytes are left, so the copy stays inside the data.
    v.assign(reinterpret_cast<const char*>(bytes_.data() + at_), static_cast<std::size_t>(n));
    at_ += static_cast<std::size_t>(n);
}

void RecordReader::field(std::optional<std::string>& v) {
    v.reset();
    const std::int32_t n = count(1, true);
    // Only -1 leaves the text absent; a length of 0 goes on and gives a present, empty text.
    if (n < 0 || !ok()) return;
    v.emplace(reinterpret_cast<const char*>(bytes_.data() + at_), static_cast<std::size_t>(n));
    at_ += static_cast<std::size_t>(n);
}

void RecordReader::field(float& v) {
    v = std::bit_cast<float>(u32());
}

void RecordReader::field(double& v) {
    v = std::bit_cast<double>(u64());
}

void RecordReader::field(bool& v) {
    const std::size_t at = at_;
    const std::uint8_t b = u8();
    // The writer stores only 0 or 1, so any other byte shows damage or a reader out of step with
    // the data.
    if (b > 1) damaged(fmt::format("a boolean at byte {} is {}", at, b));
    v = b == 1;
}

void RecordReader::field(plat::DateTime& v) {
    const std::size_t at = at_;
    const auto ticks = static_cast<std::int64_t>(u64());
    const std::uint8_t kind = u8();
    // Tested before the range, so data that ends early leaves v as it was.
    if (!ok()) return;
    // Ticks and kind are checked before the date-time is built, so its constructor and the
    // enumeration cast see only values in range.
    if (ticks < 0 || ticks > plat::DateTime::kMaxTicks || kind > 2) {
        damaged(fmt::format("a date-time at byte {} is out of range", at));
        return;
    }
    v = plat::DateTime(ticks, static_cast<plat::DateTimeKind>(kind));
}

bool RecordReader::enter() {
    // Same limit and same counting as in the writer, so nesting that could be written can also be
    // read.
    if (++depth_ > kMaxDepth) {
        --depth_;
        damaged(fmt::format("records nest more than {} deep", kMaxDepth));
        return false;
    }
    return true;
}

std::string RecordReader::header() {
    // Compares from the first byte of the data, not from at_, so this has to be the first read.
    // Clearing the error lets a file that is too short report a missing header instead of missing
    // bytes.
    if (!take(sizeof kMagic) || std::memcmp(bytes_.data(), kMagic, sizeof kMagic) != 0) {
        error_.clear();
        damaged("not a record file (no record header)");
        return {};
    }
    at_ += sizeof kMagic;
    const std::uint16_t version = static_cast<std::uint16_t>(u8() | (u8() << 8));
    if (!ok()) return {};
    if (version != kVersion) {
        damaged(fmt::format("record format version {} is not known", version));
        return {};
    }
    // The length is read here rather than through field(), so that an overlong name is refused
    // before a string is made of it.
    const std::int32_t n = count(1, false);
    if (!ok()) return {};
    if (n > kMaxTypeNameBytes) {
        damaged("the type name is too long");
        return {};
    }
    std::string name(reinterpret_cast<const char*>(bytes_.data() + at_), static_cast<std::size_t>(n));
    at_ += static_cast<std::size_t>(n);
    return name;
}

} // namespace records
