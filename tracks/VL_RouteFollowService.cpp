/*
 * Estimates progress along a followed route while a record runs. An update with no job pending
 * hands a snapshot to a background job, whose completion puts the new indices and figures into
 * state and recomputes the remaining time. The first estimate takes the closest point of the whole
 * route; later ones move forward as recorded points validate the route ahead. followGeneration_
 * ties a job to the follow that queued it, so a start or stop in between drops its result. The
 * static estimate functions work on their arguments alone, which lets them run on the worker.
 */
#include "tracks/VL_RouteFollowService.h"

#include "engine/geo/VL_MesureUtils.h"
#include "engine/jobs/BackgroundJob.h"
#include "engine/net/VL_HTTPResponse.h"
#include "engine/net/VL_HttpRequestFactory.h"
#include "layers/features/KaltoLine.h"
#include "layers/features/KaltoMapFeaturesService.h"
#include "layers/features/KaltoMarker.h"
#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"
#include "tracks/VL_ActivityType.h"
#include "tracks/VL_TrackRecorderService.h"
#include "tracks/VL_UserTrack.h"
#include "tracks/VL_UserTrackLiveStatsComputer.h"
#include "tracks/VL_UserTrackStatsComputer.h"

#include <cmath>
#include <filesystem>
#include <system_error>

void VL_RouteFollowService::startRouteFollow(std::shared_ptr<VL_UserTrack> followedRoute) {
    // A missing route or a route without a point list counts as 0 points; following still starts.
    const std::size_t count =
        followedRoute && followedRoute->TrackPoints ? followedRoute->TrackPoints->size() : 0;
    plat::logInfo("route point count : " + std::to_string(count));
    // A job of the previous follow may still be running. Without a new number its completion would
    // overwrite the indices reset below with positions on the old route.
    ++followGeneration_;
    // The figures keep their last values until this follow's first estimate.
    state.estimatedRoutePositionID = state.lastValidRoutePointID = state.lastValidationTrackPointID = 0;
    route = std::move(followedRoute);
    displayRoute();
}

void VL_RouteFollowService::displayRoute() {
    // Removes the line of an earlier call first, so that repeated calls leave one line on the
    // globe.
    hideRoute();
    KaltoMapFeaturesService* features = KaltoMapFeaturesService::Instance();
    if (!features || !route) return;
    RouteKaltoLine = features->addLine(0, 0, 1, 1, 0.38f, true);
    if (KaltoLine* l = RouteKaltoLine.get())
        l->setPoints(route->TrackPoints ? route->TrackPoints : std::make_shared<VL_LocationList>());
}

void VL_RouteFollowService::hideRoute() {
    if (KaltoLine* l = RouteKaltoLine.get()) {
        // Normally the features service removes the line; when the service is already gone, the
        // line deletes itself.
        if (KaltoMapFeaturesService* features = KaltoMapFeaturesService::Instance())
            features->removeFeature(l);
        else
            l->Delete();
    }
    RouteKaltoLine = nullptr;
}

void VL_RouteFollowService::stopRouteFollow() {
    route = nullptr;
    // A job still running keeps its own references to the points and finishes normally, but its
    // figures no longer reach state.
    ++followGeneration_;
    hideRoute();
}

void VL_RouteFollowService::start() {
    if (loadDebugGPXOnStart) loadDebugRoute();
}

void VL_RouteFollowService::loadDebugRoute() {
    if (debugGPXUrl.empty()) {
        plat::logWarning("test route: no address set");
        return;
    }
    // The download can outlive this service, so the answer goes through a handle.
    plat::Handle<VL_RouteFollowService> self(this);
    VL_HttpRequestFactory::sendGetRequest(
        debugGPXUrl, [self](const VL_HTTPRequestUtils::VL_HTTPResponse& answer) {
            VL_RouteFollowService* follow = self.get();
            if (!follow) return;
            if (!answer.IsSuccess() || !answer.Data()) {
                plat::logError("test route: download failed: " + answer.ToString());
                return;
            }
            const std::filesystem::path folder = plat::dataFolder() / "cache";
            std::error_code ec;
            std::filesystem::create_directories(folder, ec);
            const std::string path = folder.string() + kDebugRouteFile;
            // The GPX reader below takes a path, so the download has to be on disk before it is
            // parsed.
            if (auto written = plat::writeFileAtomic(path, *answer.Data()); !written) {
                plat::logError("test route: " + written.error().message);
                return;
            }
            KaltoMapFeaturesService* features = KaltoMapFeaturesService::Instance();
            auto points = features ? features->getPointsFromGpx(path) : nullptr;
            if (!points || points->empty()) {
                plat::logError("test route: no point in " + path);
                return;
            }
            auto track = std::make_shared<VL_UserTrack>(points);
            VL_ActivityTypeService* activities = VL_ActivityTypeService::Instance();
            // Estimates run only while the recorder is recording, hence the record that is started
            // along with the follow.
            if (VL_TrackRecorderService* recorder = VL_TrackRecorderService::Instance())
                recorder->startNewRecord(activities ? activities->getDefaultActivity() : nullptr, nullptr);
            follow->startRouteFollow(track);
        });
}

