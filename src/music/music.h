// music.h - the song of one run: started on the sound kit from the run's
// song (a file or its bytes), where it is heard, whether it can still end a
// phase of the presentation, and stopped.
//
// Usage:
//     Music music;
//     SetupPageChoice page;
//     startMusic(music, start, page);              // setup page, load, play
//     std::uint16_t word = followSong(music);      // order << 8 | row, progress noted
//     if (!songCanEndPhases(music)) ...;           // as without music
//     stopMusic(music);
//
// A failed start prints one line ("could not init", "could not open",
// "could not load", "could not upload" or "could not play", each ending in
// "\r\n") and leaves the position at 0; stopMusic releases exactly what the
// start acquired.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "soundkit/kit.h"

struct MusicStart {
    SoundStart sound;
    std::string songPath;                                  // read when there are no bytes
    const std::vector<std::uint8_t>* songBytes = nullptr;  // the song itself, when given
};

// The song's state for one run, and its progress as the presentation reads
// it: the furthest order seen, whether it has since gone back to an earlier
// one, and whether it has come past its end.
struct Music {
    KitModule module;
    bool soundStarted = false;
    bool playing = false;
    std::int32_t furthestOrder = 0;
    bool turnedBack = false;
    bool pastEnd = false;
};

void startMusic(Music& music, const MusicStart& start, SetupPageChoice& pageChoice);

// The line on standard error that startMusic would write for a song that
// does not open or load, "" for one that loads; the kit is not started and
// nothing is printed.
std::string songLoadProblem(const MusicStart& start);

// The position as heard now, (order << 8) | row (0 when nothing plays),
// with the song's progress noted from it.
std::uint16_t followSong(Music& music);

// The position as heard now, nothing noted (for a record of each frame).
std::uint16_t heardSongPosition();

// Whether the song can still end a phase: it plays, has never gone back to
// an earlier order, and has not come past its end (a song that played its
// last order, so that the player looped or stopped, never reaches an order
// beyond those it played). When it cannot, the presentation goes on as
// without music. As of the last followSong.
bool songCanEndPhases(const Music& music);

void stopMusic(Music& music);
