// The array forms of locations, read from a JSON document: position arrays
// (VL_Location::CreateLocationListFromJSONNode) and arrays of location objects
// (VL_Location::CreateLocationListFromJSON), whose own writer must write what it reads.
#include "fuzz/LocationChecks.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vfuzz::useUtcAsLocalTime();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto doc = nlohmann::json::parse(data, data + size, nullptr, false);
    if (doc.is_discarded()) return 0;
    if (auto positions = VL_Location::CreateLocationListFromJSONNode(doc)) {
        FUZZ_CHECK(positions->size() == doc.size());
        for (const auto& loc : *positions) {
            FUZZ_CHECK(loc != nullptr);
            vfuzz::checkLocation(*loc);
        }
    }
    auto list = VL_Location::CreateLocationListFromJSON(doc);
    if (!list) return 0;
    FUZZ_CHECK(list->size() == doc.size());
    for (const auto& loc : *list) {
        FUZZ_CHECK(loc != nullptr);
        vfuzz::checkLocation(*loc);
    }
    const auto written = nlohmann::json::parse(VL_Location::LocationList2Json(*list), nullptr, false);
    FUZZ_CHECK(!written.is_discarded());
    auto back = VL_Location::CreateLocationListFromJSON(written);
    FUZZ_CHECK(back.ok() && back->size() == list->size());
    return 0;
}
