// command_shell.h - the shell a printed command is pasted into: a POSIX sh on
// Linux and macOS, cmd.exe on Windows. Each quotes words its own way.
#pragma once

enum class CommandShell { Posix, Cmd };

// The shell of the system the program runs on.
CommandShell platformCommandShell();
