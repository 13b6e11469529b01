/*
 * The places are taken before the counters advance, so the first call gives frame 0.
 */
#include "measure/scene_paths.h"

ScenePlaces nextScenePlaces(ScenePath& p) {
    const SceneMotion motion{p.sinPhase, p.cosPhase,     p.sinSway,  p.cosSway,
                             p.scrollX,  p.imageCounter, p.wavePhase};
    const ScenePlaces places = swayAndPlace(motion);
    advanceSceneCounters(motion);
    return places;
}
