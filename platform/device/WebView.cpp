/*
 * Imitates page loading: load() only records the URL, and a frame hook later reports it as
 * finished with status 200.
 */
#include "platform/device/WebView.h"

namespace plat {

WebView::WebView(World& world) : world_(world) {
    hook_ = world_.addFrameHook(FramePhase::AfterInput, [this] {
        if (!shared_->pending) return;
        // Cleared before the callback, so a load() made inside it stays pending for the next run
        // of the hook.
        shared_->pending = false;
        url_ = shared_->pendingUrl;
        if (pageFinished_) pageFinished_(200, url_);
    });
}

WebView::~WebView() {
    // The hook captures this, so it must not outlive the view.
    world_.removeFrameHook(hook_);
}

void WebView::load(const std::string& url) {
    ++loads_;
    requested_ = url;
    // A second load() before the hook runs replaces the first, and only the later URL is reported.
    shared_->pendingUrl = url;
    shared_->pending = true;
}

void WebView::show(bool, bool, float duration) {
    visible_ = true;
    duration_ = duration;
}

void WebView::hide(bool, bool, float duration) {
    visible_ = false;
    duration_ = duration;
}

} // namespace plat
