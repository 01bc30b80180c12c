#include "tracks/VL_UserTrackLiveStatsComputer.h"

#include "engine/geo/VL_MesureUtils.h"
#include "engine/jobs/BackgroundJob.h"
#include "platform/core/Log.h"
#include "tracks/Vallora_trackfilteringTools.h"

#include <cmath>
#include <utility>

VL_UserTrackLiveStatsComputer::VL_UserTrackLiveStatsComputer()
    : trackPointHistory_(std::make_shared<VL_LocationList>()), shared_(std::make_shared<Shared>()) {}

float VL_UserTrackLiveStatsComputer::NaNCorrection(float value) {
    return std::isnan(value) ? 0.f : value;
}

VL_UserTrackLiveStatsComputer::Figures
VL_UserTrackLiveStatsComputer::measure(std::shared_ptr<VL_LocationList> points, bool useFilter,
                                       bool filteringEnabled) {
    Figures f;
    VL_UserTrackStatsComputer stats(std::move(points), useFilter, filteringEnabled);
    f.totalDistance = stats.getTotalDistance();
    f.averageSpeed =
        VL_UserTrackStatsComputer::computeAverageSpeed(f.totalDistance, stats.getTotalDuration());
    stats.getTotalElevation(f.totalElevationGain, f.totalElevationLoss, f.upHillTime, f.downHillTime);
    return f;
}

void VL_UserTrackLiveStatsComputer::setPoints(std::shared_ptr<VL_LocationList> points) {
    trackPointHistory_ = points ? std::move(points) : std::make_shared<VL_LocationList>();
    trackpointBuffer_.clear();
    startHistoryJob();
}

void VL_UserTrackLiveStatsComputer::addPoint(std::shared_ptr<VL_Location> point) {
    if (!point) return;
    trackpointBuffer_.push_back(std::move(point));
    buffer_ = measure(std::make_shared<VL_LocationList>(trackpointBuffer_), false, false);
    if (trackpointBuffer_.size() > MAX_BUFFERED_VALUES) {
        // A new list: the old one may be the caller's, or read by a running job.
        auto history = std::make_shared<VL_LocationList>();
        history->reserve(trackPointHistory_->size() + trackpointBuffer_.size());
        history->insert(history->end(), trackPointHistory_->begin(), trackPointHistory_->end());
        history->insert(history->end(), trackpointBuffer_.begin(), trackpointBuffer_.end());
        trackPointHistory_ = std::move(history);
        trackpointBuffer_.clear();
        startHistoryJob();
    }
}

void VL_UserTrackLiveStatsComputer::startHistoryJob() {
    const std::uint64_t seq = ++nextJob_;
    {
        std::lock_guard lock(shared_->mutex);
        ++shared_->pending;
    }
    // The job measures its own copy: the history list may be shared with the recorder.
    auto copy = std::make_shared<VL_LocationList>(*trackPointHistory_);
    const bool filtering = Vallora_trackfilteringTools::filteringEnabled();
    std::shared_ptr<Shared> shared = shared_;
    auto done = [shared] {
        std::lock_guard lock(shared->mutex);
        --shared->pending;
    };
    SimpleBackgroundJob::run(
        [shared, copy, filtering, seq] {
            Figures f = measure(copy, true, filtering);
            std::lock_guard lock(shared->mutex);
            if (seq > shared->published) {
                shared->history = f;
                shared->published = seq;
            }
        },
        done);
}

VL_UserTrackLiveStatsComputer::Figures VL_UserTrackLiveStatsComputer::historyFigures() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->history;
}

int VL_UserTrackLiveStatsComputer::pendingHistoryJobs() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->pending;
}

float VL_UserTrackLiveStatsComputer::getTotalDistance() const {
    return historyFigures().totalDistance + buffer_.totalDistance;
}

float VL_UserTrackLiveStatsComputer::getTotalElevation(bool gainOrLoss) const {
    const Figures h = historyFigures();
    return gainOrLoss ? buffer_.totalElevationGain + h.totalElevationGain
                      : buffer_.totalElevationLoss + h.totalElevationLoss;
}

float VL_UserTrackLiveStatsComputer::getAverageSpeed() const {
    const Figures h = historyFigures();
    const float historyTime = NaNCorrection(h.totalDistance / h.averageSpeed);
    const float bufferTime = NaNCorrection(buffer_.totalDistance / buffer_.averageSpeed);
    return NaNCorrection((h.totalDistance + buffer_.totalDistance) / (historyTime + bufferTime));
}

float VL_UserTrackLiveStatsComputer::getAverageElevationGainSpeed() const {
    const Figures h = historyFigures();
    const plat::TimeSpan up{h.upHillTime.ticks + buffer_.upHillTime.ticks};
    return NaNCorrection((h.totalElevationGain + buffer_.totalElevationGain) /
                         static_cast<float>(up.totalSeconds()));
}

VL_LocationList VL_UserTrackLiveStatsComputer::getLastTrackPoints(std::size_t n) const {
    const std::size_t total = trackPointHistory_->size() + trackpointBuffer_.size();
    const std::size_t skip = total > n ? total - n : 0;
    VL_LocationList out;
    out.reserve(total - skip);
    std::size_t index = 0;
    for (const VL_LocationList* list :
         {static_cast<const VL_LocationList*>(trackPointHistory_.get()), &trackpointBuffer_})
        for (const auto& p : *list)
            if (index++ >= skip) out.push_back(p);
    return out;
}

plat::TimeSpan VL_UserTrackLiveStatsComputer::elapsedTimeSinceStart(const VL_LocationList& points) {
    if (points.empty() || !points.front() || !points.back()) return {};
    return points.back()->dateTime - points.front()->dateTime;
}

float VL_UserTrackLiveStatsComputer::getInstantSpeed(SpeedType type) const {
    const VL_LocationList last = getLastTrackPoints(ValuesNb4Average);
    float sum = 0;
    for (std::size_t i = 1; i < last.size(); ++i) {
        if (!last[i - 1] || !last[i]) continue;
        sum += type == SpeedType::horizontal
                   ? VL_MesureUtils::distanceBetweenLocations(*last[i - 1], *last[i])
                   : last[i]->altitude - last[i - 1]->altitude;
    }
    return NaNCorrection(sum / static_cast<float>(elapsedTimeSinceStart(last).totalSeconds()));
}

std::shared_ptr<VL_Location> VL_UserTrackLiveStatsComputer::getLastLocation() const {
    if (!trackpointBuffer_.empty()) return trackpointBuffer_.back();
    if (!trackPointHistory_->empty()) return trackPointHistory_->back();
    plat::logWarning("No Location available");
    return nullptr;
}

float VL_UserTrackLiveStatsComputer::getLastAltitude() const {
    const auto last = getLastLocation();
    return last ? last->altitude : 0.f;
}
