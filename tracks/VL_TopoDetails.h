#pragma once
// The route guide page. For now it keeps the guide it was asked to show; the page comes with the
// route guide details. Main thread only.
#include "engine/core/KaltoSingleton.h"

#include <string>
#include <string_view>
#include <vector>

class VL_TopoDetails : public KaltoSingleton<VL_TopoDetails> {
public:
    static constexpr std::string_view kTypeName = "VL_TopoDetails";

    std::string openUrl, openUid;
    std::vector<std::string> calls;

    void displayDetails(const std::string& url, const std::string& uid);
};
