#include "platform/command_shell.h"

CommandShell platformCommandShell() {
    return CommandShell::Posix;
}
