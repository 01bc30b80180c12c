// The two stores of tracks: the device's metadata and points files
// (VL_UserTrackLocalPersistanceHandler::readMetadata, readPoints) and the server's list and read
// answers (VL_UserTrackServerPersistanceHandler::tracksFromListAnswer, trackFromReadAnswer). A file
// that reads writes back as the very same bytes; every track taken from the server has a GUID that
// may become a file name.
#include "fuzz/FuzzSupport.h"
#include "tracks/VL_UserTrackLocalPersistanceHandler.h"
#include "tracks/VL_UserTrackServerPersistanceHandler.h"

#include <algorithm>
#include <span>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vfuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Local = VL_UserTrackLocalPersistanceHandler;
    using Server = VL_UserTrackServerPersistanceHandler;
    const std::span<const std::uint8_t> bytes(data, size);

    if (auto track = Local::readMetadata(bytes, "fuzz")) {
        FUZZ_CHECK(*track);
        FUZZ_CHECK((*track)->TrackPoints == nullptr);
        auto again = Local::metadataBytes(**track);
        FUZZ_CHECK(again.ok());
        FUZZ_CHECK(std::equal(again->begin(), again->end(), bytes.begin(), bytes.end()));
    }
    (void)Local::readPoints(bytes, "fuzz");

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto list = Server::tracksFromListAnswer(text))
        for (const auto& t : *list) {
            FUZZ_CHECK(t);
            FUZZ_CHECK(VL_UserTrack::isSafeGUID(t->GUID));
        }
    if (auto one = Server::trackFromReadAnswer(text)) {
        FUZZ_CHECK(*one);
        FUZZ_CHECK(VL_UserTrack::isSafeGUID((*one)->GUID));
    }
    return 0;
}
