/*
 * Keeps the stored JSON document and the in-memory point list in step, and decides which way a
 * sync copies. A change alters the list first, then savePoiData writes it out, dates it and
 * rebuilds the list from the stored text. syncWithServer settles the account before its GET;
 * onGetAnswer then either stores the server's document or uploads the local one, and onPutAnswer
 * takes over the document and date that come back. Parsing replaces the record objects, so the
 * marker callbacks hold a uid and not a record. Markers are rebuilt whole from the list and
 * activeTags.
 */
#include "layers/poi/VL_UserPOIService.h"

#include "app/VL_GUIDGenerator.h"
#include "engine/net/VL_HTTPResponse.h"
#include "engine/net/VL_HttpRequestFactory.h"
#include "layers/features/KaltoMapFeaturesService.h"
#include "layers/features/KaltoMarker.h"
#include "layers/poi/VL_UserPOIEditCtrl.h"
#include "platform/core/Log.h"
#include "platform/storage/Preferences.h"
#include "services/SorvinLoginRequests.h"
#include "services/ValloraUrls.h"
#include "tracks/VLK_ExtensionMethods.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

using Json = nlohmann::ordered_json;

bool contains(const std::vector<std::string>& list, const std::string& v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

// Converts to UTC so that server dates and stored dates compare as instants. Unreadable text gives
// nullopt: updatedAt passes that on, while getLastLocalUpdateDate turns it into the oldest date.
std::optional<plat::DateTime> readDate(std::string_view text) {
    auto d = plat::DateTime::parse(text);
    if (!d) return std::nullopt;
    return d->toUniversalTime();
}

// The "updated_at" of a server document, when it is a readable date-time.
std::optional<plat::DateTime> updatedAt(const Json& doc) {
    if (!doc.is_object()) return std::nullopt;
    auto it = doc.find("updated_at");
    // The type is checked first because get<std::string>() throws on a value that is not a string.
    if (it == doc.end() || !it->is_string()) return std::nullopt;
    return readDate(it->get<std::string>());
}

// Gives JSON null for text that is too long or malformed, so callers need no try block: with
// exceptions off, a failed parse yields a discarded value, which is mapped to null here. updatedAt
// then finds no date in it.
Json parseDoc(std::string_view text) {
    if (text.size() > kMaxUserPOIDocumentBytes) return Json(nullptr);
    Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
    return doc.is_discarded() ? Json(nullptr) : doc;
}

// For the user "u1", kDataKey becomes "UserPOIData/u1".
std::string asideKey(const char* key, const std::string& user) {
    return std::string(key) + "/" + user;
}

} // namespace

// The stored points are loaded before the request goes out, so they are there without a network.
// parseTags reads userPOIs and has to follow parsePois.
void VL_UserPOIService::start() {
    parsePois();
    parseTags();
    syncWithServer();
}

std::string VL_UserPOIService::newUid() const {
    if (const VL_GUIDGenerator* g = VL_GUIDGenerator::Instance()) return g->generateGUID();
    return VL_GUIDGenerator::newUuidV4();
}

std::string VL_UserPOIService::getPoiDataFromLocal() const {
    return plat::Preferences::getString(kDataKey, kDefaultDocument);
}

// A missing or unreadable date counts as tick 0. A first start, or an account without a kept
// document, therefore loses the comparison in onGetAnswer to a dated server copy.
plat::DateTime VL_UserPOIService::getLastLocalUpdateDate() const {
    const std::string text = plat::Preferences::getString(kDateKey, "");
    return readDate(text).value_or(plat::DateTime(0, plat::DateTimeKind::Utc));
}

// Replaces the whole list with new records. A shared_ptr taken earlier still points to the old
// record, and changes made to that one no longer reach what savePoiData writes; look it up again
// with findPOI.
void VL_UserPOIService::parsePois() {
    userPOIs = parseUserPOIDocument(getPoiDataFromLocal(), [this] { return newUid(); });
}

void VL_UserPOIService::parseTags() {
    for (const auto& p : userPOIs)
        for (const auto& t : p->tags)
            if (!contains(tags, t)) tags.push_back(t);
}

void VL_UserPOIService::reparseLocalData() {
    parsePois();
    parseTags();
}

std::shared_ptr<UserPOI> VL_UserPOIService::findPOI(std::string_view uid) const {
    for (const auto& p : userPOIs)
        if (p->uid == uid) return p;
    return nullptr;
}

void VL_UserPOIService::addPOI(const VL_Location& location, const std::string& title, plat::Color color,
                               std::vector<std::string> poiTags) {
    if (!contains(poiTags, kAllTag)) poiTags.emplace_back(kAllTag);
    auto poi = std::make_shared<UserPOI>(location, title, color, std::move(poiTags));
    // The uid is set before the save, because the save writes this record out and then replaces it
    // with its re-read copy.
    poi->uid = newUid();
    userPOIs.push_back(std::move(poi));
    savePoiData(true);
    // Drawn after the save, so that the markers come from the rebuilt list.
    updateMapDisplay();
}

