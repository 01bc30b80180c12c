#pragma once
// The tracks in the user's account on the makers' API host, in the server's track JSON. Requests
// carry the account headers ("email", "user-token"), time out after 25 s and show no loading
// message; every completion comes once, on the main thread.
//
// - List: GET "/<username>/tracks.json". 200 with a JSON array: its tracks and success (a track whose
//   "track_uid" is not a safe GUID is logged and left out); 200 with anything else, or any other
//   answer: no tracks and failed; 401: no tracks and unauthorized.
// - Create: the body is built on a worker, then POSTed to "/tracks.json": HTTP success gives
//   success, 422 already_exists, anything else (time-outs and network errors too) failed.
// - Read: GET "/<username>/tracks/<GUID>.json?full=true". 200 with a JSON object: the track and
//   success; 401: no track, unauthorized; anything else: no track, failed.
// - Update: the body is built on a worker, then PUT to "/<username>/tracks/<GUID>.json"; completes
//   whatever the answer. Delete: DELETE of the same address; completes whatever the answer.
// GUIDs become URL paths: one that is not safe (VL_UserTrack::isSafeGUID) is refused and logged
// without a request (Create and Read: failed). Account headers go to the main host only: when the
// address is not the main host's, nothing is sent and the call fails (Update and Delete complete).
//
// The record must not change until Create or Update has completed. Main thread only.
#include "app/records/VL_ObjectPersistanceHandler.h"
#include "tracks/VL_UserTrack.h"

#include <string>

class VL_UserTrackServerPersistanceHandler : public VL_ObjectPersistanceHandler<VL_UserTrack> {
public:
    static constexpr int kTimeout = 25;

    void List(ListCompletion completion) override;
    void Create(Record record, StatusCompletion completion) override;
    void Read(const std::string& identifier, ReadCompletion completion) override;
    void Update(Record record, Completion completion) override;
    void Delete(const std::string& identifier, Completion completion) override;

    // The track list of a 200 answer; tracks whose GUID is not safe are left out (logged). Fails on
    // a body that is not a JSON array.
    static plat::Result<std::vector<Record>> tracksFromListAnswer(std::string_view body);
    // The track of a 200 answer; fails on a body that is not a JSON object or a track whose GUID is
    // not safe.
    static plat::Result<Record> trackFromReadAnswer(std::string_view body);
};
