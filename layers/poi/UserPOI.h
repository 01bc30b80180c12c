#pragma once
// One user point of interest and the points document it is stored in:
//   {"data":[{"lat":46.1,"lng":7.2,"altitude":2500,"uid":"...","title":"...","tags":["All"],"color":"#336699"}]}
// written without spaces, members in that order. Pure data; any thread.
#include "engine/geo/VL_Location.h"
#include "platform/core/Result.h"
#include "platform/math/MathTypes.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA" (either case); anything else is none.
std::optional<plat::Color> parseHtmlColor(std::string_view text);
// "#" and the red, green and blue channels as six upper-case hexadecimal digits (alpha dropped).
std::string htmlColorRGB(const plat::Color& c);

class UserPOI {
public:
    std::string uid;
    std::shared_ptr<VL_Location> location = std::make_shared<VL_Location>();
    std::string title;
    plat::Color color{1, 0, 0, 1};
    std::vector<std::string> tags;

    // A new point with a new uid.
    UserPOI(const VL_Location& where, std::string title, plat::Color color, std::vector<std::string> tags);
    // A point of the document (see readPoint); the uid is given.
    UserPOI() = default;

    // The point object, compact.
    std::string toJsonString() const;
};

// The points of a document's "data" array, in order. A document that is not JSON or whose "data" is
// not an array (the stored default {"data": "[]" } among them) yields none; elements that are not
// objects are skipped. A point keeps its stored "uid"; one without gets `newUid()`.
std::vector<std::shared_ptr<UserPOI>> parseUserPOIDocument(std::string_view json,
                                                           const std::function<std::string()>& newUid);
// Capped before parsing: a document above this is read as holding no point.
inline constexpr std::size_t kMaxUserPOIDocumentBytes = 8u << 20;

// {"data":[points]} without spaces.
std::string userPOIDocument(const std::vector<std::shared_ptr<UserPOI>>& points);