void VL_UserPOIService::removePOI(const UserPOI& poi) {
    const std::string uid = poi.uid; // `poi` may be the very record erased below
    std::erase_if(userPOIs, [&](const std::shared_ptr<UserPOI>& p) { return p->uid == uid; });
    savePoiData(true);
    updateMapDisplay();
}

// Expects the caller to have changed the live record in userPOIs, since only that list is written.
void VL_UserPOIService::notifyPOIWasEdited() {
    savePoiData(true);
}

// Stores the list with a new date, then reads it back. With saveandsync false the change stays on
// the device until a later sync.
void VL_UserPOIService::savePoiData(bool saveandsync) {
    plat::Preferences::setString(kDataKey, userPOIDocument(userPOIs));
    // Never older than the copy the edit was made on, even when the device clock lags behind it.
    plat::DateTime stamp = plat::DateTime::utcNow();
    // With a stored date of 12:00:00.000 and a clock at 11:58, the stamp becomes 12:00:00.001.
    // With the clock's own time, the server's 12:00 copy would count as newer and replace the
    // edit.
    const plat::DateTime after = getLastLocalUpdateDate().addMilliseconds(1);
    if (stamp < after) stamp = after;
    plat::Preferences::setString(kDateKey, VLK_ExtensionMethods::toUTCString(stamp));
    parsePois();
    parseTags();
    if (saveandsync) syncWithServer();
}

bool VL_UserPOIService::switchOwner(const std::string& user) {
    // Logged out, the document stays whose it is (the sync then goes to the empty name's path).
    if (user.empty()) return false;
    const std::string owner = plat::Preferences::getString(kOwnerKey, "");
    if (owner == user) return false;
    if (owner.empty()) {
        // An unclaimed document (never synced by an account) goes with the first one that syncs.
        plat::Preferences::setString(kOwnerKey, user);
        return false;
    }
    // The leaving account's document and date are copied aside before the live keys are
    // overwritten or deleted; in the other order its points would be lost.
    plat::Preferences::setString(asideKey(kDataKey, owner), getPoiDataFromLocal());
    plat::Preferences::setString(asideKey(kDateKey, owner), plat::Preferences::getString(kDateKey, ""));
    const std::string keptData = asideKey(kDataKey, user), keptDate = asideKey(kDateKey, user);
    const bool kept = plat::Preferences::hasKey(keptData);
    if (kept) {
        plat::Preferences::setString(kDataKey, plat::Preferences::getString(keptData, kDefaultDocument));
        plat::Preferences::setString(kDateKey, plat::Preferences::getString(keptDate, ""));
        plat::Preferences::deleteKey(keptData);
        plat::Preferences::deleteKey(keptDate);
    } else {
        // With the date gone as well, the new account starts from the oldest possible date and the
        // default document.
        plat::Preferences::deleteKey(kDataKey);
        plat::Preferences::deleteKey(kDateKey);
    }
    plat::Preferences::setString(kOwnerKey, user);
    parsePois();
    parseTags();
    // A restored document may hold edits the server lacks, so false lets the dates decide. True
    // marks a fresh start, where the server's copy wins whatever its date.
    return !kept;
}

void VL_UserPOIService::syncWithServer() {
    const std::string user = ValloraUrls::userName();
    // Has to run before the request, so that the document and date compared with the answer are
    // this user's. The name is captured by value because the login can change before the answer
    // arrives.
    const bool takeServerOnly = switchOwner(user);
    plat::Handle<VL_UserPOIService> self(this);
    VL_HttpRequestFactory::sendGetRequest(
        ValloraUrls::getPOIServiceUrl(),
        [self, user, takeServerOnly](const VL_HTTPRequestUtils::VL_HTTPResponse& answer) {
            if (VL_UserPOIService* s = self.get()) s->onGetAnswer(answer, user, takeServerOnly);
        },
        false, 10);
}

