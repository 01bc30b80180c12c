/*
 * Runs the first-use tutorial as a list of slides, each with a screen and possibly a video.
 * Buttons advance currentSlide, and Switch2Slide shows the screen and changes the video. The list
 * is completed only when mainSport appends the screens for the chosen sport; from then on,
 * stepping past its end calls UnloadScene. The other canvases are flipped off at the start and
 * back on at the end, when the map scene is loaded. The last class closes the separate web
 * tutorial.
 */
#include "app/Vallora_FirstUseTutorialCtrl.h"

#include "app/SorvinLoadingMessageDisplay.h"
#include "engine/geo/VL_Location.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "services/VL_AnalyticsWrapper.h"

namespace {
constexpr const char* kFirstUseKey = "FirstUse";
constexpr const char* kMapScene = "Map";
} // namespace

void Vallora_FirstUseTutorialCtrl::awake() {
    setUpVideoPlayers();
    play(0);
    totalScreens = slotCount();
    for (const plat::VideoSlot& s : videoSlots) {
        // Both lists get one entry per video slot. The playback callbacks compare the slot with
        // these sizes before they write.
        isPlaying.push_back(s.autoPlay);
        isPlaybackReady.push_back(false);
    }
}

void Vallora_FirstUseTutorialCtrl::start() {
    // Held weakly and removed with the tutorial: the position service outlives this scene.
    plat::Handle<Vallora_FirstUseTutorialCtrl> self(this);
    locationListener_ =
        tutorial_links::addLocationListener([self](const std::shared_ptr<VL_Location>& fix, bool) {
            Vallora_FirstUseTutorialCtrl* t = self.get();
            // Only the first position moves the globe; setCoords makes the later ones return here.
            if (!t || t->setCoords || !fix) return;
            tutorial_links::moveGlobeTo(*fix);
            t->setCoords = true;
        });
    Switch2Slide(currentSlide);
    // The first of two flips: it hides the canvases that are active now, and UnloadScene makes the
    // second.
    toggleCanvas();
}

void Vallora_FirstUseTutorialCtrl::onDestroy() {
    tutorial_links::removeLocationListener(locationListener_);
}

void Vallora_FirstUseTutorialCtrl::update() {
    // This override replaces the video manager's own update, so that one has to be called here.
    plat::VideoPlayerManager::update();
    // The two lists grow together, so a non-empty isPlaying also covers isPlaybackReady[0]. The
    // placeholder stays until slot 0 is ready, playing and past position 100.
    if (!isPlaying.empty() && isPlaying[0] && isPlaybackReady[0] && getPosition(0) > 100)
        if (plat::SceneObject* holder = videoPlaceHolder.get()) holder->setActive(false);
    // Escape changes only the video; the slide and currentSlide stay as they are.
    if (world().input().keyDown(plat::Key::Escape)) changeContent(videoPlayer, kBackVideo);
}

void Vallora_FirstUseTutorialCtrl::onPlaybackReady(int slot) {
    if (slot >= 0 && static_cast<std::size_t>(slot) < isPlaybackReady.size())
        isPlaybackReady[static_cast<std::size_t>(slot)] = true;
}

void Vallora_FirstUseTutorialCtrl::onPlaybackStarted(int slot) {
    if (slot >= 0 && static_cast<std::size_t>(slot) < isPlaying.size())
        isPlaying[static_cast<std::size_t>(slot)] = true;
}

void Vallora_FirstUseTutorialCtrl::onPlaybackStopped(int slot) {
    if (slot >= 0 && static_cast<std::size_t>(slot) < isPlaying.size())
        isPlaying[static_cast<std::size_t>(slot)] = false;
}

void Vallora_FirstUseTutorialCtrl::toggleCanvas() {
    // Collected only while the list is empty, so the closing flip works on the same canvases as
    // the opening one.
    if (canvas.empty())
        for (plat::Canvas* c : world().findObjectsOfType<plat::Canvas>())
            canvas.emplace_back(c);
    // Read every state first, so that a canvas inside another flips by its own state.
    std::vector<std::pair<plat::Canvas*, bool>> flips;
    for (const auto& h : canvas)
        if (plat::Canvas* c = h.get()) flips.emplace_back(c, !c->isActiveAndEnabled());
    for (auto& [c, show] : flips)
        c->sceneObject().setActive(show);
    // The tutorial's own canvas may be among those flipped, so it is switched on last, whatever
    // the loop did to it.
    if (plat::Canvas* own = tutorialCanvas.get()) own->sceneObject().setActive(true);
}