void VL_RouteFollowService::update() {
    VL_TrackRecorderService* recorder = VL_TrackRecorderService::Instance();
    if (!recorder || !recorder->isRecording || !route) return;
    // One job at a time: the flag stays set until the completion below, so updates in between
    // queue nothing. A follow started meanwhile gets its first job after the old one completes.
    if (!followStatsComputing && recorder->statsComputer) {
        followStatsComputing = true;
        ++jobsStarted_;
        // The job's own view: the route's list (not changed while following), a copy of the
        // recorded list as it is now, and the last location.
        std::shared_ptr<const VL_LocationList> R =
            route->TrackPoints ? route->TrackPoints : std::make_shared<VL_LocationList>();
        auto H = std::make_shared<const VL_LocationList>(*recorder->trackPoints);
        std::shared_ptr<const VL_Location> L = recorder->statsComputer->getLastLocation();
        // The worker starts from a copy of the current indices and writes its results there; state
        // itself is touched on the main thread only.
        auto result = std::make_shared<FollowState>(state);
        const std::uint64_t generation = followGeneration_;
        plat::Handle<VL_RouteFollowService> self(this);
        SimpleBackgroundJob::run([R, H, L, result] { estimatePosition(*R, *H, L.get(), *result); },
                                 [self, result, generation] {
                                     VL_RouteFollowService* f = self.get();
                                     if (!f) return;
                                     // Cleared before the generation check, because a dropped
                                     // result must also let the next job start.
                                     f->followStatsComputing = false;
                                     // An estimate of an earlier follow changes nothing.
                                     if (generation == f->followGeneration_) f->state = *result;
                                     // Runs for a dropped result as well, then using the figures
                                     // state already holds.
                                     f->UpdateRemainingTimeEstimation();
                                 });
    }
    updateDebugMarker();
}

void VL_RouteFollowService::UpdateRemainingTimeEstimation() {
    VL_TrackRecorderService* recorder = VL_TrackRecorderService::Instance();
    // Without a recorder or its statistics the speed is 0, which remainingTimeFor turns into its
    // limits.
    const float speed =
        recorder && recorder->statsComputer ? recorder->statsComputer->getAverageSpeed() : 0.f;
    RemainingTimeValue = remainingTimeFor(state.RemainingDistance, state.RemainingElevation, speed);
}

plat::TimeSpan VL_RouteFollowService::remainingTimeFor(float distance, float elevation, float averageSpeed) {
    // Both terms are seconds: 3000 m at 1.5 m/s gives 2000, a climb of 300 m gives 1800, together
    // 3800. At speed 0 the division gives infinity, or not a number when no distance is left
    // either.
    float t = distance / averageSpeed + elevation / 600.f * 3600.f;
    if (std::isnan(t)) t = 0;
    // Infinity, from a user who has not moved yet, ends here as one day.
    const double seconds = std::min(static_cast<double>(t), kMaxRemainingSeconds);
    return plat::TimeSpan::fromSeconds(seconds);
}

void VL_RouteFollowService::updateDebugMarker() {
    if (!debugEstimatedPosition) return;
    KaltoMarker* marker = debugEstimatedPositionMarker.get();
    if (!marker) {
        if (KaltoMapFeaturesService* features = KaltoMapFeaturesService::Instance()) {
            marker =
                features->addMarker(nullptr, 0, 0, 0, 0.2f, 0.2f, KaltoMarkerDisplayMode::FaceCamera, false);
            if (marker) marker->setColor(0, 0, 0, 1);
            debugEstimatedPositionMarker = marker;
        }
        // A new marker stays at 0, 0 for this update; the next one moves it to the estimate.
        return;
    }
    const int k = state.estimatedRoutePositionID;
    // Index 0 also means that no estimate exists yet, so the marker is not moved for it.
    if (k > 0 && route && route->TrackPoints && static_cast<std::size_t>(k) < route->TrackPoints->size()) {
        const VL_Location& p = *(*route->TrackPoints)[static_cast<std::size_t>(k)];
        marker->setCoords(p.lat, p.lng, p.altitude, false);
    }
}

