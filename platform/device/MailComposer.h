#pragma once
// Opens a new mail in the desktop's mail program: a "mailto:" address handed to the desktop's
// opener as one argument of an argument vector (never a shell), through SystemBrowser's launcher.
// Linux limits one argument to 128 KiB, so longer addresses are refused. Main thread only.
#include "platform/core/Result.h"

#include <cstddef>
#include <string_view>

namespace plat {

class MailComposer {
public:
    // Bytes of one program argument Linux accepts, its terminating NUL included.
    static constexpr std::size_t kMaxArgumentBytes = 128 * 1024;

    // A "mailto:" URL without blanks or control characters (escape them), short enough for one
    // argument.
    static bool isOpenableMailto(std::string_view url);
    static Status openMailto(std::string_view url);
};

} // namespace plat
