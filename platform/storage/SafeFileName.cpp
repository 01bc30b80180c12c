/*
 * Decides whether a string can serve as one path component, and logs a refused one with its
 * control characters made visible.
 */
#include "platform/storage/SafeFileName.h"

#include "platform/core/Log.h"

#include <string>

namespace plat {
namespace {

// The refused name as printable text for the log line (control characters escaped).
std::string printable(std::string_view name) {
    std::string out;
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f)
            out += fmt::format("\\x{:02x}", c);
        else
            out += static_cast<char>(c);
    }
    return out;
}

} // namespace

bool isSafeFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The explicit length 3 keeps the NUL in the searched set; built from the literal alone, the
    // view would end before it.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

bool checkFileName(std::string_view name, std::string_view what) {
    if (isSafeFileName(name)) return true;
    logErrorF("Refused {} as a file name: \"{}\"", what, printable(name));
    return false;
}

} // namespace plat
