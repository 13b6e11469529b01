// The table of the kit's outputs.
#include "soundkit/kit_output.h"

const std::vector<const KitOutput*>& kitOutputs() {
    static const std::vector<const KitOutput*> outputs = {&kQuietOutput, &kSdlOutput,
                                                          &kCaptureOutput};
    return outputs;
}
