/*
 * Builds mailto addresses from a subject, a text with the device's model and system and, for a
 * report, the log lines, and hands them to the mail composer. Subject and body are percent-escaped
 * before they are joined, so every length compared here is the final byte count. When a report
 * would be too long, only the log part is shortened; the device lines and the closing rule stay.
 */
#include "app/VL_HelpCenterCtrl.h"

#include "app/VL_LogService.h"
#include "app/Vallora_AppViewManager.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/MailComposer.h"
#include "platform/device/SystemBrowser.h"
#include "platform/net/HostSettings.h"

#include <vector>

namespace {

constexpr std::string_view kBodyHead =
    "Please Enter your message here\n\n\n\n________\n\nPlease Do Not Modify This\n\n"
    "Model: ";
constexpr std::string_view kBodyTail = "\n\n________";

// Tested on single bytes with fixed ranges, so the result does not depend on the locale.
bool keptAsIs(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '*';
}

std::string head(std::string_view address, std::string_view subject, std::string_view body) {
    // Escaping keeps an "&", "=" or "#" in the text from ending its field. The address itself is
    // inserted as it is.
    return "mailto:" + std::string(address) + "?subject=" + VL_HelpCenterCtrl::MyEscapeURL(subject) +
           "&body=" + VL_HelpCenterCtrl::MyEscapeURL(body);
}

std::string deviceLines(std::string_view model, std::string_view os) {
    return std::string(kBodyHead) + std::string(model) + "\n\nOS: " + std::string(os);
}

} // namespace

std::string VL_HelpCenterCtrl::MyEscapeURL(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The worst case, in which every byte becomes three.
    out.reserve(text.size() * 3);
    for (char ch : text) {
        // Without the unsigned value, a byte above 127 could be negative and index outside kHex.
        const auto c = static_cast<unsigned char>(ch);
        if (keptAsIs(c)) {
            out += ch;
        } else if (c == ' ') {
            out += "%20"; // form escaping's "+", then turned into "%20"
        } else {
            out += '%';
            // A line break (0x0A) becomes "%0A"; a two-byte UTF-8 character such as C3 A9 becomes
            // "%C3%A9".
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string VL_HelpCenterCtrl::contactMailUrl(std::string_view address, std::string_view model,
                                              std::string_view os) {
    return head(address, kContactSubject, deviceLines(model, os) + std::string(kBodyTail));
}

std::string VL_HelpCenterCtrl::reportMailUrl(std::string_view address, std::string_view model,
                                             std::string_view os, std::string_view logLines) {
    const std::string start = head(address, kReportSubject, deviceLines(model, os) + "\n\nlogs: \n\n");
    const std::string tail = MyEscapeURL(kBodyTail);
    const std::string all = MyEscapeURL(logLines);
    // The comparison is strict, so the address has at most kMaxArgumentBytes - 1 bytes, the same
    // limit the budget below uses.
    if (start.size() + all.size() + tail.size() < plat::MailComposer::kMaxArgumentBytes)
        return start + all + tail;
    // Too long for one argument: the newest lines that fit, oldest of them first. Escaping works
    // character by character, so escaped lines join like the lines themselves.
    std::vector<std::string_view> lines;
    // The loop ends at the break. "a\nb\n" gives "a", "b" and an empty last line, so the final
    // line break survives the rejoining.
    for (std::size_t from = 0; from <= logLines.size();) {
        const std::size_t nl = logLines.find('\n', from);
        const std::size_t to = nl == std::string_view::npos ? logLines.size() : nl;
        // These are views into logLines, not copies.
        lines.push_back(logLines.substr(from, to - from));
        if (nl == std::string_view::npos) break;
        from = nl + 1;
    }
    const std::size_t budget = plat::MailComposer::kMaxArgumentBytes - 1 - start.size() - tail.size();
    const std::string newline = MyEscapeURL("\n");
    std::vector<std::string> kept;
    std::size_t used = 0;
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        std::string esc = MyEscapeURL(*it);
        // The first line kept needs no separator; each further one costs three bytes more for
        // "%0A".
        const std::size_t extra = esc.size() + (kept.empty() ? 0 : newline.size());
        // Stops at the first line that does not fit, so the kept lines are an unbroken run up to
        // the newest. With a budget of 10 and lines "aaaa", "bbb", "cc": "cc" uses 2, "bbb" brings
        // it to 8, "aaaa" would need 15, so the body is "bbb%0Acc".
        if (used + extra > budget) break;
        used += extra;
        kept.push_back(std::move(esc));
    }
    std::string body;
    // The lines were collected newest first, so they are walked backwards to restore their order.
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        if (!body.empty()) body += newline;
        body += *it;
    }
    return start + body + tail;
}

void VL_HelpCenterCtrl::quit() {
    if (auto* views = Vallora_AppViewManager::Instance()) views->hideAllViews();
}

void VL_HelpCenterCtrl::messenger() {
    (void)plat::SystemBrowser::openURL(
        plat::HostSettings::shared().value(plat::SettingKey::MessengerPageUrl));
}

void VL_HelpCenterCtrl::email() {
    const auto& address = plat::HostSettings::shared().value(plat::SettingKey::SupportMailAddress);
    (void)plat::MailComposer::openMailto(
        contactMailUrl(address, plat::DeviceInfo::deviceModel(), plat::DeviceInfo::operatingSystem()));
}

void VL_HelpCenterCtrl::sendReport() {
    const auto& address = plat::HostSettings::shared().value(plat::SettingKey::SupportMailAddress);
    // Without a log service the report still opens, with an empty log part.
    const std::string logs = VL_LogService::Instance() ? VL_LogService::Instance()->getLogs() : std::string();
    (void)plat::MailComposer::openMailto(
        reportMailUrl(address, plat::DeviceInfo::deviceModel(), plat::DeviceInfo::operatingSystem(), logs));
}
