// capture_command.h - the vornitch-capture command that captures the run a
// window or a page just showed, frame for frame.
//
// Usage (after the run, by the live program and the page alike):
//     const DemoOutcome outcome = runDemo(run);
//     const std::string command = captureCommandLine(run, outcome);
//     if (!command.empty()) std::printf("%s\n", command.c_str());
#pragma once

#include <string>

#include "sequence/demo.h"

// "vornitch-capture --seed S --intro-frames N --main-frames M ...": the seed
// the run used, the intro's length and the frame at whose top the main
// scene ended (a key, or the song's end one frame after the frame that
// heard it), since the live audio clock may end either a frame or more
// apart from the capture's virtual one; then --calm and --sound with the
// settings that differ from the defaults (those the setup page started
// with, when it was shown), when they were in effect. A run cut short in
// the main scene gives the command whose frames begin as it did; one cut
// short before the main scene gives its intro's length only, and one that
// showed no frame at all gives "".
std::string captureCommandLine(const DemoRun& run, const DemoOutcome& outcome);
