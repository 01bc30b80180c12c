#pragma once
// A UI image that shows a picture from the web, fetched through the main host's image proxy. It can
// wait until it is on screen before fetching, shows a spinner meanwhile, and can keep the picture in
// the save store so that it shows without a download next time. Main thread only.
//
// Several loads may run at once (a reused list row); a load shows its picture only while its URL is
// still imageUrl, so an older answer arriving last never replaces the newer picture. The proxy
// request times out after kProxyTimeout seconds, so a hung connection cannot keep the spinner up.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

#include <memory>
#include <string>

namespace plat {
class SceneObject;
class WebClient;
struct Image;
namespace ui {
class Image;
}
} // namespace plat

class VL_LazyLoadedImage : public plat::Component {
public:
    static constexpr double kProxyTimeout = 25.0;

    // Scene-set.
    plat::Handle<plat::SceneObject> spinnerUI;
    plat::Handle<plat::ui::Image> image;
    std::string imageUrl;
    std::string subfolder = "images";
    std::string imageUrlToBeLoaded;

    // Starts the load now, or (loadOnlyWhenVisible) once a corner of the image is on screen.
    void loadImage(const std::string& url, bool loadOnlyWhenVisible);
    // Shows the picture at once, without aspect fitting.
    void setImage(const plat::Image& picture);
    void forceHideSpinner();
    // Keeps the picture shown in the save store (JPEG) under imageUrl; false when there is none.
    bool SaveImage();
    void DeleteImage();
    bool IsVisibleOnScreen() const;
    // The picture shown (null before the first).
    const plat::Image* shownPicture() const { return shown_.get(); }

    // The client the proxy requests go through (null: the shared one); for tests.
    static void setWebClient(plat::WebClient* client);

protected:
    void start() override;
    void update() override;

private:
    plat::Routine loadRoutine(std::string url);
    void setImageSpriteFromTexture(std::shared_ptr<const plat::Image> picture);
    void showSpinner(bool on);

    std::shared_ptr<const plat::Image> shown_;
};
