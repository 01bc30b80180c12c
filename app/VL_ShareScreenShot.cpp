#include "app/VL_ShareScreenShot.h"

#include "services/VL_AnalyticsWrapper.h"

void VL_ShareScreenShot::ShareScreenShotUsingShareSheet() {
    _shareSheet = std::make_shared<plat::ShareSheet>();
    startRoutine(shareRoutine(_shareSheet));
}

plat::Routine VL_ShareScreenShot::shareRoutine(std::shared_ptr<plat::ShareSheet> sheet) {
    co_await plat::nextFrame();
    // The picture is taken after the frame that pressed the button, so the press does not show.
    sheet->addScreenshot();
    sheet->addText(kShareText);
    VL_AnalyticsWrapper::LogEvent("ShareMap");
    sheet->setCompletion([](plat::ShareResult) { VL_AnalyticsWrapper::LogEvent("ShareMapComplete"); });
    startRoutine(showRoutine(sheet));
}

plat::Routine VL_ShareScreenShot::showRoutine(std::shared_ptr<plat::ShareSheet> sheet) {
    co_await plat::nextFrame();
    (void)sheet->show(); // a failure is logged and still completes
}
