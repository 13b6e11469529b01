#include "music/music.h"

#include <cstdio>

#include "platform/console.h"
#include "soundkit/kit_error.h"

namespace {

// The song into the module record: 0, or the kit's code of the failure.
int loadSong(Music& music, const MusicStart& start, bool& opened) {
    opened = true;
    if (start.songBytes != nullptr) {
        MemoryStream stream(*start.songBytes);
        return loadModule(music.module, stream);
    }
    ModuleFile file;
    if (const int result = file.open(start.songPath.c_str()); result != 0) {
        opened = false;
        return result;
    }
    return loadModule(music.module, file);
}

// Our line of a failed step: the program, the song and what went wrong.
std::string failureLine(const MusicStart& start, const char* doing, int code) {
    const std::string song = start.songBytes != nullptr ? "the song" : start.songPath;
    return programLine(start.sound.programName, song + ": " + doing + kitErrorText(code));
}

// The system's own line of a failed step, then ours.
void reportFailure(const MusicStart& start, const char* systemLine, const char* doing, int code) {
    printConsole(systemLine);
    printKitLine(failureLine(start, doing, code));
}

}  // namespace

void startMusic(Music& music, const MusicStart& start, SetupPageChoice& pageChoice) {
    music = Music{};
    if (const int result = initSound(start.sound, &pageChoice); result != 0) {
        reportFailure(start, "could not init\r\n", "not played: ", result);
        return;
    }
    music.soundStarted = true;
    bool opened = true;
    if (const int result = loadSong(music, start, opened); result != 0) {
        reportFailure(start, opened ? "could not load\r\n" : "could not open\r\n", "", result);
        return;
    }
    if (const int result = uploadSamples(music.module); result != 0) {
        reportFailure(start, "could not upload\r\n", "not played: ", result);
        return;
    }
    if (const int result = playModule(music.module); result != 0) {
        reportFailure(start, "could not play\r\n", "not played: ", result);
        return;
    }
    music.playing = true;
}

std::string songLoadProblem(const MusicStart& start) {
    Music music;
    bool opened = true;
    const int result = loadSong(music, start, opened);
    freeModule(music.module);
    return result != 0 ? failureLine(start, "", result) : "";
}

std::uint16_t followSong(Music& music) {
    const std::uint16_t position = kitPositionWord();
    const std::int32_t order = position >> 8;
    if (order < music.furthestOrder) music.turnedBack = true;
    if (order > music.furthestOrder) music.furthestOrder = order;
    if (kitSongPastEnd()) music.pastEnd = true;
    return position;
}

std::uint16_t heardSongPosition() {
    return kitPositionWord();
}

bool songCanEndPhases(const Music& music) {
    return music.playing && !music.turnedBack && !music.pastEnd;
}

void stopMusic(Music& music) {
    if (music.playing) stopModule();
    freeModule(music.module);
    if (music.soundStarted) closeSound();
    music = Music{};
}
