#pragma once
// The one factory of alerts and confirmations: a box with a text and a row of buttons. Several
// boxes may be open at once, each independent. Main thread only.
#include "engine/core/KaltoSingleton.h"
#include "engine/ui/KaltoMessageBox.h"

#include <string>
#include <string_view>
#include <vector>

class KaltoMessageBoxManager : public KaltoSingleton<KaltoMessageBoxManager> {
public:
    static constexpr std::string_view kTypeName = "KaltoMessageBoxManager";
    static constexpr const char* kOkButtonName = "Ok";

    // A new box at the root of the scene; button names come already localised. Null only when
    // the box could not be built (logged).
    KaltoMessageBox* newMultipleButtonMessageBox(const std::string& message,
                                                 const std::vector<std::string>& ButtonNames,
                                                 const std::vector<KaltoMessageBox::Action>& actions);
    // A box with the one button "Ok" that only closes it.
    static KaltoMessageBox* newOkMessageBoxNoAction(const std::string& message);
};
