/*
 * Checks a URL and starts the desktop's opener with it as a single argument. openURL goes through
 * launch(), which prefers an installed launcher and otherwise spawns a real process. Success means
 * that the program was started, not that it opened the page.
 */
#include "platform/device/SystemBrowser.h"

#include "platform/core/Log.h"

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

// POSIX leaves this declaration to the program; the child inherits this environment.
extern char** environ;

namespace plat {

namespace {

SystemBrowser::Launcher& launcher() {
    static SystemBrowser::Launcher l;
    return l;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

} // namespace

bool SystemBrowser::isOpenableUrl(std::string_view url) {
    std::string_view rest;
    if (startsWithNoCase(url, "https://"))
        rest = url.substr(8);
    else if (startsWithNoCase(url, "http://"))
        rest = url.substr(7);
    else if (startsWithNoCase(url, "mailto:"))
        rest = url.substr(7);
    else
        return false;
    if (rest.empty() || rest.front() == '/') return false; // a host (or an address) is needed
    // The cast matters where char is signed: bytes from 0x80 up would be negative and be refused
    // as control characters.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    return true;
}

Status SystemBrowser::openURL(std::string_view url) {
    if (!isOpenableUrl(url)) {
        logWarning("Browser: refused to open a URL that is not http, https or mailto");
        return fail("Only http, https and mailto addresses can be opened in the browser");
    }
    return launch({std::string(kOpener), std::string(url)});
}

Status SystemBrowser::launch(const std::vector<std::string>& argv) {
    return launcher() ? launcher()(argv) : spawn(argv);
}

void SystemBrowser::setLauncher(Launcher l) {
    launcher() = std::move(l);
}

Status SystemBrowser::spawn(const std::vector<std::string>& argv) {
    if (argv.empty()) return fail("Nothing to start");
    // The pointers refer to the strings in argv, which must stay unchanged until the spawn call
    // returns.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    // The argument array must end with a null pointer.
    args.push_back(nullptr);
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    // posix_spawnp returns the error number itself, so errno is not consulted.
    if (rc != 0) return fail(std::string("Cannot start ") + argv[0] + ": " + std::strerror(rc));
    // Takes pid by value, since the thread outlives this call.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait; only then is it repeated.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return {};
}

} // namespace plat
