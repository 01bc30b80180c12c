#pragma once
// The shared loading overlays, one per template name, created from the template on first use and
// shared by every caller that names it: the first Hide hides it for all. Main thread only.
#include "engine/core/KaltoSingleton.h"
#include "platform/core/Handle.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

class ValloraLoadingMessage;
namespace plat {
class WebRequest;
}

class SorvinLoadingMessageDisplay : public KaltoSingleton<SorvinLoadingMessageDisplay> {
public:
    static constexpr std::string_view kTypeName = "SorvinLoadingMessageDisplay";
    static constexpr const char* kSpinnerFullScreen = "LoadingMessage_SpinnerFullScreen";

    // Shows the overlay made from `templateName` with `message` and returns it; the caller hides it
    // later. Empty (nothing shown, logged) when no template of that name carries a
    // ValloraLoadingMessage on its root.
    plat::Handle<ValloraLoadingMessage> displayLoadingMessage(const std::string& templateName,
                                                              const std::string& message);
    // As above, and hides the overlay itself in the first frame (this one included) in which
    // `isDone` holds.
    plat::Handle<ValloraLoadingMessage> displayLoadingMessage(const std::string& templateName,
                                                              std::function<bool()> isDone,
                                                              const std::string& message);
    // As above, hidden once the web request is done.
    plat::Handle<ValloraLoadingMessage> displayLoadingMessage(const std::string& templateName,
                                                              std::shared_ptr<plat::WebRequest> request,
                                                              const std::string& message);

    std::map<std::string, plat::Handle<ValloraLoadingMessage>> loadingMessages;
};
