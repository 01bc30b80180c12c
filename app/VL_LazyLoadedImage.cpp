/*
 * Loads a picture from the save store or, when it is not there, through the image proxy, and puts
 * it on the UI image. A deferred load waits in imageUrlToBeLoaded until update finds the image on
 * screen; after that both kinds run the same routine. The routine records its URL in imageUrl at
 * the start and compares the two after waiting, which is how overlapping loads settle which
 * picture counts. Loading does not write to the store; only SaveImage does.
 */
#include "app/VL_LazyLoadedImage.h"

#include "app/VL_SaveStore.h"
#include "engine/geo/KaltoGeneralUtils.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/image/ImageCodec.h"
#include "platform/net/WebClient.h"
#include "platform/net/WebRequest.h"
#include "platform/ui/AspectRatioFitter.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "services/ValloraUrls.h"

namespace {

// The pointer is not owned: whoever sets a client must keep it alive while loads may still start.
plat::WebClient*& clientOverride() {
    static plat::WebClient* client = nullptr;
    return client;
}

} // namespace

void VL_LazyLoadedImage::setWebClient(plat::WebClient* client) {
    clientOverride() = client;
}

void VL_LazyLoadedImage::start() {
    showSpinner(true);
}

void VL_LazyLoadedImage::update() {
    if (!imageUrlToBeLoaded.empty() && IsVisibleOnScreen()) {
        std::string url = std::move(imageUrlToBeLoaded);
        // A moved-from string has no guaranteed content. Clearing it makes sure the next update
        // does not start the load again.
        imageUrlToBeLoaded.clear();
        startRoutine(loadRoutine(std::move(url)));
    }
}

void VL_LazyLoadedImage::loadImage(const std::string& url, bool loadOnlyWhenVisible) {
    if (loadOnlyWhenVisible)
        imageUrlToBeLoaded = url;
    else
        startRoutine(loadRoutine(url));
}

void VL_LazyLoadedImage::showSpinner(bool on) {
    if (plat::SceneObject* s = spinnerUI.get()) s->setActive(on);
}

void VL_LazyLoadedImage::forceHideSpinner() {
    showSpinner(false);
}

bool VL_LazyLoadedImage::IsVisibleOnScreen() const {
    plat::ui::Image* img = image.get();
    if (!img || !img->sceneObject().activeInHierarchy()) return false;
    plat::Canvas* canvas = img->canvas();
    if (!canvas) return false;
    const plat::Screen& screen = world().screen();
    // One corner inside the screen is enough, and the screen's edges count as inside. A corner
    // that has no screen point is passed over.
    for (const plat::Vector3& corner : img->rectTransform().worldCorners()) {
        auto p = canvas->worldToScreenPoint(corner);
        if (!p) continue;
        if (p->x >= 0 && p->x <= static_cast<float>(screen.width) && p->y >= 0 &&
            p->y <= static_cast<float>(screen.height))
            return true;
    }
    return false;
}

void VL_LazyLoadedImage::setImage(const plat::Image& picture) {
    // Keeps a copy, so the caller's picture need not outlive the call. imageUrl is left alone, so
    // a later SaveImage stores this picture under the URL set last.
    shown_ = std::make_shared<plat::Image>(picture);
    if (plat::ui::Image* img = image.get()) {
        img->setSprite(plat::Sprite::create(plat::SpriteTexture::fromImage(picture)));
        img->setColor({1, 1, 1, 1});
    }
    showSpinner(false);
}

void VL_LazyLoadedImage::setImageSpriteFromTexture(std::shared_ptr<const plat::Image> picture) {
    // Set before the check for the UI image, so SaveImage works even when there is none to show it
    // on.
    shown_ = picture;
    plat::ui::Image* img = image.get();
    if (!img) return;
    img->setSprite(plat::Sprite::create(plat::SpriteTexture::fromImage(*picture), {0, 0}));
    if (auto* fitter = img->sceneObject().getComponent<plat::ui::AspectRatioFitter>())
        fitter->setAspectRatio(static_cast<float>(picture->width) / static_cast<float>(picture->height));
    img->setColor({1, 1, 1, 1});
}

bool VL_LazyLoadedImage::SaveImage() {
    // Needs both a picture and a URL, since the URL is the key in the store.
    if (!shown_ || imageUrl.empty()) return false;
    return VL_SaveStore::Save(imageUrl, subfolder, *shown_);
}

void VL_LazyLoadedImage::DeleteImage() {
    VL_SaveStore::Delete(imageUrl, subfolder);
}

plat::Routine VL_LazyLoadedImage::loadRoutine(std::string url) {
    // Marks this load as the latest. A load started during one of the waits below overwrites it,
    // and this one then no longer matches.
    imageUrl = url;
    showSpinner(true);
    if (VL_SaveStore::KeyExists(imageUrl, subfolder)) {
        co_await plat::nextFrame();
        if (auto stored = VL_SaveStore::Load<plat::Image>(url, subfolder); stored && !stored->empty()) {
            // The wait above let other code run, so another picture may have been asked for since.
            if (imageUrl == url) setImageSpriteFromTexture(std::make_shared<plat::Image>(std::move(*stored)));
        }
        showSpinner(false);
        co_return;
    }
    auto request =
        plat::WebRequest::get(ValloraUrls::getImageProxyUrl() + KaltoGeneralUtils::Base64Encode(url));
    // Set before sending so that it covers the whole request.
    request->setTimeout(kProxyTimeout);
    (clientOverride() ? *clientOverride() : plat::WebClient::shared()).send(request);
    co_await plat::untilDone(request);
    if (request->result() != plat::WebRequest::Result::Success) {
        // A failure falls through to the end, so the spinner is still hidden and the earlier
        // picture stays.
        plat::logError("error loading image : " + url);
    } else if (request->responseHeader("Content-Type").value_or("").find("image") != std::string::npos) {
        const std::string& body = request->body();
        // The span only views the request's body, which the local request pointer keeps alive
        // during decoding.
        auto decoded = plat::decodeImage(
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
        if (!decoded || decoded->empty())
            plat::logError("error loading image : " + url);
        else if (imageUrl == url)
            setImageSpriteFromTexture(std::make_shared<plat::Image>(std::move(*decoded)));
    }
    // Only the load of the picture asked for last hides the spinner.
    if (imageUrl == url) showSpinner(false);
}
