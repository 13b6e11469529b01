// console.h - the system's own lines on standard output.
#pragma once

// Writes `text` to standard output as it stands (no conversions).
void consolePrint(const char* text);

// Flushes standard output; called before the program ends.
void consoleFlush();
