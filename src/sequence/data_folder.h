// data_folder.h - where the presentation's data files are found.
//
// The folders are tried in this order: the one given on the command line, the
// one in VORNITCH_DATA (a relative path taken from the current folder), the
// current folder when it holds all three files, then the installed data
// folder. A folder that was named (command line, environment) or installed is
// taken when it holds at least one of the files, so that a set with a file
// missing still runs as it always did; the current folder only with all three.
#pragma once

#include <string>
#include <vector>

#include "assets/pak.h"

// The three files the presentation reads from its data folder.
inline constexpr const char* kSongFileName = "rirare.xm";
inline constexpr const char* kDataFileNames[3] = {kSongFileName, kPakIndexName, kPakArchiveName};

struct DataFolderChoice {
    bool found = false;
    std::string folder;              // the folder chosen, when found
    std::vector<std::string> tried;  // every folder looked at, in order
};

// `named` and `environment` may be empty (not given). The file system is
// only read.
DataFolderChoice chooseDataFolder(const std::string& named, const std::string& environment,
                                  const std::string& current, const std::string& installed);

// "no data files (rirare.xm, index.dat, gfx.pak) in A, B or C": the one line
// for a choice that found nothing.
std::string dataFolderNotFoundMessage(const DataFolderChoice& choice);
