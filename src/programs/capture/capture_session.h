// capture_session.h - what every capture shares: the run a capture makes
// (the headless platform and the sound kit on one virtual clock, the key
// script) and the per-frame log line.
//
// Usage:
//     DemoRun run = captureRun(options, audioSink, frameSink);
//     runDemo(run);                   // frames and sound arrive at the sinks
//     ... captureLogLine(frame) for each frame, after kCaptureLogHeader ...
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "media/frame_scale.h"
#include "programs/shell/capture_log.h"
#include "programs/shell/program_options.h"
#include "sequence/demo.h"
#include "soundkit/capture.h"

// The run of a capture with `options` (its data folder, the current one
// when none is given; its seed, key, phases of set lengths and calm):
// the sound goes to `audio` as the virtual clock moves and every presented
// frame to `frames`; a key comes at the top of main-scene frame --key-at
// when it is given, else, when the song cannot end the main scene (none
// plays, or it went back or came past its end before kSongEndOrder), a minute
// into it (said on standard error). The sound settings are the defaults.
DemoRun captureRun(const ProgramOptions& options, CaptureAudioSink audio,
                   std::function<void(const DemoFrame&)> frames);

// The shape of the video's frames (and of --out's with --scale): the
// window's 4:3 picture at --scale, else as a screenshot, with --scaling.
FrameShape captureVideoShape(const ProgramOptions& options);
