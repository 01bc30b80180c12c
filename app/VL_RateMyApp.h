#pragma once
// Store reviews: the automatic request made once per installation at the map's start, the review
// message view's buttons, and the answers to the platform's own rating prompt. Main thread only.
#include "platform/core/Component.h"

// Asks for a store review at its start, once per installation ("askedForReviewOnStart").
class VL_RateMyApp : public plat::Component {
public:
    static constexpr const char* kAskedKey = "askedForReviewOnStart";
    int minutesBeforeAsking = 0; // kept for configuration
    int askCount = 0;            // kept for configuration

    void askForReviewOnce();

protected:
    void start() override { askForReviewOnce(); }
};

// The review message view.
class VL_AskForReviewMessageCtrl : public plat::Component {
public:
    // Closes the view, then logs "RateAppQuit".
    void quit();
    // Logs "RateAppClicked", asks for the review, then quit.
    void Rate();
};

// Answers the platform's rating prompt.
class VL_RateMyAppCtrl : public plat::Component {
public:
    bool CanShowRateMyApp() const { return true; }
    void DidClickOnCancelButton();
    void DidClickOnOkButton();
    void DidClickOnRemindLaterButton();
};
