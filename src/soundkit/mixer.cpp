/*
 * Turns the song into device-format frames on demand. Each libxmp tick is noted in the timeline,
 * queued in `pending` as 16-bit stereo and run through the effects; mixOutput converts from the
 * front of that queue and renders another tick when it is empty. The queue has no lock, so an
 * output must have ended its pulling before stopMixer runs.
 */
#include "soundkit/mixer.h"

#include <xmp.h>

#include <algorithm>
#include <cstring>

#include "soundkit/kit_error.h"

namespace {

xmp_context contextOf(const Mixer& mixer) {
    return static_cast<xmp_context>(mixer.player);
}

// Renders one tick and queues its frames, noting where it begins.
bool renderTick(Mixer& mixer) {
    xmp_context ctx = contextOf(mixer);
    if (xmp_play_frame(ctx) != 0) {
        // The player has stopped: from here on the song is past its end.
        if (!mixer.playerStopped)
            addTimelineEntry(mixer.timeline,
                             TimelineEntry{mixer.framesRendered, mixer.lastWord, true});
        mixer.playerStopped = true;
        return false;
    }
    xmp_frame_info info;
    xmp_get_frame_info(ctx, &info);
    const auto order = static_cast<unsigned>(std::clamp(info.pos, 0, 255));
    const auto row = static_cast<unsigned>(std::clamp(info.row, 0, 255));
    // A frame is two 16-bit samples, 4 bytes: a buffer of 3528 bytes holds 882 frames.
    const std::size_t frames = static_cast<std::size_t>(info.buffer_size) / 4;
    mixer.lastWord = static_cast<std::uint16_t>(order << 8 | row);
    // Noted before framesRendered grows, so the entry carries the tick's first frame.
    addTimelineEntry(mixer.timeline,
                     TimelineEntry{mixer.framesRendered, mixer.lastWord, info.loop_count > 0});
    const auto* samples = static_cast<const std::int16_t*>(info.buffer);
    const std::size_t at = mixer.pending.size();
    mixer.pending.insert(mixer.pending.end(), samples, samples + frames * 2);
    // Indexed by `at` because the insert may have moved the queue's memory.
    applyAudioEffects(mixer.effects, mixer.pending.data() + at, frames);
    mixer.framesRendered += frames;
    // A tick without frames counts as a stop; otherwise renderThrough could loop forever.
    return frames > 0;
}

std::size_t pendingFrames(const Mixer& mixer) {
    return mixer.pending.size() / 2 - mixer.pendingStart;
}

}  // namespace

int startMixer(Mixer& mixer, void* player, const MixerConfig& config) {
    mixer.player = player;
    mixer.config = config;
    xmp_context ctx = contextOf(mixer);
    // Format 0 is signed 16-bit stereo whatever the device takes; convertForOutput adapts it
    // later.
    if (xmp_start_player(ctx, config.rateHz, 0) != 0) return kKitPlayerDidNotStart;
    xmp_set_player(ctx, XMP_PLAYER_INTERP,
                   config.interpolation <= 0   ? XMP_INTERP_NEAREST
                   : config.interpolation == 1 ? XMP_INTERP_LINEAR
                                               : XMP_INTERP_SPLINE);
    xmp_set_player(ctx, XMP_PLAYER_MIX, std::clamp(config.separation, 0, 100));
    prepareAudioEffects(mixer.effects, config.effects);
    mixer.pending.clear();
    mixer.pendingStart = 0;
    mixer.framesRendered = 0;
    mixer.framesHanded = 0;
    mixer.lastWord = 0;
    mixer.playerStopped = false;
    clearTimeline(mixer.timeline);
    return kKitOk;
}

void renderThrough(Mixer& mixer, std::uint64_t frame) {
    // `frame` is an index, so equality still needs a tick: with 882 frames rendered, the last
    // index is 881.
    while (mixer.framesRendered <= frame)
        if (!renderTick(mixer)) break;
}

void mixOutput(Mixer& mixer, std::uint8_t* out, std::size_t frames) {
    const std::size_t frameBytes = outputFrameBytes(mixer.config.stereo, mixer.config.sixteenBit);
    while (frames > 0) {
        if (pendingFrames(mixer) == 0) {
            mixer.pending.clear();
            mixer.pendingStart = 0;
            if (!renderTick(mixer)) {
                // The player has stopped: silence in the device's format.
                std::memset(out, mixer.config.sixteenBit ? 0 : 128, frames * frameBytes);
                mixer.framesHanded += frames;
                return;
            }
        }
        // A request may span ticks: 1024 frames from 882-frame ticks take 882, then 142, leaving
        // 740 queued.
        const std::size_t n = std::min(frames, pendingFrames(mixer));
        convertForOutput(mixer.pending.data() + mixer.pendingStart * 2, n, mixer.config.stereo,
                         mixer.config.sixteenBit, out);
        mixer.pendingStart += n;
        mixer.framesHanded += n;
        out += n * frameBytes;
        frames -= n;
    }
    // Drop what has been handed out once it is most of the queue.
    if (mixer.pendingStart > 4096 && mixer.pendingStart * 2 > mixer.pending.size() / 2) {
        // Erasing moves what remains, hence the wait: at pendingStart 5000 of 6000 frames, 10000
        // samples go and 1000 frames move.
        mixer.pending.erase(
            mixer.pending.begin(),
            mixer.pending.begin() + static_cast<std::ptrdiff_t>(mixer.pendingStart * 2));
        mixer.pendingStart = 0;
    }
}

void stopMixer(Mixer& mixer) {
    if (mixer.player != nullptr) xmp_end_player(contextOf(mixer));
    // A second stop then skips xmp_end_player; the context itself stays for freeModule to release.
    mixer.player = nullptr;
    mixer.pending.clear();
    mixer.pendingStart = 0;
}
