#pragma once
// Starts the paragliding simulator. For now the start logs its event and activates the simulator's
// controller object when the scene set one; the simulator itself comes later. Main thread only.
#include "engine/core/KaltoSingleton.h"
#include "platform/core/Handle.h"

#include <string>
#include <string_view>
#include <vector>

class PG_ParagliderGameStartService : public KaltoSingleton<PG_ParagliderGameStartService> {
public:
    static constexpr std::string_view kTypeName = "PG_ParagliderGameStartService";

    plat::Handle<plat::SceneObject> paragliderGameCtrl; // scene-set; may be absent
    bool modeSelectionShown = false;
    std::vector<std::string> calls;

    void StartGame();
    void StartModeSelection();
};
