// vornitch: the presentation in a window, with sound. Arguments are ignored.
// The main thread keeps the window; the presentation runs beside it.
#include "platform/host.h"
#include "platform/session.h"
#include "sequence/demo.h"

int main() {
    installInterruptHandler();
    return runOnHostThread(runDemo);
}
