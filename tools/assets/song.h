// song.h - the presentation's music, composed here: about a minute in A
// minor at 125 BPM on eight channels (drums, bass, lead, three pad voices).
//
// Its order table is the presentation's clock: orders 0 and 1 are the intro
// (the intro ends on entering order 2), orders 2 to 6 carry the main scene,
// order 7 row 1 ends it, and order 7 plays on for the closing sequence.
#pragma once

#include "common/xm_writer.h"

XmSong composeSong();
