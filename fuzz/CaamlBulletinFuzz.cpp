// The avalanche bulletin and ratings readers on arbitrary bytes, and the rating display on what
// they read: a value or an error, never a crash.
#include "layers/avalanche/CaamlBulletin.h"
#include "layers/avalanche/VL_AvalancheForecastViewCtrl.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    if (auto bulletins = CaamlBulletinParser::parse(body, "fuzz"))
        for (const CaamlBulletin& b : *bulletins) {
            VL_dangerRatingDisplayCtrl block;
            for (const char* part : {"earlier", "later", "all_day"})
                (void)block.displayAvalancheRisk(b.dangerRatings, b.avalancheProblems, part);
            if (b.snowpackStructure && b.snowpackStructure->comment)
                (void)VL_AvalancheForecastViewCtrl::replaceHTMLTags(*b.snowpackStructure->comment);
        }
    (void)CaamlBulletinParser::parseRatings(body, "fuzz");
    return 0;
}
