#include "measure/scene_paths.h"

#include <cmath>

namespace {

constexpr double kPi = 3.141592654;
constexpr int kTextXOffset[7] = {0, 250, 600, 950, 1300, 1700, 2050};
constexpr float kTextYOffset[7] = {0.0f, 50.0f, -20.0f, 15.0f, 0.0f, -6.0f, 10.0f};

int towardZero(double v) {
    return static_cast<int>(v);
}

}  // namespace

ScenePlaces nextScenePlaces(ScenePath& p) {
    p.sinSway = static_cast<float>(static_cast<double>(p.sinSway) +
                                   3.0 * std::sin(static_cast<double>(p.sinPhase) * kPi / 180.0));
    p.cosSway = static_cast<float>(static_cast<double>(p.cosSway) +
                                   3.0 * std::cos(static_cast<double>(p.cosPhase) * kPi / 180.0));
    p.sinPhase += 3.0f;
    p.cosPhase += 6.0f;
    ScenePlaces s;
    s.velkorX = towardZero(static_cast<double>(p.cosSway) + 160.0);
    s.velkorY = towardZero(static_cast<double>(p.sinSway) + 30.0);
    s.jX = towardZero(p.sinSway);
    s.jY = towardZero(p.cosSway);
    const int c = p.imageCounter;
    s.jImage = c < 100 ? 1 : c < 300 ? 2 : c < 500 ? 3 : c < 700 ? 2 : 1;
    for (int i = 0; i < 7; ++i) {
        s.textX[static_cast<std::size_t>(i)] = p.scrollX + kTextXOffset[i];
        s.textY[static_cast<std::size_t>(i)] =
            towardZero(static_cast<double>(p.sinSway) + static_cast<double>(kTextYOffset[i]));
    }
    p.imageCounter += 13;
    p.scrollX -= 4;
    if (p.imageCounter > 800) p.imageCounter = 0;
    if (p.scrollX < -2300) p.scrollX = 320;
    return s;
}
