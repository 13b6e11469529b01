#include "music/music.h"

namespace {

// The song into the module record; the line of a failure, else null.
const char* loadSong(Music& music, const MusicStart& start) {
    if (start.songBytes != nullptr) {
        MemoryStream stream(*start.songBytes);
        return loadModule(music.module, stream) == 0 ? nullptr : "could not load\r\n";
    }
    ModuleFile file;
    if (file.open(start.songPath.c_str()) != 0) return "could not open\r\n";
    return loadModule(music.module, file) == 0 ? nullptr : "could not load\r\n";
}

}  // namespace

void startMusic(Music& music, const MusicStart& start, SetupPageChoice& pageChoice) {
    music = Music{};
    if (initSound(start.sound, &pageChoice) != 0) {
        printConsole("could not init\r\n");
        return;
    }
    music.soundStarted = true;
    if (const char* failure = loadSong(music, start)) {
        printConsole(failure);
        return;
    }
    if (uploadSamples(music.module) != 0) {
        printConsole("could not upload\r\n");
        return;
    }
    if (playModule(music.module) != 0) {
        printConsole("could not play\r\n");
        return;
    }
    music.playing = true;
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
