#pragma once
// Quitting after a confirmation, and the two window settings applied at start. Main thread only.
#include "platform/core/Component.h"

class SorvinQuitApp : public plat::Component {
public:
    static constexpr const char* kQuestionTerm = "areyousurequit";
    static constexpr const char* kQuitTerm = "quitBtn";
    static constexpr const char* kCancelTerm = "Cancel";

    // Opens the box "areyousurequit" with the buttons "quitBtn" (quit) and "Cancel" (only closes).
    void quitApp();
    // Ends the application: the program's shutdown flushes the stored preferences.
    void quit();
};

// Leaves full-screen mode at start so that the system status bar shows.
class ValloraDisplayAppStatusBar : public plat::Component {
protected:
    void start() override;
};

// The screen never sleeps while the app runs.
class VL_KeepScreenAwake : public plat::Component {
protected:
    void start() override;
};
