// synth.h - the song's instruments, synthesized.
//
// Every sample is meant to be played with relative note +24, so that note
// C-4 plays it at 33452 points a second (8363 x 4): a one-shot sound is
// synthesized at that rate, and a 128-point single cycle sounds as C.
#pragma once

#include <cstdint>
#include <vector>

constexpr double kSampleRateAtC4 = 33452.0;
constexpr int kCycleLength = 128;

std::vector<std::int16_t> synthKick();
std::vector<std::int16_t> synthSnare();
std::vector<std::int16_t> synthHat();
// Single cycles for looped instruments.
std::vector<std::int16_t> cycleBass();  // a rounded sawtooth
std::vector<std::int16_t> cycleLead();  // a soft pulse with a touch of sawtooth
std::vector<std::int16_t> cyclePad();   // sine with quiet upper partials
std::vector<std::int16_t> cycleBell();  // two inharmonic-sounding partials for the arpeggios
