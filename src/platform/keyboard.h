// keyboard.h - whether a key press is waiting, and which key came first.
#pragma once

// Non-zero while a key press is waiting. It is never consumed: once a key
// has been pressed, every later call reports it. A run starts with none
// (platform_run.h): a key pressed before it does not count.
int keyPressed();

// The first key pressed since the run began, for a question asked in the
// window: 'a' to 'z' for the letter keys (either case, as the keyboard's
// layout names them), '0' to '9' for the digits, kOtherKey for any other
// key (or where the platform does not tell keys apart); 0 while none came.
constexpr int kOtherKey = 1;
int firstKeyPressed();
