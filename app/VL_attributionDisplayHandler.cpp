/*
 * Refreshes two optional labels every frame, the imagery attribution and the count of running and
 * waiting requests, and sets a text only when it differs from the one shown.
 */
#include "app/VL_attributionDisplayHandler.h"

#include "engine/imagery/KaltoImageryProviderSwitcher.h"
#include "engine/providers/ImageryProvider.h"
#include "engine/requests/RequestProcessor.h"
#include "platform/core/World.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Text.h"

void VL_attributionDisplayHandler::update() {
    if (plat::ui::Text* label = attributionLabel.get()) {
        std::string attribution;
        if (KaltoImageryProviderSwitcher* switcher = KaltoImageryProviderSwitcher::registered())
            if (ImageryProvider* current = switcher->currentProvider.get())
                attribution = current->attribution;
        // Without a current provider the text is empty, which clears an attribution left from
        // before.
        if (label->text() != attribution) label->setText(std::move(attribution));
    }
    if (plat::ui::Text* label = loadinglabel.get()) {
        // The search repeats each frame until a processor is found; until then both counts read 0.
        if (!requests_) requests_ = world().findObjectOfType<RequestProcessor>();
        const RequestProcessor* p = requests_.get();
        const int running =
            p ? p->runningParallelRequestsForImagery + p->runningParallelRequestsForTerrain : 0;
        const int waiting = p ? p->imageryRequestNbInQueue + p->terrainRequestNbInQueue : 0;
        // With 3 + 1 requests running and 10 + 2 queued this reads "Loading ... 4 / 12"; the
        // second number excludes the running ones.
        std::string text = "Loading ... " + plat::intText(running) + " / " + plat::intText(waiting);
        if (label->text() != text) label->setText(std::move(text));
    }
}
