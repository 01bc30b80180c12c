#pragma once
// Figures of a track being recorded, kept up to date point by point: the newest points (the buffer)
// are measured on the calling thread at every point; older ones (the history) are measured with
// smoothing by a background job each time the buffer moves into the history. The calculator is
// main-thread only; its jobs work on their own copy of the history and publish their figures all
// at once, and an older job never overwrites the figures of a newer one.
#include "engine/geo/VL_Location.h"
#include "platform/text/DateTime.h"
#include "tracks/VL_UserTrackStatsComputer.h"

#include <cstdint>
#include <memory>
#include <mutex>

class VL_UserTrackLiveStatsComputer {
public:
    static constexpr std::size_t MAX_BUFFERED_VALUES = 40;
    static constexpr std::size_t ValuesNb4Average = 10;

    // Figures of one measured list.
    struct Figures {
        float totalDistance = 0;
        float averageSpeed = 0;
        float totalElevationGain = 0;
        float totalElevationLoss = 0;
        plat::TimeSpan upHillTime;
        plat::TimeSpan downHillTime;
    };

    VL_UserTrackLiveStatsComputer();

    // The history becomes the list (kept, never changed here), the buffer empty; the history job starts.
    void setPoints(std::shared_ptr<VL_LocationList> points);
    // Appends to the buffer and measures it; past MAX_BUFFERED_VALUES points the buffer moves into
    // the history and the history job starts. A null point is ignored.
    void addPoint(std::shared_ptr<VL_Location> point);

    float getTotalDistance() const;
    // true: gain, false: loss (0 or negative).
    float getTotalElevation(bool gainOrLoss) const;
    float getAverageSpeed() const;
    float getAverageElevationGainSpeed() const;
    float getInstantSpeed(SpeedType type) const;
    // The last n points of the recording (history then buffer), in recording order.
    VL_LocationList getLastTrackPoints(std::size_t n) const;
    static plat::TimeSpan elapsedTimeSinceStart(const VL_LocationList& points);
    // Null (and the warning "No Location available") on an empty recording.
    std::shared_ptr<VL_Location> getLastLocation() const;
    float getLastAltitude() const;

    static float NaNCorrection(float value);

    // Read access for displays and tests.
    const std::shared_ptr<VL_LocationList>& trackPointHistory() const { return trackPointHistory_; }
    const VL_LocationList& trackpointBuffer() const { return trackpointBuffer_; }
    Figures historyFigures() const;
    const Figures& bufferFigures() const { return buffer_; }
    // History jobs started and not yet published (tests wait on it).
    int pendingHistoryJobs() const;

    // Measures a list the way the history job does (used by the job; public for benchmarks).
    static Figures measure(std::shared_ptr<VL_LocationList> points, bool useFilter, bool filteringEnabled);

private:
    struct Shared {
        mutable std::mutex mutex;
        Figures history;
        std::uint64_t published = 0; // sequence number of the figures held
        int pending = 0;
    };

    void startHistoryJob();

    std::shared_ptr<VL_LocationList> trackPointHistory_;
    VL_LocationList trackpointBuffer_;
    Figures buffer_;
    std::shared_ptr<Shared> shared_;
    std::uint64_t nextJob_ = 0;
};