int VL_RouteFollowService::findClosestPointID(const VL_LocationList& points, std::size_t first,
                                              std::size_t last, const VL_Location& ref) {
    // An empty or invalid range gives 0, which is also the answer when the first point is the
    // closest.
    if (first >= last || last > points.size()) return 0;
    float best = VL_MesureUtils::distanceBetweenLocations(*points[first], ref);
    std::size_t bestIndex = first;
    for (std::size_t i = first + 1; i < last; ++i) {
        const float d = VL_MesureUtils::distanceBetweenLocations(*points[i], ref);
        if (d < best) {
            best = d;
            bestIndex = i;
        }
    }
    // Relative to first, so callers searching from a later point have to add their start index.
    return static_cast<int>(bestIndex - first);
}

int VL_RouteFollowService::getLastValidatedRoutePoint(const VL_LocationList& R, const VL_LocationList& H,
                                                      float radius, FollowState& s) {
    // Example: with i at 5 and recorded points near route points 5 and 6 but not 7, the walk
    // accepts 5, then 6, fails at 7 and returns 6. When the starting point itself fails, its own
    // index is returned.
    int i = s.lastValidRoutePointID;
    int result = i;
    const int routeCount = static_cast<int>(R.size());
    if (i < 0 || i >= routeCount) return i;
    const std::size_t from = static_cast<std::size_t>(std::max(0, s.lastValidationTrackPointID));
    for (;;) {
        bool found = false;
        // Each route point is checked against the same recorded points from the start index on, so
        // one recorded point can validate several neighbouring route points.
        for (std::size_t j = from; j < H.size() && !found; ++j)
            found = VL_MesureUtils::distanceBetweenLocations(*H[j], *R[static_cast<std::size_t>(i)]) < radius;
        if (found) {
            // The end of the route is reached; s is left unchanged, and there is no next point to
            // step to.
            if (i == routeCount - 1) return i;
            result = i;
            ++i;
            continue;
        }
        // Points recorded so far are used up: after a walk over 40 of them, the next one starts at
        // index 40 and sees only newer points.
        s.lastValidationTrackPointID = static_cast<int>(H.size());
        s.lastValidRoutePointID = i;
        return result;
    }
}

void VL_RouteFollowService::ComputeRemainingDistanceAndElevation(const VL_LocationList& R, int k,
                                                                 FollowState& s) {
    // Clamping keeps the iterator below valid; an index at the route's size leaves an empty rest.
    const std::size_t from = static_cast<std::size_t>(std::clamp(k, 0, static_cast<int>(R.size())));
    auto rest = std::make_shared<VL_LocationList>(R.begin() + static_cast<std::ptrdiff_t>(from), R.end());
    VL_UserTrackStatsComputer stats(rest, false, false);
    s.RemainingDistance = stats.getTotalDistance();
    float gain = 0, loss = 0;
    plat::TimeSpan up, down;
    // Only the gain is used, since the time estimate counts climb and not descent.
    stats.getTotalElevation(gain, loss, up, down);
    s.RemainingElevation = gain;
}

void VL_RouteFollowService::estimatePosition(const VL_LocationList& R, const VL_LocationList& H,
                                             const VL_Location* L, FollowState& s) {
    if (!L || R.empty()) return;
    // Index 0 stands for "no estimate yet" and searches the whole route, so a follow can begin
    // midway. If the closest point is point 0, the next estimate searches everything again.
    if (s.estimatedRoutePositionID == 0 && !H.empty()) {
        const int k = findClosestPointID(R, 0, R.size(), *L);
        s.estimatedRoutePositionID = s.lastValidRoutePointID = k;
        ComputeRemainingDistanceAndElevation(R, k, s);
        return;
    }
    const int a = getLastValidatedRoutePoint(R, H, kValidationRadius, s);
    // Replaces the index the walk stored, which is the first point it could not validate, with the
    // last accepted one.
    s.lastValidRoutePointID = a;
    // The search covers the points from the current estimate up to, but not including, a. With
    // estimate 10 and a 14 it compares 10 to 13; if 12 is closest the helper returns 2 and the
    // estimate becomes 12. With a at 11 only point 10 would be compared, so the search is skipped.
    if (a - s.estimatedRoutePositionID >= 2)
        s.estimatedRoutePositionID += findClosestPointID(
            R, static_cast<std::size_t>(s.estimatedRoutePositionID), static_cast<std::size_t>(a), *L);
    ComputeRemainingDistanceAndElevation(R, s.estimatedRoutePositionID, s);
}
