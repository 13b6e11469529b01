#include <unistd.h>

#include "media/disk_sync.h"

bool syncToDisk(std::FILE* file) {
    return std::fflush(file) == 0 && fsync(fileno(file)) == 0;
}
