#pragma once
// Shows a web page inside the app: a web view covering the screen above a toolbar that shows the
// page's address and offers to open it in the system browser. The web view is made on first use.
// Main thread only.
#include "engine/core/KaltoSingleton.h"
#include "platform/core/Handle.h"
#include "platform/device/WebView.h"

#include <memory>
#include <string>
#include <string_view>

namespace plat {
class Canvas;
class RectTransform;
namespace ui {
class Text;
}
} // namespace plat

class VL_InAppBrowser : public KaltoSingleton<VL_InAppBrowser> {
public:
    static constexpr std::string_view kTypeName = "VL_InAppBrowser";
    static constexpr float kTransitionSeconds = 0.4f;

    // Scene-set.
    plat::Handle<plat::RectTransform> toolbarTransform;
    plat::Handle<plat::ui::Text> urlText;
    plat::Handle<plat::Canvas> canvas;
    // Whether pages may set cookies of other sites; read when the web view is made.
    bool acceptThirdPartyCookies = true;

    std::unique_ptr<plat::WebView> webView;

    void InitWebview();
    void load(const std::string& url);
    void show();
    void hide();
    // Opens the page's address in the system browser (http, https only).
    void copylink();

protected:
    void update() override;
};
