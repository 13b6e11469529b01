// calm_notice.h - the notice a first start without a terminal shows in the
// window before the presentation: that it flashes, C for the calm variant,
// any other key for the presentation as made; no answer within the wait
// goes on as made. It is not part of the run: no song plays yet, its
// frames and keys are forgotten when the run begins (platform_run.h).
//
// Usage (on the presentation's thread, before runDemo):
//     const std::optional<bool> calm = showCalmNotice(run.display, kCalmNoticeWaitMs);
//
// Its picture is set in a TrueType font at build time (vornitch-assets
// --notice writes the source file that defines kCalmNoticeRows), since the
// program carries no font of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "graphics/surface.h"
#include "platform/display_scaling.h"

// How long the notice waits for an answer.
constexpr std::uint64_t kCalmNoticeWaitMs = 10000;
constexpr int kCalmNoticeKey = 'c';

// The notice's picture, 320 x 200 as shown: each row a string of 320
// coverage levels, ' ' none, '1' to '9' and 'a' to 'f' the 15 levels above
// (a whole glyph stroke is 'f'); `kCalmNoticeInk` a character per row, '0'
// the text's colour and '1' the heading's.
extern const char* const kCalmNoticeRows[200];
extern const char* const kCalmNoticeInk;

// The picture as a frame, the text over black.
std::vector<Pixel565> calmNoticeFrame();

// Opens the window with `display`, shows the notice and waits up to
// `waitMs` for a key: true for C (the calm variant), false for another key
// (as made), none when no key came or a quit was requested. The window is
// left open and black for the run.
std::optional<bool> showCalmNotice(const DisplayOptions& display, std::uint64_t waitMs);
