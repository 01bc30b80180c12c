/*
 * Walks through the onboarding pages with a single index, currentPage. The answer handlers log
 * their event or open the free-text prompt, and each path then reaches nextPage, which shows the
 * page at the index or, past the last one, ends the tutorial. Double taps on the planner and the
 * position listener are switched over at the start and restored by that ending. onDestroy removes
 * the listener too, for a controller that goes away before its last page.
 */
#include "app/VL_tutorialV2Ctrl.h"

#include "app/VL_ExecuteNextFrameService.h"
#include "engine/geo/VL_Location.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/i18n/LocalizationManager.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "services/VL_AnalyticsWrapper.h"
#include "tracks/VL_RouteComputationCtrl.h"

namespace {
constexpr const char* kFirstUseKey = "FirstUse";
constexpr int kParaglidingServerId = 9;

void setDoubleTaps(bool on) {
    if (auto* planner = VL_RouteComputationCtrl::Instance()) planner->enableDoubleTapDetection = on;
}
} // namespace

void VL_tutorialV2Ctrl::start() {
    if (plat::SceneObject* prompt = OtherPrompt.get()) prompt->setActive(false);
    nextPage();
    // Checked before the double taps go off: with no pages, nextPage has already run the ending,
    // and nothing later would switch them on again.
    if (currentPage >= static_cast<int>(pages.size())) return; // no page: already over
    setDoubleTaps(false);
    // The listener holds a handle and tests it on each call, so a position that arrives after the
    // controller is gone is ignored.
    plat::Handle<VL_tutorialV2Ctrl> self(this);
    locationListener_ =
        tutorial_links::addLocationListener([self](const std::shared_ptr<VL_Location>& fix, bool) {
            if (self && fix) tutorial_links::moveGlobeTo(*fix);
        });
}

void VL_tutorialV2Ctrl::onDestroy() {
    endLocationFollow();
}

void VL_tutorialV2Ctrl::endLocationFollow() {
    // Zero means that nothing is registered. The id is cleared after removal, so onDestroy
    // following a finished tutorial does not remove the same listener twice.
    if (locationListener_) tutorial_links::removeLocationListener(locationListener_);
    locationListener_ = 0;
}

void VL_tutorialV2Ctrl::StartPage() {
    VL_AnalyticsWrapper::LogEvent("tutorial_start");
    nextPage();
}

void VL_tutorialV2Ctrl::nextPage() {
    ++currentPage;
    // The index starts at -1, so the first call shows page 0. With three pages, index 3 matches
    // none: all are hidden and the ending below runs.
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (plat::SceneObject* page = pages[i].get()) page->setActive(static_cast<int>(i) == currentPage);
    if (currentPage >= static_cast<int>(pages.size())) {
        endLocationFollow();
        world().unloadScene(kSceneName);
        plat::Preferences::setInt(kFirstUseKey, 0);
        setDoubleTaps(true);
        return;
    }
    const plat::SceneObject* page = pages[static_cast<std::size_t>(currentPage)].get();
    if (page && page->name() == kAutoAdvancePage)
        if (auto* runner = VL_ExecuteNextFrameService::Instance()) {
            // Only while that page still shows: a user who moved on is not pushed a page further.
            plat::Handle<VL_tutorialV2Ctrl> self(this);
            // The index is copied when the delay starts. If page 2 starts it and the user is on
            // page 3 when it fires, 3 differs from 2 and nothing moves.
            const int shown = currentPage;
            runner->executeInSeconds(
                [self, shown] {
                    if (VL_tutorialV2Ctrl* t = self.get(); t && t->currentPage == shown) t->nextPage();
                },
                kAutoAdvanceSeconds);
        }
}

void VL_tutorialV2Ctrl::mainSport(const std::string& sportName) {
    // The event carries the name as given, before any special case.
    VL_AnalyticsWrapper::LogEvent("tutorial_sport_" + sportName);
    if (sportName == "paragliding") tutorial_links::setActivityWithServerId(kParaglidingServerId);
    if (sportName == "other")
        openPrompt("tutorial_sport_other");
    else
        nextPage();
}

void VL_tutorialV2Ctrl::mainFeature(const std::string& featureName) {
    if (featureName == "other")
        openPrompt("tutorial_feature_other");
    else
        nextPage();
}

void VL_tutorialV2Ctrl::openPrompt(const std::string& eventName) {
    // Kept until sendPromptValue, which logs the typed answer under this event name.
    promptEvent = eventName;
    // The question follows from the event name: "tutorial_sport_other" contains "sport" and gets
    // the sport question, while "tutorial_feature_other" gets the feature one.
    if (plat::ui::Text* q = questionText.get())
        q->setText(plat::LocalizationManager::instance().getTranslation(
            eventName.find("sport") != std::string::npos ? "tutorialV2/sportother"
                                                         : "tutorialV2/featureother"));
    if (plat::SceneObject* prompt = OtherPrompt.get()) prompt->setActive(true);
}

void VL_tutorialV2Ctrl::sendPromptValue() {
    plat::ui::InputField* field = promptField.get();
    // The text must be logged before the field is cleared below. Without a field the event still
    // goes out, with an empty comment.
    VL_AnalyticsWrapper::LogEvent(promptEvent, "comment", field ? field->text() : std::string());
    if (field) field->setText("");
    if (plat::SceneObject* prompt = OtherPrompt.get()) prompt->setActive(false);
    nextPage();
}

void VL_tutorialV2Ctrl::allowLocationAccess() {
    VL_AnalyticsWrapper::LogEvent("tutorial_allowLocation");
    // The callback is empty because the page advances at once, without waiting for the result.
    tutorial_links::startGeolocation([] {});
    nextPage();
}

void VL_tutorialV2Ctrl::noLocationAccess() {
    VL_AnalyticsWrapper::LogEvent("tutorial_disallowLocation");
    nextPage();
}
