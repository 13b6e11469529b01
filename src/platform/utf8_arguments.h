// utf8_arguments.h - the program's command line as UTF-8, on every system.
#pragma once

// Called first thing in main: afterwards argv holds the arguments as UTF-8
// (and argc their count). POSIX systems pass them as they are; on Windows the
// C runtime's argv is in the ANSI code page, which cannot hold every name, so
// they are taken again from the wide command line. The new argv lives as long
// as the program.
void useUtf8Arguments(int& argc, char**& argv);
