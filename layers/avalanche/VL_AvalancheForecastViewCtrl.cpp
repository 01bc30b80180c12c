/*
 * Fetches the bulletin of one region and fills the texts, flags and rating blocks that the view
 * shows. loadAndDisplayForecast clears the view, requests the parent region's file and hands the
 * first bulletin listing the region to displayBulletin. That fills the text sections and runs
 * displayAvalancheRisk on the blocks for earlier, later and all day. generation_ lets only the
 * newest request's answer through. A failed request, an unreadable file or an unusable rating ends
 * in closeView.
 */
#include "layers/avalanche/VL_AvalancheForecastViewCtrl.h"

#include "engine/net/VL_HTTPResponse.h"
#include "engine/net/VL_HttpRequestFactory.h"
#include "layers/VL_SlopeVisualisationService.h"
#include "layers/VL_ViewSeam.h"
#include "layers/avalanche/VL_AvalancheForecastService.h"
#include "platform/core/Log.h"
#include "platform/device/SystemBrowser.h"

#include <algorithm>

namespace {

// The search goes on behind the inserted text, so a replacement that contains `find` cannot loop.
// `find` must not be empty.
void replaceAll(std::string& s, std::string_view find, std::string_view with) {
    for (std::size_t at = s.find(find); at != std::string::npos; at = s.find(find, at + with.size()))
        s.replace(at, find.size(), with);
}

// Leaves the unreserved URL characters as they are and writes every other byte as "%" and two hex
// digits, so a UTF-8 character of two bytes becomes two such groups.
std::string percentEncode(std::string_view s) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : s) {
        // Without the unsigned cast, bytes above 127 could be negative and index outside kHex.
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // For "/" (47), 47 >> 4 is 2 and 47 & 15 is 15, which gives "%2F".
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------- rating block

plat::Status VL_dangerRatingDisplayCtrl::displayAvalancheRisk(
    const std::optional<std::vector<CaamlDangerRating>>& dangerRatings,
    const std::optional<std::vector<CaamlAvalancheProblem>>& avalancheProblems, std::string_view partofday) {
    // "no_snow" shares level 1 with "low", so every known word gives a level from 1 to 5.
    riskAndTextAlias = {{"no_snow", 1},      {"low", 1},  {"moderate", 2},
                        {"considerable", 3}, {"high", 4}, {"very_high", 5}};
    // Emptied before the early returns, so a hidden block offers no orientations from the bulletin
    // before.
    riskyOrientations.clear();
    if (!dangerRatings) {
        shown = false;
        return {};
    }
    // Holds pointers into the caller's list, which is enough because none of them is kept after
    // this call.
    std::vector<const CaamlDangerRating*> period;
    for (const CaamlDangerRating& r : *dangerRatings)
        if (r.validTimePeriod == partofday) period.push_back(&r);
    if (period.empty()) {
        shown = false;
        return {};
    }
    shown = true;
    // An unknown word is an error and not a low level. This includes the "" that the parser puts
    // in for a missing value.
    auto levelOf = [&](const CaamlDangerRating& r) -> plat::Result<int> {
        auto it = riskAndTextAlias.find(r.mainValue);
        if (it == riskAndTextAlias.end()) return plat::fail("unknown danger level \"" + r.mainValue + "\"");
        return it->second;
    };
    const CaamlDangerRating* highest = nullptr;
    int highestLevel = 0;
    for (const CaamlDangerRating* r : period) {
        auto level = levelOf(*r);
        // Every rating of the period passes through here, so the later calls of levelOf on the
        // same ratings can be dereferenced without a check.
        if (!level) return level.error();
        // With equal levels the first rating stays. For levels 2, 4 and 3 the result is 4.
        if (!highest || *level > highestLevel) {
            highest = r;
            highestLevel = *level;
        }
    }
    // The levels 1 to 5 map to the indexes 0 to 4.
    riskImg = risksSprites[static_cast<std::size_t>(highestLevel - 1)];
    riskImgLevel = highestLevel;
    // "all_day" shows one figure, the highest, even when several ratings carry that period.
    if (period.size() == 1 || partofday == "all_day") {
        singleRiskShown = true;
        topBottomRiskShown = false;
        singleRiskTxt = std::to_string(highestLevel);
    } else {
        singleRiskShown = false;
        topBottomRiskShown = true;
        const CaamlDangerRating* lower = nullptr;
        const CaamlDangerRating* upper = nullptr;
        for (const CaamlDangerRating* r : period) {
            // Ratings without an elevation take no part in the split, though they have already
            // counted towards the highest level.
            if (!r->hasElevation) continue;
            if (r->lowerBound) lower = r;
            if (r->upperBound) upper = r;
        }
        // Two "earlier" ratings without any elevation end here, and displayBulletin then closes
        // the view.
        if (!lower || !upper) return plat::fail("split danger rating without both elevation bounds");
        topRiskTxt = std::to_string(*levelOf(*upper));
        bottomRiskTxt = std::to_string(*levelOf(*lower));
        altitudeLabel = *lower->lowerBound;
    }
    // Aspects of ratings and problems are simply joined, so one may occur twice;
    // showOrientationsOnMap sorts that out.
    for (const CaamlDangerRating* r : period)
        riskyOrientations.insert(riskyOrientations.end(), r->aspects.begin(), r->aspects.end());
    if (avalancheProblems)
        for (const CaamlAvalancheProblem& p : *avalancheProblems)
            if (p.validTimePeriod == partofday)
                riskyOrientations.insert(riskyOrientations.end(), p.aspects.begin(), p.aspects.end());
    displayedOrientations = riskyOrientations;
    return {};
}

void VL_dangerRatingDisplayCtrl::showOrientationsOnMap() {
    VL_SlopeVisualisationService* slopes = VL_SlopeVisualisationService::Instance();
    if (slopes) slopes->disableAllOrient();
    // Keeps the first of each aspect in order: N, E, N becomes N, E. An aspect named by both a
    // rating and a problem is thus passed to toggleOrient only once.
    std::vector<std::string> once;
    for (const std::string& a : riskyOrientations)
        if (std::find(once.begin(), once.end(), a) == once.end()) once.push_back(a);
    riskyOrientations = once;
    if (slopes)
        for (const std::string& a : once)
            slopes->toggleOrient(a);
    // Closing also resets the view's texts; the map selection has been made by then.
    if (auto* view = VL_AvalancheForecastViewCtrl::Instance()) view->closeView();
}

// ---------------------------------------------------------------- view

std::string VL_AvalancheForecastViewCtrl::bulletinUrl(std::string_view parentRegionId) {
    // The file belongs to the parent region and can hold bulletins for many regions, so the answer
    // still has to be searched. The id is encoded because it becomes part of the path.
    const std::string d = VL_AvalancheForecastService::today();
    return VL_AvalancheForecastService::forecastUrl() + d + "/" + d + "-" + percentEncode(parentRegionId) +
           ".json";
}

// Replaces exact lower-case spellings only; tags with attributes stay in the text.
// "<p>a</p><p>b</p>" becomes "a", a line break, "b" and a line break.
std::string VL_AvalancheForecastViewCtrl::replaceHTMLTags(std::string text) {
    static constexpr std::pair<std::string_view, std::string_view> kReplacements[] = {
        {"<br/>", "\n"}, {"<h1>", ""},    {"</h1>", "\n"},  {"<h2>", ""},    {"</h2>", "\n"}, {"<h3>", ""},
        {"</h3>", "\n"}, {"<div>", ""},   {"</div>", "\n"}, {"&nbsp;", " "}, {"<p>", ""},     {"</p>", "\n"},
        {"<ul>", "\n"},  {"</ul>", "\n"}, {"<li>", "\n"},   {"</li>", "\n"}};
    for (const auto& [find, with] : kReplacements)
        replaceAll(text, find, with);
    return text;
}

// The comment texts must be emptied here because displayBulletin appends to them. The rating
// blocks are not touched; displayAvalancheRisk sets or hides them.
void VL_AvalancheForecastViewCtrl::resetView() {
    publicationTimeShown = snowpackStructureShown = avalancheActivityShown = sourceShown = false;
    sourceWebsite.clear();
    snowpackStructureComment.clear();
    avalancheActivityComment.clear();
    publicationTime.clear();
    sourceBtnText.clear();
}

void VL_AvalancheForecastViewCtrl::closeView() {
    resetView();
    VL_ViewSeam::switch2View("");
}

void VL_AvalancheForecastViewCtrl::openSource() {
    // Empty when the bulletin has no source, provider or website.
    if (sourceWebsite.empty()) return;
    if (auto opened = plat::SystemBrowser::openURL(sourceWebsite); !opened)
        plat::logWarning("Source link not opened: " + opened.error().message);
}

void VL_AvalancheForecastViewCtrl::loadAndDisplayForecast(const std::string& parent_region_id,
                                                          const std::string& region_id) {
    resetView();
    // Raised for each request, so an answer for an earlier tap no longer matches and is dropped.
    const std::uint64_t generation = ++generation_;
    plat::Handle<VL_AvalancheForecastViewCtrl> self(this);
    // The callback holds its own copy of region_id, since the caller's string may be gone when the
    // answer comes.
    VL_HttpRequestFactory::sendGetRequest(
        bulletinUrl(parent_region_id),
        [self, generation, region_id](const VL_HTTPRequestUtils::VL_HTTPResponse& r) {
            VL_AvalancheForecastViewCtrl* s = self.get();
            if (!s || generation != s->generation_) return; // a newer bulletin was asked for
            if (!r.IsSuccess()) {
                plat::logError("Avalanche bulletin not loaded : " + std::to_string(r.StatusCode()) + " " +
                               r.Error().value_or(""));
                s->closeView();
                return;
            }
            auto bulletins = CaamlBulletinParser::parse(r.DataAsText(), r.Request() ? r.Request()->Url : "");
            if (!bulletins) {
                plat::logError("displayBulletin error : " + bulletins.error().message);
                s->closeView();
                return;
            }
            for (const CaamlBulletin& b : *bulletins)
                if (std::find(b.regionIDs.begin(), b.regionIDs.end(), region_id) != b.regionIDs.end()) {
                    // The pointer leads into the local `bulletins`; displayBulletin copies what it
                    // shows and does not keep it.
                    s->displayBulletin(&b);
                    return;
                }
            // No bulletin of that region: the view stays open with its sections hidden.
        },
        true, 10);
}

// Expects a view that resetView has cleared, because it sets flags to true but does not lower them
// for absent parts.
void VL_AvalancheForecastViewCtrl::displayBulletin(const CaamlBulletin* bulletin) {
    if (!bulletin) {
        closeView();
        return;
    }
    if (bulletin->publicationTime) {
        publicationTime = "last update :" + *bulletin->publicationTime;
        publicationTimeShown = true;
    }
    // Each text gets a line break in front, so highlights "a" and comment "b" give a break, "a", a
    // break and "b". A block without either text still makes its section visible.
    auto section = [](const std::optional<CaamlText>& block, std::string& into, bool& shownFlag) {
        if (!block) return;
        if (block->highlights) into += "\n" + replaceHTMLTags(*block->highlights);
        if (block->comment) into += "\n" + replaceHTMLTags(*block->comment);
        shownFlag = true;
    };
    section(bulletin->snowpackStructure, snowpackStructureComment, snowpackStructureShown);
    section(bulletin->avalancheActivity, avalancheActivityComment, avalancheActivityShown);
    // All three blocks are run even if the bulletin has nothing for them, because that call is
    // what hides a block left over from an earlier bulletin.
    for (auto [block, part] :
         {std::pair{&earlierDangerRating, "earlier"}, std::pair{&laterDangerRating, "later"},
          std::pair{&all_dayDangerRating, "all_day"}}) {
        if (auto shownOk =
                block->displayAvalancheRisk(bulletin->dangerRatings, bulletin->avalancheProblems, part);
            !shownOk) {
            plat::logError("displayBulletin error : " + shownOk.error().message);
            // One unusable block closes the whole view, so no partly filled bulletin stays on
            // screen.
            closeView();
            return;
        }
    }
    if (bulletin->source) {
        // The name and website may be empty; the button text is then just "Source : " and opening
        // it does nothing.
        sourceBtnText = "Source : " + bulletin->source->name;
        sourceWebsite = bulletin->source->website;
        sourceShown = true;
    }
}
