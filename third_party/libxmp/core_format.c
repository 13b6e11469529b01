/* The format table of libxmp's core player as we build it: XM alone.
 *
 * The sound kit checks a module's XM header before it hands the bytes to
 * libxmp, so no other loader could ever be asked; libxmp's own format.c lists
 * every loader of the full player and does not build without them. */
#include <stddef.h>

#include "format.h"

extern const struct format_loader libxmp_loader_xm;

const struct format_loader* const format_loaders[] = {&libxmp_loader_xm, NULL};

const char* const* format_list(void) {
    static const char* names[2];
    if (names[0] == NULL) names[0] = libxmp_loader_xm.name;
    return names;
}
