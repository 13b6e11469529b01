// data_files.h - the three files the presentation reads from its data folder
// (programs/shell/data_folder.h says where that folder is found).
#pragma once

#include "assets/pak.h"

inline constexpr const char* kSongFileName = "rirare.xm";
inline constexpr const char* kDataFileNames[3] = {kSongFileName, kPakIndexName, kPakArchiveName};
