#pragma once
// Following a saved track or route while recording: the route is drawn in blue, and a background job
// estimates again and again where on the route the user is and how much distance, climb and time
// are left. The job works on a snapshot (the route's points, a copy of the recorded list and the
// last location) and returns its indices and figures, which the main thread applies in the job's
// completion: nothing is shared with the worker while it runs. Main thread only.
#include "engine/core/KaltoSingleton.h"
#include "engine/geo/VL_Location.h"
#include "platform/core/Handle.h"
#include "platform/text/DateTime.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class KaltoLine;
class KaltoMarker;
class VL_UserTrack;

class VL_RouteFollowService : public KaltoSingleton<VL_RouteFollowService> {
public:
    static constexpr std::string_view kTypeName = "VL_RouteFollowService";
    static constexpr float kValidationRadius = 300.f; // metres
    static constexpr double kMaxRemainingSeconds = 86400.0;

    // The indices and figures the estimate moves; one value per follow.
    struct FollowState {
        int estimatedRoutePositionID = 0;
        int lastValidRoutePointID = 0;
        int lastValidationTrackPointID = 0;
        float RemainingDistance = 0;
        float RemainingElevation = 0;
    };

    std::shared_ptr<VL_UserTrack> route;
    plat::Handle<KaltoLine> RouteKaltoLine;
    bool followStatsComputing = false;
    FollowState state;
    plat::TimeSpan RemainingTimeValue;
    bool debugEstimatedPosition = false;
    plat::Handle<KaltoMarker> debugEstimatedPositionMarker;
    bool loadDebugGPXOnStart = false;
    std::string debugGPXUrl;

    plat::TimeSpan RemainingTime() const { return RemainingTimeValue; }
    float RemainingDistance() const { return state.RemainingDistance; }
    float RemainingElevation() const { return state.RemainingElevation; }

    void startRouteFollow(std::shared_ptr<VL_UserTrack> followedRoute);
    void displayRoute();
    void hideRoute();
    void stopRouteFollow();
    bool isInFollowMode() const { return route != nullptr; }
    // Estimates queued so far (tests).
    int jobsStarted() const { return jobsStarted_; }

    // --- the estimate, on any thread over values the caller owns
    // One position estimate of route R for recorded points H and last location L (null: nothing).
    static void estimatePosition(const VL_LocationList& R, const VL_LocationList& H, const VL_Location* L,
                                 FollowState& s);
    // Walks the route forward from s.lastValidRoutePointID while a recorded point from
    // s.lastValidationTrackPointID on is closer than `radius`; returns the last accepted index.
    static int getLastValidatedRoutePoint(const VL_LocationList& R, const VL_LocationList& H, float radius,
                                          FollowState& s);
    // Index in [first, last) of the point closest to `ref` (ties keep the earliest), relative to first.
    static int findClosestPointID(const VL_LocationList& points, std::size_t first, std::size_t last,
                                  const VL_Location& ref);
    static void ComputeRemainingDistanceAndElevation(const VL_LocationList& R, int k, FollowState& s);
    // distance ÷ speed + climb at 600 m an hour; not a number gives 0; at most one day.
    static plat::TimeSpan remainingTimeFor(float distance, float elevation, float averageSpeed);

    // Downloads the test route (debugGPXUrl), starts a record with the default activity and follows
    // the route. Done at start when loadDebugGPXOnStart is set.
    void loadDebugRoute();
    // The test route's file in the cache folder.
    static constexpr const char* kDebugRouteFile = "/fakeroute.gpx";

protected:
    void start() override;
    void update() override;

private:
    void UpdateRemainingTimeEstimation();
    void updateDebugMarker();

    std::uint64_t followGeneration_ = 0;
    int jobsStarted_ = 0;
};
