// The whole recording file as the recorder reads it back (vl_temptrack::parseLines): every line that
// converts is a point, every other non-blank line is counted as skipped, and the reading never stops
// early.
#include "fuzz/LocationChecks.h"
#include "tracks/VL_TempTrackFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vfuzz::useUtcAsLocalTime();
    vfuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto read = vl_temptrack::parseLines(text);
    std::size_t lines = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines += line.find_first_not_of(" \t") != std::string_view::npos;
        pos = end + 1;
    }
    FUZZ_CHECK(read.points.size() + read.skippedLines == lines);
    for (const auto& p : read.points) {
        FUZZ_CHECK(p != nullptr);
        vfuzz::checkLocation(*p);
    }
    return 0;
}
