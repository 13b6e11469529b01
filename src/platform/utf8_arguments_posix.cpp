// On POSIX systems the arguments are the bytes the caller gave, UTF-8 on
// every system we run on.
#include "platform/utf8_arguments.h"

void useUtf8Arguments(int& /*argc*/, char**& /*argv*/) {}
