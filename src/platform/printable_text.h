// printable_text.h - text from a file or a command line made fit to quote in
// a message on a terminal.
#pragma once

#include <string>

// `text` with every byte a terminal could take for a control as \xNN: the
// C0 controls (ESC, BEL, a line end), DEL, the C1 controls (U+0080 to
// U+009F) and any byte that is not part of well-formed UTF-8. Everything
// else, UTF-8 letters included, is kept as it is.
std::string printableText(const std::string& text);