void VL_UserPOIService::onGetAnswer(const VL_HTTPRequestUtils::VL_HTTPResponse& answer,
                                    const std::string& user, bool takeServerOnly) {
    if (!answer.IsSuccess()) return;
    // The account may have changed while the answer was on its way: it is not this document's.
    if (plat::Preferences::getString(kOwnerKey, "") != user && !user.empty()) return;
    const std::string text = answer.DataAsText();
    const Json doc = parseDoc(text);
    // Without a date the answer cannot be ordered against the local copy: keep both as they are
    // (a first start must never put its empty default over the server's points).
    const std::optional<plat::DateTime> serverDate = updatedAt(doc);
    if (!serverDate) {
        plat::logWarning("User POI sync: the server's document has no readable \"updated_at\"");
        return;
    }
    // The newer date wins: server 10:05 against local 10:00 stores the server's text as it came.
    // Equal dates fall through to the upload below.
    if (*serverDate > getLastLocalUpdateDate() || takeServerOnly) {
        plat::Preferences::setString(kDateKey, VLK_ExtensionMethods::toUTCString(*serverDate));
        plat::Preferences::setString(kDataKey, text);
        parsePois();
        parseTags();
        return;
    }
    Json local = parseDoc(getPoiDataFromLocal());
    // Erasing by key throws on a JSON value that is not an object, so an unreadable local document
    // becomes one with an empty "data" array first.
    if (!local.is_object()) local = Json::object({{"data", Json::array()}});
    local.erase("id");
    local.erase("user_id");
    // The replace handler swaps invalid UTF-8 for the replacement character; the default handler
    // would throw on it.
    const std::string body = local.dump(-1, ' ', false, Json::error_handler_t::replace);
    plat::logInfo("User POI upload of " + std::to_string(body.size()) + " bytes");
    plat::Handle<VL_UserPOIService> self(this);
    VL_HttpRequestFactory::sendPutRequest(
        ValloraUrls::getPOIServiceUrl(), body,
        [self](const VL_HTTPRequestUtils::VL_HTTPResponse& put) {
            if (VL_UserPOIService* s = self.get()) s->onPutAnswer(put);
        },
        false, 25, SorvinLoginRequests::getConnectionHeaders());
}

void VL_UserPOIService::onPutAnswer(const VL_HTTPRequestUtils::VL_HTTPResponse& answer) {
    if (!answer.IsSuccess()) {
        plat::logError("SYNC ERROR: " + std::to_string(answer.StatusCode()) + " " + answer.DataAsText());
        return;
    }
    const std::string text = answer.DataAsText();
    const Json doc = parseDoc(text);
    const std::optional<plat::DateTime> serverDate = updatedAt(doc);
    if (!serverDate) return; // the local copy and its date stay
    // Taking the server's date gives both copies the same stamp, so the next comparison starts
    // level.
    plat::Preferences::setString(kDateKey, VLK_ExtensionMethods::toUTCString(*serverDate));
    plat::Preferences::setString(kDataKey, text);
}

// A marker may already be gone, in which case its handle is null and is skipped. Without the
// features service the handles are only dropped.
void VL_UserPOIService::clearmap() {
    KaltoMapFeaturesService* features = KaltoMapFeaturesService::Instance();
    for (auto& m : markers)
        if (KaltoMarker* marker = m.get(); marker && features) features->removeFeature(marker);
    markers.clear();
}

void VL_UserPOIService::updateMapDisplay() {
    clearmap();
    KaltoMapFeaturesService* features = KaltoMapFeaturesService::Instance();
    if (!features) return;
    for (const auto& poi : userPOIs) {
        // One shared tag is enough. A point without tags, or an empty activeTags, draws nothing.
        const bool shown = std::any_of(poi->tags.begin(), poi->tags.end(),
                                       [&](const std::string& t) { return contains(activeTags, t); });
        if (!shown) continue;
        KaltoMarker* marker =
            features->addMarker(icon, poi->location->lat, poi->location->lng, poi->location->altitude, 0.5f,
                                0.5f, KaltoMarkerDisplayMode::FaceCamera, false);
        if (!marker) continue;
        marker->setColor(poi->color.r, poi->color.g, poi->color.b, poi->color.a);
        marker->setPivot(0.5f, 0.f);
        marker->setText(poi->title, nullptr, 100, plat::Color{1, 1, 1, 1}, plat::Vector3(0, 150, 0),
                        plat::Color{0, 0, 0, 0}, 70.f, 5.f, 0.f, 0.5f, 0.5f, 0.f);
        markers.emplace_back(marker);
        plat::Handle<VL_UserPOIService> self(this);
        const std::string uid = poi->uid;
        // The marker can outlive both the service and the record it was drawn from, so the click
        // checks the handle and looks the uid up in the current list. A point removed meanwhile
        // makes the click do nothing.
        marker->setOnClickEvent([self, uid](plat::PointerEventData&) {
            VL_UserPOIService* s = self.get();
            if (!s) return;
            if (auto live = s->findPOI(uid)) s->startPOIEditing(*live);
        });
    }
}

void VL_UserPOIService::activateTag(const std::string& tag) {
    if (!contains(activeTags, tag)) activeTags.push_back(tag);
    updateMapDisplay();
}

void VL_UserPOIService::deactivateTag(const std::string& tag) {
    std::erase(activeTags, tag);
    updateMapDisplay();
}

// Replaces the set in one go and redraws once, where a series of activateTag calls would redraw
// each time.
void VL_UserPOIService::setActiveTags(std::vector<std::string> list) {
    activeTags = std::move(list);
    updateMapDisplay();
}

void VL_UserPOIService::startPOICreation(const VL_Location& location) {
    if (VL_UserPOIEditCtrl* editor = VL_UserPOIEditCtrl::Instance()) editor->startAddingPoi(location);
}

void VL_UserPOIService::startPOIEditing(const UserPOI& poi) {
    if (VL_UserPOIEditCtrl* editor = VL_UserPOIEditCtrl::Instance()) editor->editPOI(poi);
}
