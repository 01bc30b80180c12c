/*
 * Returns the id stored in the data folder, and makes and stores a new one when the file cannot be
 * read or its text is malformed.
 */
#include "platform/storage/DeviceIdentifier.h"

#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"

#include <fmt/format.h>

#include <algorithm>
#include <random>

namespace plat {
namespace {

constexpr std::string_view kFileName = "device-id";

bool wellFormed(std::string_view id) {
    return id.size() == 32 && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

} // namespace

std::string deviceUniqueIdentifier() {
    const auto path = dataFolder() / kFileName;
    if (auto read = readTextFile(path, 256); read.ok()) {
        std::string id = *read;
        while (!id.empty() && (id.back() == '\n' || id.back() == '\r'))
            id.pop_back();
        if (wellFormed(id)) return id;
        logWarningF("Replacing the malformed device id file {}", path.string());
    }
    std::random_device rd;
    std::string id;
    // Four 32-bit numbers of 8 digits each give the 32 that wellFormed() asks for; the zero
    // padding keeps the length, 255 becoming 000000ff.
    for (int i = 0; i < 4; ++i)
        id += fmt::format("{:08x}", static_cast<std::uint32_t>(rd()));
    if (Status written = writeFileAtomic(path, id, 0600); !written) {
        logErrorF("Cannot store the device id: {}", written.error().message);
        // An unstored id would differ at the next call, so it is not handed out.
        return "n/a";
    }
    return id;
}

} // namespace plat
