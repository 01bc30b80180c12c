#pragma once
// The daily bulletin file of a group of avalanche warning regions, in the published CAAML JSON form,
// read into the members the forecast view shows. Pure; any thread. Members of the wrong type read
// as absent; a file that is not JSON, or has no "bulletins" list, is an error.
#include "platform/core/Result.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct CaamlText {
    std::optional<std::string> highlights;
    std::optional<std::string> comment;
};

struct CaamlDangerRating {
    std::string validTimePeriod;
    std::string mainValue;
    bool hasElevation = false;
    std::optional<std::string> lowerBound; // as text ("2000", "treeline")
    std::optional<std::string> upperBound;
    std::vector<std::string> aspects;
};

struct CaamlAvalancheProblem {
    std::string validTimePeriod;
    std::vector<std::string> aspects;
};

struct CaamlSource {
    std::string name;
    std::string website;
};

struct CaamlBulletin {
    std::vector<std::string> regionIDs;
    std::optional<std::string> publicationTime;
    std::optional<CaamlText> snowpackStructure;
    std::optional<CaamlText> avalancheActivity;
    std::optional<std::vector<CaamlDangerRating>> dangerRatings;
    std::optional<std::vector<CaamlAvalancheProblem>> avalancheProblems;
    std::optional<CaamlSource> source;
};

class CaamlBulletinParser {
public:
    static constexpr std::size_t kMaxBodyBytes = 16u << 20;
    static constexpr std::size_t kMaxEntries = 10000; // bulletins, regions, ratings, aspects each

    static plat::Result<std::vector<CaamlBulletin>> parse(std::string_view body,
                                                          std::string_view source = {});

    // The daily ratings file: region id -> highest level, in the file's order; keys containing ":"
    // are left out, values that are not whole numbers read as 0.
    static plat::Result<std::vector<std::pair<std::string, int>>> parseRatings(std::string_view body,
                                                                               std::string_view source = {});
};
