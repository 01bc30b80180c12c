#pragma once
// The user's own points of interest: one JSON document in the stored preferences ("UserPOIData",
// dated by "UserPOIUpdateDate"), mirrored as one document per account on the makers' server; the
// newer copy wins as a whole. Draws the points that carry an active tag and opens the editor on a
// tapped point.
//
// Points are known by their uid: a point keeps its stored uid across saves and re-reads, and every
// caller that holds a point (a marker's tap, the editor, removePOI) finds it again by uid in the
// current list, so an edit after a sync or a re-read lands on the live record.
//
// The document belongs to the account that last synced it ("UserPOIOwner"). When another account
// syncs, the document is put aside under "UserPOIData/<owner>" (with its date) until that account
// syncs again, and the new account starts from its own kept document or, without one, from the
// server's copy alone: one account's points never go up into another's. Main thread only.
#include "engine/core/KaltoSingleton.h"
#include "layers/poi/UserPOI.h"
#include "platform/core/Handle.h"
#include "platform/text/DateTime.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat {
struct Sprite;
}
class KaltoMarker;
namespace VL_HTTPRequestUtils {
class VL_HTTPResponse;
}

class VL_UserPOIService : public KaltoSingleton<VL_UserPOIService> {
public:
    static constexpr std::string_view kTypeName = "VL_UserPOIService";
    static constexpr const char* kDataKey = "UserPOIData";
    static constexpr const char* kDateKey = "UserPOIUpdateDate";
    static constexpr const char* kOwnerKey = "UserPOIOwner";
    static constexpr const char* kDefaultDocument = "{\"data\": \"[]\" }";
    static constexpr const char* kAllTag = "All";

    std::vector<std::shared_ptr<UserPOI>> userPOIs;
    std::vector<std::string> activeTags;
    std::vector<std::string> tags; // every tag seen since start, first appearance first
    std::shared_ptr<plat::Sprite> icon;
    std::vector<plat::Handle<KaltoMarker>> markers;

    void addPOI(const VL_Location& location, const std::string& title, plat::Color color,
                std::vector<std::string> poiTags);
    // The point of that uid; a point no longer in the list changes nothing.
    void removePOI(const UserPOI& poi);
    void notifyPOIWasEdited();
    void savePoiData(bool saveandsync);
    void syncWithServer();
    void reparseLocalData();
    void parsePois();
    void parseTags();
    std::string getPoiDataFromLocal() const;
    plat::DateTime getLastLocalUpdateDate() const; // UTC
    void updateMapDisplay();
    void clearmap();
    void activateTag(const std::string& tag);
    void deactivateTag(const std::string& tag);
    void setActiveTags(std::vector<std::string> list);
    void startPOICreation(const VL_Location& location);
    void startPOIEditing(const UserPOI& poi);
    // The live point of that uid, or null.
    std::shared_ptr<UserPOI> findPOI(std::string_view uid) const;

protected:
    void start() override;

private:
    void onGetAnswer(const VL_HTTPRequestUtils::VL_HTTPResponse& answer, const std::string& user,
                     bool takeServerOnly);
    void onPutAnswer(const VL_HTTPRequestUtils::VL_HTTPResponse& answer);
    // Puts another account's document aside and brings back this one's; true when the document in
    // use came from another account (the server's copy alone is then taken).
    bool switchOwner(const std::string& user);
    std::string newUid() const;
};