void Vallora_FirstUseTutorialCtrl::Switch2Slide(int n) {
    const int count = static_cast<int>(ScreenAndVideos.size());
    // Being past the end means finished only once the sport's screens are in. With 4 slides before
    // the choice, index 4 does nothing; after 3 more are appended, index 7 ends the tutorial.
    if (addedAllScreens && n >= count) {
        UnloadScene();
        return;
    }
    if (n < 0 || n >= count) return; // before the sport is chosen the list may end early
    // All screens are hidden first, so whichever was showing goes off without being remembered.
    if (plat::RectTransform* container = ScreenContainer.get())
        for (std::size_t i = 0; i < container->sceneObject().childCount(); ++i)
            container->sceneObject().child(i)->setActive(false);
    if (plat::SceneObject* screen = ScreenAndVideos[static_cast<std::size_t>(n)].screen.get())
        screen->setActive(true);
    switchVideo(n);
}

void Vallora_FirstUseTutorialCtrl::switchVideo(int n) {
    // The last slide keeps the video that plays.
    if (n >= static_cast<int>(ScreenAndVideos.size()) - 1) return;
    const std::string& file = ScreenAndVideos[static_cast<std::size_t>(n)].videoFileName;
    if (!file.empty()) changeContent(videoPlayer, file);
}

void Vallora_FirstUseTutorialCtrl::Switch2NextSlide() {
    ++currentSlide;
    Switch2Slide(currentSlide);
}

void Vallora_FirstUseTutorialCtrl::allowLocationAccess() {
    VL_AnalyticsWrapper::LogEvent("tutorial_allowLocation");
    Switch2NextSlide();
}

void Vallora_FirstUseTutorialCtrl::noLocationAccess() {
    VL_AnalyticsWrapper::LogEvent("tutorial_disallowLocation");
    Switch2NextSlide();
}

void Vallora_FirstUseTutorialCtrl::mainSport(const std::string& sportName) {
    VL_AnalyticsWrapper::LogEvent("tutorial_sport_" + sportName);
    // The copy may be changed to pick the screens, while the event above keeps the user's answer:
    // "running" is logged as "tutorial_sport_running" but gets the screens of "other".
    std::string sport = sportName;
    if (sport == "paragliding")
        tutorial_links::setActivityWithServerId(kParaglidingServerId);
    else if (sport != "skitouring")
        sport = "other";
    for (const SportScreenPair& pair : sportsSpecificScreens)
        if (pair.sport == sport) {
            // Only the first pair for the sport is used, and its screens go after the common
            // slides, so earlier indexes stay valid.
            ScreenAndVideos.insert(ScreenAndVideos.end(), pair.screens.begin(), pair.screens.end());
            break;
        }
    // Set before the step forward: if no pair matched and the list did not grow, that step can
    // then end the tutorial instead of stopping at the last slide.
    addedAllScreens = true;
    Switch2NextSlide();
}

void Vallora_FirstUseTutorialCtrl::UnloadScene() {
    // A second press while the globe loads would flip the canvases back and load it twice.
    if (ending_) return;
    ending_ = true;
    // The second flip gives the canvases back the state they had before start.
    toggleCanvas();
    // Written before the load is requested, so the value is set by the time the map scene comes
    // up.
    plat::Preferences::setInt(kFirstUseKey, 0);
    if (SorvinLoadingMessageDisplay* display = SorvinLoadingMessageDisplay::Instance())
        display->displayLoadingMessage(SorvinLoadingMessageDisplay::kSpinnerFullScreen, "");
    world().loadSceneAsync(kMapScene, plat::LoadSceneMode::Single);
}

void VL_FIrstUseTutorialWebglCtrl::close() {
    // Unloads just this tutorial's scene and loads no map, unlike UnloadScene above.
    world().unloadScene(kSceneName);
    plat::Preferences::setInt(kFirstUseKey, 0);
}
