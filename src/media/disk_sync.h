// disk_sync.h - making sure a written file is on the disk itself, not only
// in the system's cache, before it is renamed into place.
#pragma once

#include <cstdio>

// Flushes `file`'s buffer and the system's cache of it to the disk; false on
// failure (errno says why).
bool syncToDisk(std::FILE* file);
