#pragma once
// The recording file the native library writes: one fix per line, "lat,lng,altitude,bearing,
// vertical accuracy,horizontal accuracy,date-time". A line that does not convert (a line torn by a
// killed writer, a stray byte) is logged and skipped, so the fixes after it still count. Any thread.
#include "engine/geo/VL_Location.h"
#include "platform/core/Result.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace vl_temptrack {

// Files above this are read only up to it (a day at 1 Hz is under 10 MB).
inline constexpr std::size_t kMaxFileBytes = 256u << 20;

struct ReadResult {
    VL_LocationList points;
    std::size_t skippedLines = 0;
};
// Every line of `text` that converts, in order; blank lines are ignored.
ReadResult parseLines(std::string_view text);
// The file's points; a missing file gives none (and fails, so the caller can tell).
plat::Result<ReadResult> readFile(const std::string& path);

// The name a record whose save failed is kept under, so that a new record never appends to it.
inline constexpr const char* kUnsavedSuffix = ".unsaved";
// "<temptrack>.unsaved", or "<temptrack>.unsaved.N" when that one is taken.
std::string freeUnsavedPath(const std::string& tempTrackPath);
// The file an unfinished record is in: the temp track itself, else the oldest ".unsaved" copy; "" for none.
std::string pendingRecordFile(const std::string& tempTrackPath);

} // namespace vl_temptrack
