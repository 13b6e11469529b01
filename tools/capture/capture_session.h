// capture_session.h - what every capture shares: the headless platform and
// the sound kit wired to one virtual clock, and the per-frame log line.
//
// Usage:
//     prepareCapture(seed, keyAt, audioSink, frameSink);
//     runDemo();                      // frames and sound arrive at the sinks
//     ... captureLogLine(frame) for each frame, after kCaptureLogHeader ...
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/headless.h"
#include "soundkit/capture.h"

// The log's first line, its column names.
extern const char* const kCaptureLogHeader;

// One line of the log for a presented frame, with its newline: the frame's
// index, its virtual time in ms, the phase, the position word (4 hex digits)
// and the CRC-32 of display memory (8 hex digits), separated by tabs.
std::string captureLogLine(const HeadlessFrame& frame);

// Resets the headless platform; sends the sound to `audio` as the virtual
// clock moves and every presented frame to `frames`; seeds the random
// numbers with `seed` (else the time); presses a key at the top of
// main-scene frame `keyAt` when one is given, else, when no song plays or
// the song loops without ending the main scene, a minute into it (and says
// so on standard error).
void prepareCapture(std::optional<std::uint32_t> seed, std::optional<std::uint64_t> keyAt,
                    CaptureAudioSink audio, HeadlessFrameSink frames);
