// vornitch: the presentation in a window, with sound. Arguments are ignored.
#include "platform/session.h"
#include "sequence/demo.h"

int main() {
    installInterruptHandler();
    return runDemo();
}
