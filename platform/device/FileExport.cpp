#include "platform/device/FileExport.h"

#include "platform/core/Log.h"
#include "platform/device/DeferredAnswer.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"

#include <cstdlib>
#include <system_error>

namespace plat {
namespace {

struct ExportState {
    FileExport::Chooser chooser;
    bool permission = true;
    bool failureInjected = false;
    std::filesystem::path last;
};

ExportState& state() {
    static ExportState s;
    return s;
}

Status copyTo(const std::filesystem::path& file, std::filesystem::path target) {
    std::error_code ec;
    if (std::filesystem::is_directory(target, ec)) target /= file.filename();
    if (std::filesystem::equivalent(file, target, ec)) return {}; // already there
    auto bytes = readFile(file);
    if (!bytes) return bytes.failure();
    if (Status s = writeFileAtomic(target, *bytes); !s) return s;
    state().last = target;
    logInfo("Exported " + file.filename().string() + " to " + target.string());
    return {};
}

} // namespace

void FileExport::requestWritePermission(std::function<void(bool granted)> answer) {
    if (!answer) return;
    const bool granted = state().permission;
    device_detail::answerLater([answer = std::move(answer), granted] { answer(granted); });
}

void FileExport::exportFile(const std::filesystem::path& file, std::function<void(Status)> done) {
    Status result;
    std::error_code ec;
    if (device_detail::failureForced(state().failureInjected, kFailureVariable)) {
        result = fail("The file could not be exported (forced failure)", file.string());
    } else if (!std::filesystem::is_regular_file(file, ec)) {
        result = fail("There is no file to export: " + file.string(), file.string());
    } else {
        std::optional<std::filesystem::path> target = state().chooser
                                                          ? state().chooser(file.filename())
                                                          : std::optional(defaultFolder() / file.filename());
        if (!target || target->empty())
            result = fail("The export was cancelled", file.string());
        else
            result = copyTo(file, *target);
    }
    if (!result) logWarning("Export: " + result.error().message);
    if (done) device_detail::answerLater([done = std::move(done), result] { done(result); });
}

std::filesystem::path FileExport::defaultFolder() {
    if (const char* dir = std::getenv(kFolderVariable); dir && *dir) return dir;
    return dataFolder() / kDefaultFolder;
}

const std::filesystem::path& FileExport::lastExported() {
    return state().last;
}

void FileExport::setChooser(Chooser chooser) {
    state().chooser = std::move(chooser);
}

void FileExport::setWritePermission(bool granted) {
    state().permission = granted;
}

void FileExport::setFailureInjected(bool fail) {
    state().failureInjected = fail;
}

} // namespace plat
