// On POSIX systems a program keeps the terminal it was started from.
#include "platform/start_console.h"

void useStartingConsole() {}
