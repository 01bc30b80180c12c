/*
 * Writes the collected pictures, texts, links and files into the outbox folder under one shared
 * name stem, then passes the outcome to the completion. show() picks the number once, before the
 * first write, so the items of one share stay together. The first failure skips the remaining
 * items, while files already written stay on disk and in written(). The screen capture and the
 * forced-failure flag are process-wide, not per sheet.
 */
#include "platform/device/ShareSheet.h"

#include "platform/core/Log.h"
#include "platform/device/DeferredAnswer.h"
#include "platform/image/ImageCodec.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"

#include <charconv>
#include <system_error>

namespace plat {

namespace {

// Built on first use, so a capture can be installed even during static initialisation.
ShareSheet::ScreenCapture& capture() {
    static ShareSheet::ScreenCapture c;
    return c;
}

bool gFailureInjected = false;

// Copies of shared files keep only the last part of the name, so no name reaches outside the outbox.
std::string outboxName(const std::string& stem, const std::filesystem::path& file) {
    std::string name = file.filename().string();
    // A path ending in a slash has an empty filename; with the stem "share-3" it becomes
    // "share-3-file".
    if (name.empty() || name == "." || name == "..") name = "file";
    return stem + "-" + name;
}

// One more than the highest "share-<n>" in the folder.
int nextNumber(const std::filesystem::path& folder) {
    int highest = 0;
    std::error_code ec;
    // A folder that cannot be opened sets ec and gives an empty loop, so the number is 1.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().stem().string();
        if (name.rfind("share-", 0) != 0) continue;
        int n = 0;
        const char* first = name.data() + 6;
        const char* last = name.data() + name.size();
        // The whole rest must be a number: "share-7.png" has the stem "share-7" and counts as 7,
        // while "share-7-1.png" stops at the second dash and is passed over, as is a number too
        // big for int.
        if (auto [p, err] = std::from_chars(first, last, n); err == std::errc() && p == last && n > highest)
            highest = n;
    }
    return highest + 1;
}

} // namespace

void ShareSheet::setScreenCapture(ScreenCapture c) {
    capture() = std::move(c);
}

void ShareSheet::setFailureInjected(bool fail) {
    gFailureInjected = fail;
}

std::filesystem::path ShareSheet::outboxFolder() {
    return dataFolder() / kOutboxFolder;
}

bool ShareSheet::addScreenshot() {
    if (!capture()) return false;
    Image img;
    if (!capture()(img) || img.empty()) return false;
    images_.push_back(std::move(img));
    return true;
}

// The items are not cleared, so a second call writes them again.
Status ShareSheet::show() {
    written_.clear();
    const std::filesystem::path folder = outboxFolder();
    // A default Status counts as success; the later steps write only while it still does.
    Status result;
    if (device_detail::failureForced(gFailureInjected, kFailureVariable)) {
        result = fail("Sharing failed (forced failure)", folder.string());
    } else {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) result = fail("Cannot create the outbox folder: " + ec.message(), folder.string());
    }
    const std::string stem = result ? "share-" + std::to_string(nextNumber(folder)) : std::string();
    for (std::size_t i = 0; result && i < images_.size(); ++i) {
        auto png = encodePng(images_[i]);
        const auto file = folder / (stem + (i ? "-" + std::to_string(i) : "") + ".png");
        if (!png) {
            result = fail(png.error().message, file.string());
        } else if (Status s = writeFileAtomic(file, *png); !s) {
            result = s;
        } else {
            written_.push_back(file);
        }
    }
    if (result && (!texts_.empty() || !urls_.empty())) {
        std::string text;
        for (const std::string& t : texts_)
            text += t + "\n";
        for (const std::string& u : urls_)
            text += u + "\n";
        const auto file = folder / (stem + ".txt");
        if (Status s = writeFileAtomic(file, text); !s)
            result = s;
        else
            written_.push_back(file);
    }
    for (std::size_t i = 0; result && i < files_.size(); ++i) {
        auto bytes = readFile(files_[i]);
        const auto file = folder / outboxName(stem, files_[i]);
        if (!bytes) {
            result = bytes.failure();
        } else if (Status s = writeFileAtomic(file, *bytes); !s) {
            result = s;
        } else {
            written_.push_back(file);
        }
    }
    if (!result) logWarning("Share: " + result.error().message);
    const ShareResult outcome = result ? ShareResult::Completed : ShareResult::Failed;
    if (completion_) {
        // The deferred call owns a copy of the completion, so it does not reach back into this
        // sheet, which may be gone by then.
        Completion done = completion_;
        device_detail::answerLater([done, outcome] { done(outcome); });
    }
    return result;
}

} // namespace plat
