#pragma once
// The phone's share sheet. On this system sharing writes the items to the "outbox" folder of the
// data folder: the pictures as "share-<n>.png" ("share-<n>-<i>.png" after the first), the texts
// and then the links one per line as "share-<n>.txt", each added file copied as
// "share-<n>-<its file name>", n counting up from the highest number already there, then the
// completion runs. Failures can be forced: setFailureInjected (tests) or the environment variable
// VALLORA_FAIL_SHARE=1 (program runs) make show() write nothing and report Failed. The screenshot is read
// from the screen capture the program installs; without one (headless tests) the sheet has no picture and
// writes only the text. Inside a frame the completion runs at the end of that frame, as a sheet answers after
// showing. Main thread only.
#include "platform/core/Result.h"
#include "platform/image/Image.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace plat {

enum class ShareResult { Completed, Cancelled, Failed };

class ShareSheet {
public:
    using Completion = std::function<void(ShareResult)>;
    using ScreenCapture = std::function<bool(Image& out)>;

    static constexpr const char* kOutboxFolder = "outbox";

    // Takes the screen as it is now; false (and nothing added) when there is no capture.
    bool addScreenshot();
    void addImage(Image image) { images_.push_back(std::move(image)); }
    void addText(std::string text) { texts_.push_back(std::move(text)); }
    void addUrl(std::string url) { urls_.push_back(std::move(url)); }
    // The file is copied when the sheet shows; a file that cannot be read fails show().
    void addFile(std::filesystem::path file) { files_.push_back(std::move(file)); }
    void setCompletion(Completion c) { completion_ = std::move(c); }
    // Writes the items; the completion gets Completed, or Failed when a file could not be written.
    Status show();

    const std::vector<Image>& images() const { return images_; }
    const std::vector<std::string>& texts() const { return texts_; }
    const std::vector<std::string>& urls() const { return urls_; }
    const std::vector<std::filesystem::path>& files() const { return files_; }
    // The files the last show() wrote.
    const std::vector<std::filesystem::path>& written() const { return written_; }

    // Installed by the program (reads the last frame); null removes it.
    static void setScreenCapture(ScreenCapture capture);
    static std::filesystem::path outboxFolder();
    // Tests: every show() fails while set (the environment variable counts as well).
    static void setFailureInjected(bool fail);
    static constexpr const char* kFailureVariable = "VALLORA_FAIL_SHARE";

private:
    std::vector<Image> images_;
    std::vector<std::string> texts_;
    std::vector<std::string> urls_;
    std::vector<std::filesystem::path> files_;
    std::vector<std::filesystem::path> written_;
    Completion completion_;
};

} // namespace plat
