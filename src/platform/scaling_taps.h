// scaling_taps.h - which source pixels each output pixel of a picture scaled
// with a DisplayScaling samples (graphics/picture_scale.h scales by them):
// the same for a captured frame and for the window scaled on the CPU.
#pragma once

#include <vector>

#include "graphics/picture_scale.h"
#include "platform/display_scaling.h"

// The taps of every output position along one axis of `sourceSize` source
// pixels scaled to `outputSize`. Sharp takes the whole multiple the window
// would use for this size (picture_fit.h). Empty for a size of 0 or less.
std::vector<ScaleTap> scaleTaps(int sourceSize, int outputSize, DisplayScaling scaling);
