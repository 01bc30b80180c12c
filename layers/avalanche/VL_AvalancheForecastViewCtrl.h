#pragma once
// The "AvalancheForecast" view: today's bulletin of one warning region (publication time, snowpack
// and activity texts, the danger of the earlier and later part of the day and of the whole day, the
// aspects at risk, the issuing service's link). The records below are what the view's widgets show.
// Main thread only.
#include "engine/core/KaltoSingleton.h"
#include "layers/avalanche/CaamlBulletin.h"
#include "platform/core/Result.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat {
struct Sprite;
}

// One rating block (earlier, later or all day).
class VL_dangerRatingDisplayCtrl {
public:
    std::array<std::shared_ptr<plat::Sprite>, 5> risksSprites{};
    bool shown = false;
    std::shared_ptr<plat::Sprite> riskImg;
    int riskImgLevel = 0; // the level whose icon riskImg shows
    bool singleRiskShown = false;
    std::string singleRiskTxt;
    bool topBottomRiskShown = false;
    std::string topRiskTxt, bottomRiskTxt, altitudeLabel;
    std::map<std::string, int> riskAndTextAlias;
    std::vector<std::string> riskyOrientations;
    // What the aspect indicator shows (its displayOnlyOrientations).
    std::vector<std::string> displayedOrientations;

    // Fails on a danger word outside the table or a split period lacking a bound.
    plat::Status
    displayAvalancheRisk(const std::optional<std::vector<CaamlDangerRating>>& dangerRatings,
                         const std::optional<std::vector<CaamlAvalancheProblem>>& avalancheProblems,
                         std::string_view partofday);
    // Shades the risky aspects on the globe (each once) and closes the view.
    void showOrientationsOnMap();
};

class VL_AvalancheForecastViewCtrl : public KaltoSingleton<VL_AvalancheForecastViewCtrl> {
public:
    static constexpr std::string_view kTypeName = "VL_AvalancheForecastViewCtrl";

    std::string publicationTime;
    bool publicationTimeShown = false;
    bool snowpackStructureShown = false;
    std::string snowpackStructureComment;
    bool avalancheActivityShown = false;
    std::string avalancheActivityComment;
    bool sourceShown = false;
    std::string sourceBtnText;
    std::string sourceWebsite; // what the source button opens; empty: no action
    VL_dangerRatingDisplayCtrl earlierDangerRating, laterDangerRating, all_dayDangerRating;

    // The bulletin file of a bulletin group for today (the group id percent-encoded).
    static std::string bulletinUrl(std::string_view parentRegionId);
    static std::string replaceHTMLTags(std::string text);

    void loadAndDisplayForecast(const std::string& parent_region_id, const std::string& region_id);
    void closeView();
    void resetView();
    // The source button: opens the website in the system browser (http and https only).
    void openSource();

private:
    void displayBulletin(const CaamlBulletin* bulletin);
    std::uint64_t generation_ = 0;
};
