#include "measure/box_cuts.h"

#include <vector>

#include "graphics/frame_geometry.h"
#include "sequence/scene_motion.h"

namespace {

constexpr int kNobody = -1;

// Visible: brighter than about 4 % in the channels' sum.
bool visible(Pixel565 p) {
    return (p >> 11) / 31.0 + ((p >> 5) & 63) / 63.0 + (p & 31) / 31.0 > 0.12;
}

struct Owner {
    int picture = kNobody;
    int frame = 0;
};

}  // namespace

BoxCuts countBoxCuts(const ScenePictures& pictures, int frames, int memoryFrames) {
    std::vector<Owner> owners(kFrameWidth * kFrameHeight);
    BoxCuts cuts;
    int frame = -1;
    bool cutThisFrame = false;
    // Draws `s` as picture `id` at (x, y) in frame `frame`.
    auto draw = [&](const Surface* s, int id, int x, int y) {
        if (s == nullptr || s->pixels == nullptr) return;
        for (int row = 0; row < s->height; ++row)
            for (int col = 0; col < s->width; ++col) {
                const int sx = x + col, sy = y + row;
                if (sx < 0 || sy < 0 || sx >= kFrameWidth || sy >= kFrameHeight) continue;
                Owner& o = owners[static_cast<std::size_t>(sy * kFrameWidth + sx)];
                if (visible(s->pixels[row * s->width + col])) {
                    o = {id, frame};
                    continue;
                }
                if (o.picture != kNobody && o.picture != id && frame - o.frame <= memoryFrames) {
                    ++cuts.pixelsCut;
                    cutThisFrame = true;
                }
                o.picture = kNobody;
            }
    };
    draw(pictures.intro, 0, 100, 30);
    SceneMotion motion;
    startSceneMotion(motion);
    for (frame = 0; frame < frames; ++frame) {
        cutThisFrame = false;
        const ScenePlaces p = stepSceneMotion(motion);
        draw(pictures.velkor, 1, p.velkorX, p.velkorY);
        draw(pictures.j[p.jImage], 2, p.jX, p.jY);  // the three take turns in one place
        if (cutThisFrame) {
            ++cuts.framesWithCuts;
            if (cuts.firstFrameWithCut < 0) cuts.firstFrameWithCut = frame;
        }
    }
    return cuts;
}
