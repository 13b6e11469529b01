// played_run.h - the description of the run a window, a page or a capture
// just showed, which repeats it frame for frame (run_description.h), made
// from the run and the outcome runDemo gave back.
#pragma once

#include "programs/shell/run_description.h"
#include "sequence/demo.h"

// The seed the run used, the intro's length and the frame at whose top the
// main scene ended (a key, or the song's end one frame after the frame that
// heard it), since the live audio clock may end either a frame or more
// apart from the capture's virtual one; calm or exact as it played; the
// sound settings that differ from the defaults (those the setup page
// started with, when it was shown), unless no sound played; the data
// folder, where the data came from one. A run cut short in the main scene
// gives the description whose frames begin as it did; one cut short before
// the main scene gives its intro's length only, and one that showed no
// frame at all gives an empty description.
RunDescription playedRun(const DemoRun& run, const DemoOutcome& outcome);

// The KEY=VALUE entries of `settings` that differ from the defaults,
// separated by commas, in the setup page's order.
std::string soundChanges(const SoundSettings& settings);
