#pragma once
// A text label that counts whole seconds of real time from StartTimer. Hidden at creation; scene UI
// events start, stop, show and hide it.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace plat::ui {
class Text;
}

class SecondsElapsedCounter : public plat::Component {
public:
    // The label's text; the text component of the same object when left empty.
    plat::Handle<plat::ui::Text> m_text;
    // Real seconds since start-up at StartTimer.
    float m_startTime = 0;

    // Counts from now and shows the label.
    void StartTimer();
    void StopTimer();
    void Activate(bool active);

protected:
    void awake() override;
    void update() override;

private:
    void showElapsed();
};
