/*
 * Joins a device id, a user id and a fresh random UUID into record identifiers. The first two are
 * read once in awake, so generateGUID needs awake to have run, and a user id stored later is not
 * picked up.
 */
#include "app/VL_GUIDGenerator.h"

#include "platform/core/Handle.h"
#include "platform/storage/DeviceIdentifier.h"
#include "platform/storage/Preferences.h"

#include <array>
#include <cstdint>
#include <random>

namespace {

plat::Handle<VL_GUIDGenerator> gInstance;
std::function<std::string()> gDeviceSource;

std::string deviceIdentifier() {
    return gDeviceSource ? gDeviceSource() : plat::deviceUniqueIdentifier();
}

} // namespace

VL_GUIDGenerator* VL_GUIDGenerator::Instance() {
    return gInstance.get();
}

void VL_GUIDGenerator::setDeviceIdentifierSource(std::function<std::string()> source) {
    gDeviceSource = std::move(source);
}

void VL_GUIDGenerator::awake() {
    // The generator that woke last is the one Instance returns.
    gInstance = this;
    userID = plat::Preferences::getString("id");
    deviceUID = deviceIdentifier();
    if (deviceUID == "n/a") deviceUID.clear();
}

void VL_GUIDGenerator::onDestroy() {
    // A newer generator may have taken the place already; it must stay.
    if (gInstance.get() == this) gInstance.reset();
}

std::string VL_GUIDGenerator::newUuidV4() {
    // The operating system's generator: identifiers must not repeat across devices and runs.
    thread_local std::random_device rd;
    std::array<std::uint8_t, 16> b{};
    for (std::size_t i = 0; i < b.size(); i += 4) {
        // Four draws of 32 bits fill the 16 bytes, low byte first: 0x11223344 gives 44, 33, 22,
        // 11.
        const std::uint32_t r = rd();
        for (std::size_t k = 0; k < 4; ++k)
            b[i + k] = static_cast<std::uint8_t>(r >> (8 * k));
    }
    // Only the high half changes: 0xAB becomes 0x4B.
    b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40); // version 4
    // Only the top two bits change: 0xFF becomes 0xBF.
    b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80); // RFC 4122 variant
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < b.size(); ++i) {
        // Hyphens before these bytes give groups of 8, 4, 4, 4 and 12 digits.
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += kHex[b[i] >> 4];
        out += kHex[b[i] & 0x0F];
    }
    return out;
}

std::string VL_GUIDGenerator::generateGUID() const {
    return deviceUID + userID + newUuidV4();
}
