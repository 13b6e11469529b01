// keyboard.h - whether a key press is waiting.
#pragma once

// Non-zero while a key press is waiting. It is never consumed: once a key
// has been pressed, every later call reports it.
int keyPressed();
