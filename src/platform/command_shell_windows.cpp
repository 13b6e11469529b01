#include "platform/command_shell.h"

// A command printed on Windows is pasted into a Command Prompt.
CommandShell platformCommandShell() {
    return CommandShell::Cmd;
}
