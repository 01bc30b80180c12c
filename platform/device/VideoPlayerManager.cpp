/*
 * Simulates video playback per slot with a small countdown instead of a decoder. play() and
 * changeContent() only arm pendingStartFrames; update() counts it down, fires the ready and
 * started handlers and advances the position of playing slots.
 */
#include "platform/device/VideoPlayerManager.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <cmath>

namespace plat {

VideoSlot* VideoPlayerManager::slotAt(int slot) {
    if (slot < 0 || slot >= slotCount()) {
        logWarningF("Video: no slot {}", slot);
        return nullptr;
    }
    return &videoSlots[static_cast<std::size_t>(slot)];
}

// Unlike slotAt(), an unknown slot is not logged here.
std::int64_t VideoPlayerManager::getPosition(int slot) const {
    if (slot < 0 || slot >= slotCount()) return 0;
    return videoSlots[static_cast<std::size_t>(slot)].positionMs;
}

void VideoPlayerManager::setUpVideoPlayers() {
    for (int i = 0; i < slotCount(); ++i)
        if (videoSlots[static_cast<std::size_t>(i)].autoPlay) play(i);
}

void VideoPlayerManager::play(int slot) {
    VideoSlot* s = slotAt(slot);
    if (!s || s->playing || s->pendingStartFrames >= 0) return;
    // The next update() takes this from 1 to 0, and the one after that starts the slot.
    s->pendingStartFrames = 1;
}

// Stopping before the start cancels it without an event. The position is kept, so a later play()
// goes on from there.
void VideoPlayerManager::stop(int slot) {
    VideoSlot* s = slotAt(slot);
    if (!s) return;
    const bool was = s->playing;
    s->playing = false;
    s->pendingStartFrames = -1;
    if (was) onPlaybackStopped(slot);
}

void VideoPlayerManager::changeContent(int slot, const std::string& fileName) {
    VideoSlot* s = slotAt(slot);
    if (!s) return;
    logInfoF("Video: slot {} plays {}", slot, fileName);
    // Must be read before the fields are reset below. A start still pending counts as playing, and
    // its countdown begins again.
    const bool resume = s->playing || s->pendingStartFrames >= 0;
    s->content = fileName;
    s->positionMs = 0;
    s->ready = false;
    s->playing = false;
    s->pendingStartFrames = resume ? 1 : -1;
}

void VideoPlayerManager::update() {
    // Unscaled time, rounded to whole milliseconds: a frame of 0.0167 s adds 17.
    const auto stepMs = static_cast<std::int64_t>(std::llround(world().time().unscaledDeltaTime * 1000.0));
    for (int i = 0; i < slotCount(); ++i) {
        VideoSlot& s = videoSlots[static_cast<std::size_t>(i)];
        if (s.playing) s.positionMs += stepMs;
        if (s.pendingStartFrames > 0) {
            --s.pendingStartFrames;
            continue;
        }
        if (s.pendingStartFrames == 0) {
            s.pendingStartFrames = -1;
            s.ready = true;
            // s is used again after this handler, so an override must not add or remove slots.
            onPlaybackReady(i);
            s.playing = true;
            onPlaybackStarted(i);
        }
    }
}

} // namespace plat
