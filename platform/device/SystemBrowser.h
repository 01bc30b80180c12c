#pragma once
// The phone's "open in the browser": hands an http, https or mailto URL to the desktop's opener
// ("xdg-open URL"), started directly with an argument vector, never through a shell, so nothing in
// the URL can run as a command. Other schemes are refused. Tests replace the launcher to record
// what would be started. Main thread only.
#include "platform/core/Result.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class SystemBrowser {
public:
    // Starts argv[0] (looked up in PATH) with these arguments and does not wait for it.
    using Launcher = std::function<Status(const std::vector<std::string>& argv)>;

    static constexpr std::string_view kOpener = "xdg-open";

    // Opens the URL when it is an http, https or mailto URL without blanks or control characters.
    static Status openURL(std::string_view url);
    static bool isOpenableUrl(std::string_view url);

    // Starts a program (argv[0], looked up in PATH) through the installed launcher, else spawn().
    static Status launch(const std::vector<std::string>& argv);

    // Null: back to spawning processes.
    static void setLauncher(Launcher launcher);
    // The default launcher: posix_spawnp with the argument vector; the child is reaped by a
    // detached waiter so that it leaves no zombie.
    static Status spawn(const std::vector<std::string>& argv);
};

} // namespace plat
