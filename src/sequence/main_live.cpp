// vornitch: the presentation in a window, with sound. Arguments are ignored.
#include "platform/session.h"
#include "platform/start_console.h"
#include "sequence/demo.h"

int main() {
    useStartingConsole();
    installInterruptHandler();
    return runDemo();
}
