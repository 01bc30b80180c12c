#pragma once
// The first-use tutorial: full-screen slides, most with a video, that ask whether the app may use
// the location and which sport the user practises, add that sport's slides, and at the end store
// that the tutorial was seen and load the globe. The first position fix places the globe behind the
// slides. Built on the video player manager: slot 0 plays from the start, and the still
// placeholder hides once it really plays. Main thread only.
#include "app/VL_TutorialLinks.h"
#include "platform/core/Handle.h"
#include "platform/device/VideoPlayerManager.h"

#include <string>
#include <vector>

namespace plat {
class Canvas;
class RectTransform;
class SceneObject;
} // namespace plat

struct ScreenVideoPair {
    plat::Handle<plat::SceneObject> screen;
    std::string videoFileName; // "" for none
};

struct SportScreenPair {
    std::string sport; // "paragliding", "skitouring" or "other"
    std::vector<ScreenVideoPair> screens;
};

class Vallora_FirstUseTutorialCtrl : public plat::VideoPlayerManager {
public:
    static constexpr const char* kSceneName = "FirstUseTutorialV3";
    static constexpr const char* kBackVideo = "intro_phone3.mp4";
    static constexpr int kParaglidingServerId = 9;

    std::vector<ScreenVideoPair> ScreenAndVideos;
    int currentSlide = 0;
    int videoPlayer = 0;
    plat::Handle<plat::Canvas> tutorialCanvas;
    plat::Handle<plat::SceneObject> videoPlaceHolder;
    std::vector<plat::Handle<plat::Canvas>> canvas;
    std::vector<SportScreenPair> sportsSpecificScreens;
    plat::Handle<plat::RectTransform> ScreenContainer;
    bool addedAllScreens = false;
    bool setCoords = false;
    std::vector<bool> isPlaying;
    std::vector<bool> isPlaybackReady;
    int totalScreens = 0;
    std::string SceneName = kSceneName; // not used by code
    int secondVideoPlayer = 1;          // not used by code
    int tempVideoPlayer = 0;            // not used by code

    void Switch2NextSlide();
    void allowLocationAccess();
    void noLocationAccess();
    void mainSport(const std::string& sportName);
    // Shows slide n. Past the last slide it ends the tutorial once the sport's slides were added,
    // else (and below 0) it does nothing.
    void Switch2Slide(int n);
    void UnloadScene();
    // Every canvas of the loaded scenes flips on or off; the tutorial's own canvas ends up shown.
    void toggleCanvas();

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    void onPlaybackReady(int slot) override;
    void onPlaybackStarted(int slot) override;
    void onPlaybackStopped(int slot) override;

private:
    void switchVideo(int n);
    tutorial_links::ListenerId locationListener_ = 0;
    bool ending_ = false;
};

// The web build's tutorial: its close button.
class VL_FIrstUseTutorialWebglCtrl : public plat::Component {
public:
    static constexpr const char* kSceneName = "FirstUseTutorialWebgl";
    // Unloads the web tutorial's scene and stores that the first use is over.
    void close();
};
