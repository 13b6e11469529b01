// notice.h - the picture of the notice the live program shows before its
// first start (sequence/calm_notice.h), set in a TrueType font and written
// as the C++ source file that defines it.
#pragma once

#include <string>

// The source file's text; false with `error` set if the font cannot be
// read or a line does not fit.
bool makeNoticeSource(const std::string& fontPath, std::string& source, std::string& error);
