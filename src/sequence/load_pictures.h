// load_pictures.h - the start-up's loads of the fourteen image surfaces.
#pragma once

#include <string>
#include <vector>

#include "assets/pak.h"
#include "sequence/demo_state.h"

// Decodes every image surface from the run's archive in load order. A picture that
// cannot be used (not in the archive, unreadable, or not a whole frame where
// the presentation needs one) stays empty and the presentation goes on. One
// line on standard error for each distinct reason names the pictures it
// concerns ("every picture" when it is all of them), so a missing archive is
// one line and a picture loaded twice is named once; each line begins with
// `programName`.
void loadPictures(DemoState& state, const PakArchive& pak, const std::string& programName);

// The lines loadPictures would write for `pak`, without a state to keep the
// pictures in (what a start shows before the run, where no one would see
// them).
std::vector<std::string> pictureLoadProblems(const PakArchive& pak, const std::string& programName);
