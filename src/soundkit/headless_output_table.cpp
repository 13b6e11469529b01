// The table of the kit's outputs in the programs that need no sound card:
// the quiet clock and capture (the capture tool, the tests). It links no
// system audio.
#include "soundkit/kit_output.h"

const std::vector<const KitOutput*>& kitOutputs() {
    static const std::vector<const KitOutput*> outputs = {&kQuietOutput, &kCaptureOutput};
    return outputs;
}
