// vornitch in a web page: the presentation with the page's display, keyboard
// and sound. The page calls main once the visitor has started it.
//
// The page's main thread is the host and the presentation's thread at once:
// each wait returns to the browser through Asyncify and resumes where it
// was. runDemo is called directly, not through runOnHostThread, because
// only direct calls lead to a wait that can be resumed (the build leaves
// indirect calls uninstrumented, which keeps the mixer and the drawing
// code at full speed).
#include "platform/web_host.h"
#include "sequence/demo.h"

int main() {
    const int status = runDemo();
    vornitch_web_ended();
    return status;
}
