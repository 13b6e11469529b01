// vornitch in a web page: the presentation with the page's display, keyboard
// and sound. The page calls main once the visitor has started it.
#include "platform/web_host.h"
#include "sequence/demo.h"

int main() {
    const int status = runDemo();
    vornitch_web_ended();
    return status;
}
