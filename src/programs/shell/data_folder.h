// data_folder.h - where the presentation's data files are found, the same
// for every program of ours (vornitch, vornitch-capture, vornitch-pak).
//
// The folders are tried in this order: the one given on the command line, the
// one in VORNITCH_DATA (a relative path taken from the current folder), the
// current folder when it holds all the files the program reads, then the
// installed data folder. A folder that was named (command line, environment)
// or installed is taken when it holds at least one of the files, so that a
// set with a file missing still runs as it always did; the current folder
// only with all of them.
//
// Usage (a program's start):
//     const DataFolderChoice data = findDataFolder(options.dataDir);
//     if (!data.found) { say(dataFolderNotFoundMessage(data)); return 1; }
//     if (!data.note.empty()) say(data.note);
//     for (const std::string& name : missingDataFiles(data)) ...
#pragma once

#include <string>
#include <vector>

#include "sequence/data_files.h"

// The files a program looks for: the presentation's three, or the
// archive's two (what vornitch-pak reads).
std::vector<std::string> presentationDataFiles();
std::vector<std::string> archiveDataFiles();

struct DataFolderChoice {
    bool found = false;
    std::string folder;              // the folder chosen, when found
    std::vector<std::string> tried;  // every folder looked at, in order, each once
    std::string installed;           // the installed data folder, when it was looked at
    std::vector<std::string> files;  // the files looked for
    bool currentHoldsSome = false;   // the current folder held some of them, not all
    // One line to say before the run, empty when there is nothing to say:
    // "no data files in A; using B" for a folder asked for (option or
    // environment) that held none of the files, and "using the data in B;
    // the current folder holds index.dat, not all the data files: --data .
    // takes it" when the current folder held some and another was used.
    std::string note;
};

// `named` and `environment` may be empty (not given). The file system is
// only read.
DataFolderChoice chooseDataFolder(const std::string& named, const std::string& environment,
                                  const std::string& current, const std::string& installed,
                                  const std::vector<std::string>& files = presentationDataFiles());

// The choice every program makes: `named` (its --data; may be empty), then
// VORNITCH_DATA, the current folder and the installed data folder.
DataFolderChoice findDataFolder(const std::string& named,
                                const std::vector<std::string>& files = presentationDataFiles());

// The files of the choice that its folder does not hold, in the order
// looked for.
std::vector<std::string> missingDataFiles(const DataFolderChoice& choice);

// "cannot read DIR/rirare.xm: it is a FIFO, not a regular file": the one line
// for the first of the choice's files that is there under its name but is
// no file to read (a FIFO, a device, a socket, a folder), which the programs
// refuse before they start; empty when there is none.
std::string dataFileNotAFileMessage(const DataFolderChoice& choice);

// "no data files (rirare.xm, index.dat, gfx.pak) in A or B, nor in C: keep
// them there, or name their folder with --data", C the installed data folder
// (on Windows the programs' own, which is also the current folder of a
// double-click): the one line for a choice that found nothing, each folder
// named once, and what to do.
std::string dataFolderNotFoundMessage(const DataFolderChoice& choice);
