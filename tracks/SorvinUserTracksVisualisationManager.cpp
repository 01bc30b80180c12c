/*
 * Keeps loadedTracks and the lines on the map in step. addTrack makes a line and an entry
 * together, and each removal ends in forget, which undoes both; the track's kaltoLine is the link
 * between them.
 */
#include "tracks/SorvinUserTracksVisualisationManager.h"

#include "layers/features/KaltoLine.h"
#include "layers/features/KaltoMapFeaturesService.h"
#include "tracks/VL_ColorArray.h"
#include "tracks/VL_UserTrack.h"
#include "tracks/Vallora_trackfilteringTools.h"

void SorvinUserTracksVisualisationManager::addTrack(std::shared_ptr<VL_UserTrack> track, bool nofilter) {
    if (!track) return;
    removeTrack(track->GUID);
    // The GUID search misses a track whose GUID changed after it was drawn, so the pointer is
    // compared too; otherwise its old line would lose its only link when kaltoLine is overwritten
    // below.
    for (std::size_t i = 0; i < loadedTracks.size(); ++i)
        if (loadedTracks[i] == track) { // the same record under an earlier GUID
            forget(i);
            break;
        }

    plat::Color color{1, 1, 1, 1};
    // Without a palette the line stays white.
    if (VL_ColorArray* palette = VL_ColorArray::Instance()) color = palette->getRandomColor();
    KaltoMapFeaturesService* features = KaltoMapFeaturesService::Instance();
    KaltoLine* line =
        features ? features->addLine(color.r, color.g, color.b, color.a, kLineWidth, true) : nullptr;
    track->kaltoLine = line;
    if (line) {
        line->setWidth(kLineWidth);
        line->setPoints(
            nofilter ? track->TrackPoints
                     : Vallora_trackfilteringTools::getSmoothedTrack(track->TrackPoints, kSmoothWindow));
    }
    // Listed even when no line could be made, so isTrackLoadedOnMap tells of the list, not of a
    // visible line.
    loadedTracks.push_back(std::move(track));
}

void SorvinUserTracksVisualisationManager::removeTrack(const std::string& guid) {
    for (std::size_t i = 0; i < loadedTracks.size(); ++i)
        if (loadedTracks[i]->GUID == guid) {
            forget(i);
            return;
        }
}

void SorvinUserTracksVisualisationManager::clearMap() {
    while (!loadedTracks.empty())
        forget(loadedTracks.size() - 1);
}

bool SorvinUserTracksVisualisationManager::isTrackLoadedOnMap(const std::string& guid) const {
    for (const auto& t : loadedTracks)
        if (t->GUID == guid) return true;
    return false;
}

// The local pointer keeps the track alive past the erase, which may drop its last other owner, so
// its line can still be deleted.
void SorvinUserTracksVisualisationManager::forget(std::size_t index) {
    std::shared_ptr<VL_UserTrack> track = loadedTracks[index];
    loadedTracks.erase(loadedTracks.begin() + static_cast<std::ptrdiff_t>(index));
    if (KaltoLine* line = track->kaltoLine.get()) line->Delete();
    track->kaltoLine = nullptr;
}
