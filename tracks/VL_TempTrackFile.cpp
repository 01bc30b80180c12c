/*
 * Reads recording files back into points and finds names for records kept aside. Reading tolerates
 * damage: a line that does not parse is counted and logged, and the rest is still used.
 * freeUnsavedPath and pendingRecordFile must agree on the naming scheme, or kept records would not
 * be found again.
 */
#include "tracks/VL_TempTrackFile.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace vl_temptrack {

ReadResult parseLines(std::string_view text) {
    ReadResult out;
    std::size_t pos = 0, lineNo = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // For a last line without a line break this goes past the end, which stops the loop.
        pos = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Blank lines are not counted as skipped, but they do advance the line number in the log.
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
        auto point = VL_Location::CreateFromString(line);
        if (!point) {
            ++out.skippedLines;
            plat::logWarning("OnApplicationPause, read from file error line " + std::to_string(lineNo) +
                             ": " + point.error().message);
            continue;
        }
        out.points.push_back(std::move(*point));
    }
    return out;
}

plat::Result<ReadResult> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return plat::fail("cannot open the recording file", path);
    std::string text;
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    // If the size cannot be read, the buffer stays empty and the result has no points.
    text.resize(ec ? 0 : static_cast<std::size_t>(std::min<std::uintmax_t>(size, kMaxFileBytes)));
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Cuts the buffer to the bytes actually read, in case the file became shorter.
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (!ec && size > kMaxFileBytes) plat::logWarning("recording file read up to its first 256 MiB: " + path);
    return parseLines(text);
}

std::string freeUnsavedPath(const std::string& tempTrackPath) {
    const std::string base = tempTrackPath + kUnsavedSuffix;
    std::error_code ec;
    if (!fs::exists(base, ec)) return base;
    // The names run base, base.2, base.3 and so on; there is no base.1.
    for (int i = 2;; ++i) {
        std::string candidate = base + "." + std::to_string(i);
        if (!fs::exists(candidate, ec)) return candidate;
    }
}

std::string pendingRecordFile(const std::string& tempTrackPath) {
    std::error_code ec;
    if (fs::exists(tempTrackPath, ec)) return tempTrackPath;
    const std::string base = tempTrackPath + kUnsavedSuffix;
    if (fs::exists(base, ec)) return base;
    // Goes on past gaps, so base.3 is found after base.2 was deleted, and gives up after base.999.
    for (int i = 2; i < 1000; ++i) {
        std::string candidate = base + "." + std::to_string(i);
        if (fs::exists(candidate, ec)) return candidate;
    }
    return {};
}

} // namespace vl_temptrack
