#include "sequence/load_pictures.h"

#include <cstdio>
#include <string>
#include <vector>

#include "assets/pak.h"
#include "assets/picture_names.h"
#include "graphics/frame_geometry.h"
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

void report(const Failure& f, const std::string& programName) {
    std::string names;
    if (f.pictures.size() == kPictureCount) {
        names = "every picture";
    } else {
        for (Picture p : f.pictures) {
            if (!names.empty()) names += ", ";
            names += pictureName(p).fileName;
        }
    }
    std::fprintf(stderr, "%s: %s: %s: %s\n", programName.c_str(), kPakArchiveName, names.c_str(),
                 f.reason.c_str());
}

}  // namespace

void loadPictures(DemoState& s, const PakArchive& pak, const std::string& programName) {
    const struct {
        Surface* surface;
        Picture picture;
    } loads[] = {
        {&s.j1Image, Picture::J1},
        {&s.j2Image, Picture::J2},
        {&s.j3Image, Picture::J3},
        {&s.cmapSource, Picture::Cmap2},
        {&s.cmapWave, Picture::Cmap2},
        {&s.velkorImage, Picture::Velkor},
        {&s.tolvikImage, Picture::Tolvik},
        {&s.writeImages[0], Picture::Write1},
        {&s.writeImages[1], Picture::Write2},
        {&s.writeImages[2], Picture::Write3},
        {&s.writeImages[3], Picture::Write4},
        {&s.writeImages[4], Picture::Write5},
        {&s.writeImages[5], Picture::Write6},
        {&s.writeImages[6], Picture::Write7},
    };
    std::vector<Failure> failures;
    for (const auto& load : loads) {
        const PictureName& picture = pictureName(load.picture);
        std::string reason;
        decodePakImage(pak, picture.fileName, *load.surface, reason);
        // A picture that must be a whole frame but is not counts as a failed load.
        if (reason.empty() && picture.fullFrame && !holdsFrame(*load.surface)) {
            reason = "the picture is " + std::to_string(load.surface->width) + " x " +
                     std::to_string(load.surface->height) + "; it must be " +
                     std::to_string(kFrameWidth) + " x " + std::to_string(kFrameHeight);
            releaseSurface(*load.surface);
        }
        if (!reason.empty()) note(failures, reason, load.picture);
    }
    for (const Failure& f : failures) report(f, programName);
}
