/*
 * Gives the record store its error texts, each naming the file concerned, and moves whole files of
 * bytes to and from the platform's storage functions. The class template in the header does the
 * encoding and decoding around these calls, so nothing here depends on a record type.
 */
#include "app/records/VL_SerializedFileWriter.h"

#include <fmt/format.h>

#include <system_error>

namespace records {

plat::Error damagedError(std::string_view source, std::string_view why) {
    return plat::fail(fmt::format("The record file \"{}\" is damaged: {}", source, why), source,
                      plat::ErrorKind::BadFormat);
}

plat::Error wrongTypeError(std::string_view source, std::string_view expected, std::string_view found) {
    return plat::fail(fmt::format("The record file \"{}\" holds a {}, not a {}", source, found, expected),
                      source, plat::ErrorKind::WrongType);
}

plat::Error unwritableError(std::string_view source, std::string_view why) {
    return plat::fail(fmt::format("Cannot store the record \"{}\": {}", source, why), source);
}

plat::Status writeRecordFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    // The atomic write would create missing folders; a record folder that vanished is an error
    // to report, not something to recreate behind the owner's back.
    std::filesystem::path dir = path.parent_path();
    // A bare file name has an empty parent path, which would fail the folder check below; "."
    // makes it mean the current folder.
    if (dir.empty()) dir = ".";
    // With an error code the query does not throw; a folder that cannot be examined counts as
    // missing.
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec))
        return plat::fail(
            fmt::format("Cannot write \"{}\": the folder \"{}\" does not exist", path.string(), dir.string()),
            path.string());
    return plat::writeFileAtomic(path, bytes);
}

plat::Result<plat::Bytes> readRecordFile(const std::filesystem::path& path) {
    return plat::readFile(path);
}

} // namespace records
