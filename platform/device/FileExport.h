#pragma once
// The system's save dialog for files the app exports (GPX tracks). On this system the "dialog" is a
// chooser: tests install one with setChooser; without one the file goes, under its own name, to the
// folder named by the environment variable VALLORA_EXPORT_DIR, else to "exports" in the data folder.
// The file is copied (through a temporary file renamed over the target), never moved. Failures can be
// forced: setFailureInjected (tests) or VALLORA_FAIL_EXPORT=1 (program runs). Answers run on the main
// thread: inside a frame at its end, as a dialog answers after showing, else at once. Main thread only.
#include "platform/core/Result.h"

#include <filesystem>
#include <functional>
#include <optional>

namespace plat {

class FileExport {
public:
    // The place the user picks for `suggested` (the exported file's name); none: the user cancelled.
    // A folder means the file under its own name in that folder.
    using Chooser =
        std::function<std::optional<std::filesystem::path>(const std::filesystem::path& suggested)>;

    static constexpr const char* kFolderVariable = "VALLORA_EXPORT_DIR";
    static constexpr const char* kFailureVariable = "VALLORA_FAIL_EXPORT";
    static constexpr const char* kDefaultFolder = "exports";

    // Answers with the configured permission (granted unless a test says otherwise).
    static void requestWritePermission(std::function<void(bool granted)> answer);
    // Copies `file` to the chosen place; done gets the outcome (a failure says why: unreadable file,
    // cancelled, not written, injected).
    static void exportFile(const std::filesystem::path& file, std::function<void(Status)> done);

    // Where exports go without a chooser.
    static std::filesystem::path defaultFolder();
    // The file the last successful export wrote (tests, logs); empty before any.
    static const std::filesystem::path& lastExported();

    // ---- tests
    static void setChooser(Chooser chooser); // null: the default folder
    static void setWritePermission(bool granted);
    static void setFailureInjected(bool fail);
};

} // namespace plat
