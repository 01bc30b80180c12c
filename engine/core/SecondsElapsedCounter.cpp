/*
 * Recomputes the label from one stored start reading and adds nothing up between frames, so hiding
 * it with Activate and showing it again loses no time. StopTimer keeps the start reading too.
 */
#include "engine/core/SecondsElapsedCounter.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Text.h"

#include <cmath>

void SecondsElapsedCounter::awake() {
    if (!m_text) m_text = getComponent<plat::ui::Text>();
    sceneObject().setActive(false);
}

void SecondsElapsedCounter::StartTimer() {
    m_startTime = static_cast<float>(world().realtimeSinceStartup());
    showElapsed(); // a restarted counter shows 0, not the last count, until its next update
    sceneObject().setActive(true);
}

void SecondsElapsedCounter::StopTimer() {
    sceneObject().setActive(false);
}

void SecondsElapsedCounter::Activate(bool active) {
    sceneObject().setActive(active);
}

void SecondsElapsedCounter::update() {
    showElapsed();
}

void SecondsElapsedCounter::showElapsed() {
    plat::ui::Text* text = m_text.get();
    if (!text) return;
    const float elapsed = static_cast<float>(world().realtimeSinceStartup()) - m_startTime;
    std::string shown = plat::fixedText(std::trunc(elapsed), 0);
    // Truncating first makes 3.2 and 3.9 both show as 3, and the text is set only when that whole
    // second changes.
    if (text->text() != shown) text->setText(std::move(shown));
}
