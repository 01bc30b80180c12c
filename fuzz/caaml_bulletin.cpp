// The avalanche bulletin file (CaamlBulletinParser::parse) and the rating display on what it
// reads: a value or an error, never a crash; a shown block has a level of 1 to 5.
#include "fuzz/FuzzSupport.h"
#include "layers/avalanche/CaamlBulletin.h"
#include "layers/avalanche/VL_AvalancheForecastViewCtrl.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vfuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto bulletins = CaamlBulletinParser::parse({reinterpret_cast<const char*>(data), size}, "fuzz");
    if (!bulletins) {
        FUZZ_CHECK(!bulletins.error().message.empty());
        return 0;
    }
    FUZZ_CHECK(bulletins->size() <= CaamlBulletinParser::kMaxEntries);
    for (const CaamlBulletin& b : *bulletins) {
        VL_dangerRatingDisplayCtrl block;
        for (const char* part : {"earlier", "later", "all_day"})
            if (block.displayAvalancheRisk(b.dangerRatings, b.avalancheProblems, part) && block.shown)
                FUZZ_CHECK(block.riskImgLevel >= 1 && block.riskImgLevel <= 5);
        if (b.snowpackStructure && b.snowpackStructure->highlights)
            FUZZ_CHECK(VL_AvalancheForecastViewCtrl::replaceHTMLTags(*b.snowpackStructure->highlights)
                           .find("<br/>") == std::string::npos);
    }
    return 0;
}
