/*
 * Does the folder and file work of a record store and logs what fails. The file system calls
 * report through error codes rather than exceptions, so a caller learns of a failure only from a
 * return value or flag, and from a failed deletion only through the log.
 */
#include "app/records/VL_DefaultPersistanceHandler.h"

#include "platform/core/Log.h"
#include "platform/storage/SafeFileName.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace records {

bool createFolder(const fs::path& dataFolder, std::string_view name) {
    std::error_code ec;
    const fs::path folder = dataFolder / name;
    fs::create_directories(folder, ec);
    // An existing folder passes; the second test catches a path taken by something else, where ec
    // may hold no error to print.
    if (ec || !fs::is_directory(folder, ec)) {
        plat::logErrorF("Cannot create the record folder \"{}\": {}", folder.string(),
                        ec ? ec.message() : std::string("a file is in the way"));
        return false;
    }
    return true;
}

std::vector<fs::path> listRecordFiles(const fs::path& folder, bool& complete) {
    std::vector<fs::path> files;
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // A separate code, so one entry whose type cannot be read is skipped without ending the
        // listing.
        std::error_code typeEc;
        if (!it->is_regular_file(typeEc) || plat::isAtomicWriteTempName(name)) continue;
        files.push_back(it->path());
    }
    if (ec) {
        plat::logErrorF("Cannot list the record folder \"{}\": {}", folder.string(), ec.message());
        // Only ever cleared here, so the caller must set it to true beforehand; the files found so
        // far are still returned.
        complete = false;
    }
    // Directory order is unspecified; sorting makes it repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

bool checkRecordIdentifier(std::string_view identifier) {
    return plat::checkFileName(identifier, "record id");
}

void removeRecordFile(const fs::path& path) {
    std::error_code ec;
    // Removing a file that does not exist sets no error, so a repeated deletion stays silent.
    fs::remove(path, ec);
    if (ec) plat::logErrorF("Cannot delete the record file \"{}\": {}", path.string(), ec.message());
}

void logUnreadableRecord(const plat::Error& error) {
    if (error.kind == plat::ErrorKind::NotFound)
        plat::logWarning(error.message);
    else
        plat::logError(error.message);
}

void logStoreError(std::string_view text) {
    plat::logError(text);
}

} // namespace records
