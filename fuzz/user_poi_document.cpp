// The user-point document (parseUserPOIDocument): never a crash, every point has a uid, and the
// document written back from the points is valid and reads back to as many points, uids kept.
#include "fuzz/FuzzSupport.h"
#include "layers/poi/UserPOI.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vfuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    int n = 0;
    auto uid = [&n] { return "u" + std::to_string(++n); };
    auto points = parseUserPOIDocument({reinterpret_cast<const char*>(data), size}, uid);
    for (const auto& p : points)
        FUZZ_CHECK(!p->uid.empty());
    const std::string doc = userPOIDocument(points);
    auto again = parseUserPOIDocument(doc, uid);
    FUZZ_CHECK(again.size() == points.size());
    for (std::size_t i = 0; i < points.size() && i < again.size(); ++i) {
        FUZZ_CHECK(again[i]->uid == points[i]->uid);
        FUZZ_CHECK(again[i]->tags.size() == points[i]->tags.size());
    }
    return 0;
}
