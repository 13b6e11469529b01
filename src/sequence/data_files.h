// data_files.h - the three files the presentation reads from its data folder
// (programs/shell/data_folder.h says where that folder is found), and the
// one reading of the archive's pair from it.
//
// Usage:
//     const PakArchive pak = readPakArchive(run.dataFolder);
//     decodePakImage(pak, "j1.tga", image, reason);  // assets/pak.h
#pragma once

#include <string>

#include "assets/pak.h"

inline constexpr const char* kSongFileName = "rirare.xm";
inline constexpr const char* kDataFileNames[3] = {kSongFileName, kPakIndexName, kPakArchiveName};

// Reads index.dat and gfx.pak in `folder`, each once: the archive whole (a
// regular file, up to its length, never a FIFO or a device), then as much of
// the index as an index of that archive can need (pakIndexBytesToRead). A
// pair that cannot be read gives an archive whose `unreadable` says why.
PakArchive readPakArchive(const std::string& folder);
