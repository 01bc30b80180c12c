#pragma once
// The phone's video players, one per slot, managed by one component. There is no video decoding
// here (and the videos are not shipped): a slot that plays reports "ready" and "started" on the
// frame after play() or a change of content, and its position then advances with real frame time,
// in milliseconds. Subclasses react to the three events by overriding the handlers; they run after
// the manager's own bookkeeping. Main thread only.
#include "platform/core/Component.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

struct VideoSlot {
    bool autoPlay = false;
    std::string content; // the video's file name
    bool playing = false;
    bool ready = false;
    std::int64_t positionMs = 0;
    int pendingStartFrames = -1; // frames until ready and started; -1: nothing pending
};

class VideoPlayerManager : public Component {
public:
    std::vector<VideoSlot> videoSlots; // set by the scene before the component wakes up

    // Plays the auto-play slots; run once at creation.
    void setUpVideoPlayers();
    void play(int slot);
    void stop(int slot);
    // The slot plays `fileName` from its start (when it was playing, it goes on playing it).
    void changeContent(int slot, const std::string& fileName);
    // The slot's playback position (0 for an unknown slot).
    std::int64_t getPosition(int slot) const;
    int slotCount() const { return static_cast<int>(videoSlots.size()); }

protected:
    void awake() override { setUpVideoPlayers(); }
    void update() override;

    virtual void onPlaybackReady(int slot) { (void)slot; }
    virtual void onPlaybackStarted(int slot) { (void)slot; }
    virtual void onPlaybackStopped(int slot) { (void)slot; }

private:
    VideoSlot* slotAt(int slot);
};

} // namespace plat
