#include "tracks/VL_UserTrackServerPersistanceHandler.h"

#include "engine/jobs/BackgroundJob.h"
#include "engine/net/VL_HTTPResponse.h"
#include "engine/net/VL_HttpRequestFactory.h"
#include "platform/core/Log.h"
#include "services/SorvinLoginRequests.h"
#include "services/ValloraUrls.h"

#include <utility>

namespace {

using VL_HTTPRequestUtils::VL_HTTPResponse;

// The answer text is logged, but a whole long track in the log helps nobody.
constexpr std::size_t kMaxLoggedAnswer = 4096;

bool checkGUID(std::string_view guid, std::string_view operation) {
    if (VL_UserTrack::isSafeGUID(guid)) return true;
    plat::logErrorF("Server track {} refused: the GUID \"{}\" cannot name an address", operation,
                    std::string(guid.substr(0, 160)));
    return false;
}

// The account headers, or null when `url` is not the main host's (then nothing may be sent).
SorvinLoginRequests::Headers accountHeaders(const std::string& url) {
    if (ValloraUrls::isMainHostUrl(url)) return SorvinLoginRequests::getConnectionHeaders();
    plat::logErrorF("Not sent, not the main host's address: {}", url);
    return nullptr;
}

// Builds the track's JSON on a worker, then hands it to `send` on the main thread (null when the
// job failed).
void buildBody(const std::shared_ptr<VL_UserTrack>& track,
               std::function<void(std::shared_ptr<const std::string> body)> send) {
    auto body = std::make_shared<std::string>();
    auto job = std::make_shared<SimpleBackgroundJob>();
    job->jobAction = [track, body] { *body = track->toJSON(); };
    std::weak_ptr<SimpleBackgroundJob> weak = job;
    job->callbackAction = [weak, body, send = std::move(send)] {
        auto self = weak.lock();
        send(self && !self->workFailed() ? body : nullptr);
    };
    job->executeAsync();
}

} // namespace

plat::Result<std::vector<VL_UserTrackServerPersistanceHandler::Record>>
VL_UserTrackServerPersistanceHandler::tracksFromListAnswer(std::string_view body) {
    auto tracks = VL_UserTrack::getUserTracksFromJson(body);
    if (!tracks) return tracks.failure();
    std::vector<Record> safe;
    safe.reserve(tracks->size());
    for (Record& t : *tracks) {
        if (!VL_UserTrack::isSafeGUID(t->GUID)) {
            plat::logErrorF("Server track skipped: its track_uid \"{}\" is not a usable GUID",
                            t->GUID.substr(0, 160));
            continue;
        }
        safe.push_back(std::move(t));
    }
    return safe;
}

plat::Result<VL_UserTrackServerPersistanceHandler::Record>
VL_UserTrackServerPersistanceHandler::trackFromReadAnswer(std::string_view body) {
    auto track = VL_UserTrack::FromJSONText(body);
    if (!track) return track.failure();
    if (!VL_UserTrack::isSafeGUID((*track)->GUID))
        return plat::fail("The server track's track_uid \"" + (*track)->GUID.substr(0, 160) +
                          "\" is not a usable GUID");
    return track;
}

void VL_UserTrackServerPersistanceHandler::List(ListCompletion completion) {
    const std::string url = ValloraUrls::getUrlForUserTracks();
    auto headers = accountHeaders(url);
    if (!headers) {
        completion({}, PersistanceActionStatus::failed);
        return;
    }
    VL_HttpRequestFactory::sendGetRequest(
        url,
        [completion = std::move(completion)](const VL_HTTPResponse& r) {
            plat::logInfoF("Track list answer {} from {}", r.StatusCode(),
                           r.Request() ? r.Request()->Url : "");
            if (r.StatusCode() == 200) {
                auto tracks = tracksFromListAnswer(r.DataAsText());
                if (tracks) {
                    completion(std::move(*tracks), PersistanceActionStatus::success);
                    return;
                }
                plat::logError("Track list: " + tracks.error().message);
                completion({}, PersistanceActionStatus::failed);
            } else if (r.StatusCode() == 401) {
                completion({}, PersistanceActionStatus::unauthorized);
            } else {
                completion({}, PersistanceActionStatus::failed);
            }
        },
        false, kTimeout, headers);
}

