#include "sequence/load_pictures.h"

#include <cstdio>
#include <string>
#include <vector>

#include "assets/pak.h"
#include "assets/picture_names.h"
#include "graphics/frame_geometry.h"
#include "platform/console.h"
#include "sequence/draw.h"

namespace {

// One reason and the pictures it kept out, in the order they were loaded.
struct Failure {
    std::string reason;
    std::vector<Picture> pictures;
};

void note(std::vector<Failure>& failures, const std::string& reason, Picture picture) {
    for (Failure& f : failures) {
        if (f.reason != reason) continue;
        for (Picture p : f.pictures)
            if (p == picture) return;
        f.pictures.push_back(picture);
        return;
    }
    failures.push_back({reason, {picture}});
}

std::string lineOf(const Failure& f, const std::string& programName) {
    std::string names;
    if (f.pictures.size() == kPictureCount) {
        names = "every picture";
    } else {
        for (Picture p : f.pictures) {
            if (!names.empty()) names += ", ";
            names += pictureName(p).fileName;
        }
    }
    return programLine(programName, std::string(kPakArchiveName) + ": " + names + ": " + f.reason);
}

std::vector<std::string> loadPictureSlots(DemoState& s, const PakArchive& pak,
                                          const std::string& programName) {
    std::vector<Failure> failures;
    for (ImageSlot slot : kSlotsInLoadOrder) {
        const Picture picture = kImageSlots[slotIndex(slot)].picture;
        const PictureName& name = pictureName(picture);
        Surface& surface = slotImage(s, slot);
        std::string reason;
        decodePakImage(pak, name.fileName, surface, reason);
        // A picture that must be a whole frame but is not counts as a failed load.
        if (reason.empty() && name.fullFrame && !holdsFrame(surface)) {
            reason = "the picture is " + std::to_string(surface.width) + " x " +
                     std::to_string(surface.height) + "; it must be " +
                     std::to_string(kFrameWidth) + " x " + std::to_string(kFrameHeight);
            releaseSurface(surface);
        }
        if (!reason.empty()) note(failures, reason, picture);
    }
    std::vector<std::string> lines;
    for (const Failure& f : failures) lines.push_back(lineOf(f, programName));
    return lines;
}

}  // namespace

void loadPictures(DemoState& s, const PakArchive& pak, const std::string& programName) {
    for (const std::string& line : loadPictureSlots(s, pak, programName))
        writeText(stderr, line + "\n");
}

std::vector<std::string> pictureLoadProblems(const PakArchive& pak,
                                             const std::string& programName) {
    DemoState scratch;
    return loadPictureSlots(scratch, pak, programName);
}
