#pragma once
// The help centre view: closes, opens the makers' messaging page, and opens a new support mail
// with the device's model and system, or a debug report that adds the kept log lines. The mail
// address and the messaging page are settings ("supportMailAddress", "messengerPageUrl"). The log
// lines are the log service's, already redacted; a report keeps the newest lines that fit in one
// program argument, so the mail always opens. Main thread only.
#include "platform/core/Component.h"

#include <string>
#include <string_view>

class VL_HelpCenterCtrl : public plat::Component {
public:
    static constexpr const char* kContactSubject = "Vallora contact";
    static constexpr const char* kReportSubject = "Debug Report";

    void quit();
    void messenger();
    void email();
    void sendReport();

    // Form escaping (space as "+"), then every "+" as "%20": a "+" of the text stays "%2B".
    static std::string MyEscapeURL(std::string_view text);

    // The mails' addresses as opened ("mailto:..."), for the given device and log lines.
    static std::string contactMailUrl(std::string_view address, std::string_view model, std::string_view os);
    static std::string reportMailUrl(std::string_view address, std::string_view model, std::string_view os,
                                     std::string_view logLines);
};
