// Small helpers shared by the calls on scene contents (elements, models, cameras, lights,
// materials, the scene's own lists and controls). Not for plug-ins.
#ifndef ZR_HOST_SIM_CONTENT_CALLS_H
#define ZR_HOST_SIM_CONTENT_CALLS_H

#include "sim_call.h"

namespace zrsim {

constexpr int32_t kAnyChapter = 0;

// The scene, then the element of that chapter (kAnyChapter: of any kind).
inline HostStatus resolveIn(SceneHandle* sceneHandle, const ElementHandle* handle, int32_t chapter,
                            Scene** scene, Element** element)
{
    HostStatus st = resolveScene(sceneHandle, scene);
    if (st != 0) return st;
    return chapter == kAnyChapter ? resolveElement(**scene, handle, element)
                                  : resolveKind(**scene, handle, chapter, element);
}

// A null output address is a bad size: there is nowhere to write. See README: elements.
template <class... P>
inline bool missing(P*... outputs)
{
    return ((outputs == nullptr) || ...);
}

// The three channels of one animatable vector (x, y, z or r, g, b).
struct Triple {
    int32_t x, y, z;
};

inline void readTriple(const Scene& scene, const Element& e, Triple c, float* x, float* y, float* z)
{
    *x = channelValue(scene, e, c.x);
    *y = channelValue(scene, e, c.y);
    *z = channelValue(scene, e, c.z);
}

inline void writeTriple(Element& e, Triple c, float x, float y, float z)
{
    setStatic(e, c.x, x);
    setStatic(e, c.y, y);
    setStatic(e, c.z, z);
}

}  // namespace zrsim

#endif  // ZR_HOST_SIM_CONTENT_CALLS_H
