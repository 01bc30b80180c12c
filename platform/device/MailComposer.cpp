/*
 * openMailto() hands a URL to the launcher only after isOpenableMailto() has accepted its length,
 * scheme and characters.
 */
#include "platform/device/MailComposer.h"

#include "platform/core/Log.h"
#include "platform/device/SystemBrowser.h"

#include <string>
#include <vector>

namespace plat {

bool MailComposer::isOpenableMailto(std::string_view url) {
    constexpr std::string_view scheme = "mailto:";
    // The added 1 is the terminating NUL: 131,071 bytes pass, 131,072 do not. A bare "mailto:" is
    // refused too.
    if (url.size() <= scheme.size() || url.size() + 1 > kMaxArgumentBytes) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if ((url[i] | 0x20) != scheme[i] && url[i] != scheme[i]) return false;
    // Without the cast, bytes from 0x80 up would be negative where char is signed and count as
    // blanks.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    return true;
}

Status MailComposer::openMailto(std::string_view url) {
    if (!isOpenableMailto(url)) {
        logWarning("Mail: refused to open an address that is not a short mailto: URL");
        return fail("Only mailto: addresses of at most 128 KiB can be opened");
    }
    return SystemBrowser::launch({std::string(SystemBrowser::kOpener), std::string(url)});
}

} // namespace plat
