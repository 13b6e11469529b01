// web_output.h - the kit's sound output in a web page: Web Audio.
//
// The page asks the mixer for blocks in the output format a little ahead of
// playback and schedules each at its exact place on the audio clock; the
// frame being heard comes from the audio output's own timestamp, so the
// position word follows the sound as it leaves the speakers.
#pragma once

#include <cstdint>

#include "soundkit/mixer.h"

// Whether the page can play sound at all (it has Web Audio).
bool webAudioAvailable();

// Opens the page's audio output at the rate and format of `config`, to keep
// `aheadSeconds` mixed ahead in blocks of `blockFrames`. False: the page
// has no output at that rate (it was not started by a click or key, or the
// browser refused the rate).
bool webAudioOpen(const MixerConfig& config, double aheadSeconds, int blockFrames);

// Starts the page pulling blocks from `mixer` (which must outlive the
// playing), and stops it.
void webAudioStart(Mixer& mixer);
void webAudioStop();

// The output frame being heard now, counted from the start; at most the
// frames handed out.
std::uint64_t webAudioHeardFrame();
