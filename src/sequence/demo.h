// demo.h - the presentation from start to end.
//
// Usage (the entry point of a program, with a platform linked in):
//     installInterruptHandler();
//     return runDemo();
#pragma once

#include <cstdint>
#include <functional>

enum class DemoPhase { StartUp, Intro, Main, Still, Fade, ShutDown };

// Starts the music (with its setup screen), switches the display, loads the
// images from "index.dat" and "gfx.pak", runs the intro, the main scene and
// the closing sequence, then restores text mode, releases everything, stops
// the music and prints the credit lines. Returns the exit status, 0. A quit
// request (window closed, Ctrl+C, no display) skips to the shutdown.
int runDemo();

// The phase the presentation is in (for capture logs).
DemoPhase currentDemoPhase();
const char* demoPhaseName(DemoPhase phase);

// Whether the song has gone back to an earlier order since this run began (a
// loop): such a song never reaches an order beyond those it has played, so
// it cannot end the intro or the main scene.
bool songHasTurnedBack();

// Seeds the random numbers with `seed` instead of the time (capture).
void setDemoSeed(std::uint32_t seed);

// Runs the calm variant (sequence/calm.h) instead of the exact presentation.
void setDemoCalm(bool calm);

// Called at the top of every main-scene frame, before its key test, with
// the frame's number from 0 (capture uses it to script a key press).
void setMainSceneFrameHook(std::function<void(std::uint64_t frame)> hook);
