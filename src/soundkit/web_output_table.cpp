// The table of the kit's outputs in a web page.
#include "soundkit/kit_output.h"

const std::vector<const KitOutput*>& kitOutputs() {
    static const std::vector<const KitOutput*> outputs = {&kQuietOutput, &kWebAudioOutput,
                                                          &kCaptureOutput};
    return outputs;
}