void VL_UserTrackServerPersistanceHandler::Create(Record record, StatusCompletion completion) {
    if (!record || !checkGUID(record->GUID, "upload")) {
        completion(PersistanceActionStatus::failed);
        return;
    }
    buildBody(record, [completion = std::move(completion)](std::shared_ptr<const std::string> body) {
        const std::string url = ValloraUrls::getTrackInsertUrl();
        auto headers = body ? accountHeaders(url) : nullptr;
        if (!headers) {
            completion(PersistanceActionStatus::failed);
            return;
        }
        VL_HttpRequestFactory::sendPostRequest(
            url, *body,
            [completion](const VL_HTTPResponse& r) {
                if (r.IsSuccess())
                    completion(PersistanceActionStatus::success);
                else if (r.StatusCode() == 422)
                    completion(PersistanceActionStatus::already_exists);
                else
                    completion(PersistanceActionStatus::failed);
            },
            false, kTimeout, headers);
    });
}

void VL_UserTrackServerPersistanceHandler::Read(const std::string& identifier, ReadCompletion completion) {
    if (!checkGUID(identifier, "read")) {
        completion(nullptr, PersistanceActionStatus::failed);
        return;
    }
    const std::string url = ValloraUrls::getUserTrackByIDUrl(identifier);
    auto headers = accountHeaders(url);
    if (!headers) {
        completion(nullptr, PersistanceActionStatus::failed);
        return;
    }
    VL_HttpRequestFactory::sendGetRequest(
        url,
        [completion = std::move(completion), url](const VL_HTTPResponse& r) {
            const std::string text = r.DataAsText();
            plat::logInfoF("Track read {} {} {}", url, r.StatusCode(), text.substr(0, kMaxLoggedAnswer));
            if (r.StatusCode() == 401) {
                completion(nullptr, PersistanceActionStatus::unauthorized);
            } else if (r.StatusCode() == 200) {
                auto track = trackFromReadAnswer(text);
                if (track) {
                    completion(std::move(*track), PersistanceActionStatus::success);
                    return;
                }
                plat::logError("Track read: " + track.error().message);
                completion(nullptr, PersistanceActionStatus::failed);
            } else {
                completion(nullptr, PersistanceActionStatus::failed);
            }
        },
        false, kTimeout, headers);
}

void VL_UserTrackServerPersistanceHandler::Update(Record record, Completion completion) {
    if (!record || !checkGUID(record->GUID, "update")) {
        completion();
        return;
    }
    const std::string guid = record->GUID;
    buildBody(record, [completion = std::move(completion), guid](std::shared_ptr<const std::string> body) {
        const std::string url = ValloraUrls::getTrackUpdateUrl(guid);
        auto headers = body ? accountHeaders(url) : nullptr;
        if (!headers) {
            completion();
            return;
        }
        VL_HttpRequestFactory::sendPutRequest(
            url, *body, [completion](const VL_HTTPResponse&) { completion(); }, false, kTimeout, headers);
    });
}

void VL_UserTrackServerPersistanceHandler::Delete(const std::string& identifier, Completion completion) {
    if (!checkGUID(identifier, "delete")) {
        completion();
        return;
    }
    const std::string url = ValloraUrls::getTrackUpdateUrl(identifier);
    auto headers = accountHeaders(url);
    if (!headers) {
        completion();
        return;
    }
    VL_HttpRequestFactory::sendDeleteRequest(
        url, [completion = std::move(completion)](const VL_HTTPResponse&) { completion(); }, false, kTimeout,
        headers);
}
