// Scenes and instances for the shape mixer's operations, called in process: a reference mesh with
// shapes and weight keys, a context with its dialog open as during setup, and an instance on it.
#ifndef ZR_TESTS_SHAPE_MIXER_MIXER_TEST_SUPPORT_H
#define ZR_TESTS_SHAPE_MIXER_MIXER_TEST_SUPPORT_H

#include "host_fixture.h"
#include "sim.h"
#include "sweep.h"

#include "shape_mixer/blend_instance.h"

#include <string>
#include <utility>
#include <vector>

namespace mixertest {

using Keys = std::vector<std::pair<float, float>>;   // (time, value) in key order

// A polygon mesh of four vertices and the given polygons (default: one quadrilateral).
zrsim::Element& addMesh(const std::string& name, std::vector<std::vector<int32_t>> polygons = {{0, 1, 2, 3}},
                        int32_t vertices = 4);

// Gives the model shapes as a scene file would: shape k's weight curve holds keys[k].
void giveShapes(zrsim::Element& model, const std::vector<Keys>& keys);

Keys weightKeys(const zrsim::Element& model, int32_t shape);

zrsim::EffectDefinition mixerEffect();

// A context (result 0: the reference) and a new instance on it, with its reference, model kind
// and, when shapeRecords > 0, that many shape records; null when the instance could not be made.
struct Mixer {
    zrsim::Context* context = nullptr;
    CustomContext handle = nullptr;
    BlendInstance* instance = nullptr;
};
Mixer openMixer(zrsim::Element& reference, int32_t shapeRecords);

// openMixer, initBlendInstance and prepareShapeAnimation over the reference's present shapes.
Mixer preparedMixer(zrsim::Element& reference);

// Releases the instance and detaches it, as cleanup would; returns status for sweeps.
HostStatus closeMixer(Mixer& mixer, HostStatus status = 0);

// The sweep check of the library's failure convention: every failing run returns 124, except
// where a rule of expectInjected names the call.
zrtest::SweepExpect expectMixer(std::vector<zrtest::SweepRule> rules = {});

}  // namespace mixertest

#endif  // ZR_TESTS_SHAPE_MIXER_MIXER_TEST_SUPPORT_H
