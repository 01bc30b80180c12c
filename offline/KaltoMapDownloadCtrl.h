#pragma once
// The download of an offline area. For now the start of the procedure: the title emptied and the
// area selection marked as shown; the selection and the download come with the area selection.
// Main thread only.
#include "engine/core/KaltoSingleton.h"

#include <string>
#include <string_view>
#include <vector>

class KaltoMapDownloadCtrl : public KaltoSingleton<KaltoMapDownloadCtrl> {
public:
    static constexpr std::string_view kTypeName = "KaltoMapDownloadCtrl";

    std::string title;
    bool downloadProcedureStarted = false;
    bool selectionShown = false;
    std::vector<std::string> calls;

    void startDownloadProcedure();
};
