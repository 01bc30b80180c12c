/*
 * Drives one lazily made web view together with its toolbar and address label. load, show and hide
 * go through InitWebview first, so callers need no set-up call, and update refits the view to the
 * screen each frame.
 */
#include "services/VL_InAppBrowser.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/device/SystemBrowser.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

// Does nothing once the view exists, so a later change of acceptThirdPartyCookies has no effect on
// it.
void VL_InAppBrowser::InitWebview() {
    if (webView) return;
    webView = std::make_unique<plat::WebView>(world());
    webView->allowThirdPartyCookies = acceptThirdPartyCookies;
    webView->showSpinnerWhileLoading = true;
    // The callback holds a handle, not a pointer, because the label may be gone when a page
    // finishes.
    plat::Handle<plat::ui::Text> label = urlText;
    webView->onPageFinished([label](int, const std::string& url) {
        if (auto* t = label.get()) t->setText(url);
    });
}

void VL_InAppBrowser::load(const std::string& url) {
    InitWebview();
    webView->load(url);
    // Shows the requested address at once; onPageFinished later replaces it with the address
    // reported for the finished page.
    if (auto* t = urlText.get()) t->setText(url);
    if (auto* bar = toolbarTransform.get()) bar->sceneObject().setActive(true);
    webView->show(false, false, kTransitionSeconds);
}

void VL_InAppBrowser::show() {
    InitWebview();
    webView->show(false, false, kTransitionSeconds);
    if (auto* bar = toolbarTransform.get()) bar->sceneObject().setActive(true);
}

void VL_InAppBrowser::hide() {
    InitWebview();
    webView->hide(false, false, kTransitionSeconds);
    if (auto* bar = toolbarTransform.get()) bar->sceneObject().setActive(false);
}

void VL_InAppBrowser::copylink() {
    const std::string url = webView ? webView->url() : std::string();
    if (plat::Status s = plat::SystemBrowser::openURL(url); !s)
        plat::logError("Page not opened in the browser: " + s.error().message);
}

void VL_InAppBrowser::update() {
    if (!webView) return;
    const plat::Screen& screen = world().screen();
    // The toolbar's height is in canvas units and the frame in pixels, hence the scale: height
    // 1920, toolbar 100 and scale 2 leave 1720.
    const float toolbar = toolbarTransform ? toolbarTransform->height() : 0.f;
    const float scale = canvas ? canvas->scaleFactor() : 1.f;
    webView->setFrame(
        {0.f, 0.f, static_cast<float>(screen.width), static_cast<float>(screen.height) - toolbar * scale});
}
