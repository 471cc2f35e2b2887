/*
 * Builds the scenes and mixer instances that the tests work on, and the check that judges a run
 * with a failed call. A test makes a mesh, gives it shapes with weight keys, opens a mixer over
 * it, bare or fully prepared, and closes it to release the instance. The helpers work on the
 * current scene, so it must stay the same from the mesh to the close.
 */
#include "mixer_test_support.h"

#include "saa.h"

namespace mixertest {

zrsim::Element& addMesh(const std::string& name, std::vector<std::vector<int32_t>> polygons, int32_t vertices)
{
    zrsim::Element& m = zrsim::addModel(zrsim::currentScene(), name, kModelPolygonMesh);
    std::vector<std::array<double, 3>> points;
    // Points fill a grid two wide: vertex 3 is at (1, 1, 0) and vertex 4 at (0, 2, 0).
    for (int32_t i = 0; i < vertices; ++i) points.push_back({double(i % 2), double(i / 2), 0.0});
    zrsim::setVertices(m, points);
    for (auto& p : polygons) m.polygons.push_back(zrsim::Polygon{p});
    return m;
}

void giveShapes(zrsim::Element& model, const std::vector<Keys>& keys)
{
    zrsim::Scene& scene = zrsim::currentScene();
    for (size_t k = 0; k < keys.size(); ++k) {
        // The channel comes from the shape count before the push, so curve and shape share an
        // index. An empty key list still gives a curve.
        zrsim::Element& curve = zrsim::curveOf(scene, model, zrsim::kChannelShapeWeightBase + int32_t(model.shapes.size()));
        for (const auto& key : keys[k]) zrsim::addKey(scene, curve, key.first, key.second);
        model.shapes.push_back(zrsim::Shape{model.vertices, curve.id});
    }
}

Keys weightKeys(const zrsim::Element& model, int32_t shape)
{
    Keys out;
    zrsim::Element* curve = zrsim::findElement(zrsim::currentScene(), zrsim::kChapterCurve, model.shapes[shape].weightCurve);
    // A missing curve looks the same as one without keys; the shape index itself must be in range.
    if (!curve) return out;
    for (const zrsim::Key& k : zrsim::keysInOrder(*curve)) out.push_back({k.time, k.value});
    return out;
}

zrsim::EffectDefinition mixerEffect()
{
    zrsim::EffectDefinition d;
    d.effect = "Bdk";
    d.presentedName = "ZR_BlendDeck.v3";
    d.module = "Motion";
    return d;
}

Mixer openMixer(zrsim::Element& reference, int32_t shapeRecords)
{
    Mixer m;
    zrsim::ApplyOptions options;
    options.results = {{{reference.chapter, reference.id}}};
    m.context = &zrsim::openContext(mixerEffect(), options);
    m.handle = zrsim::handleOfContext(*m.context);
    m.instance = newBlendInstance(m.handle);
    // On failure the context is still set and the instance is null, which is what callers test.
    // With shapeRecords at 0 no records are allocated.
    if (!m.instance) return m;
    m.instance->reference = zrsim::handleOf(zrsim::currentScene(), reference);
    m.instance->modelKind = reference.modelType;
    if (shapeRecords > 0 && allocShapeChannels(m.instance, shapeRecords) != 0) {
        closeMixer(m);
        return m;
    }
    return m;
}

Mixer preparedMixer(zrsim::Element& reference)
{
    Mixer m = openMixer(reference, int32_t(reference.shapes.size()));
    EXPECT_NE(m.instance, nullptr);
    if (!m.instance) return m;
    // Records must exist before this, and the reset comes before the weight curves are prepared.
    EXPECT_EQ(initBlendInstance(m.instance, m.instance->capacity), 0);
    EXPECT_EQ(prepareShapeAnimation(m.instance), 0);
    return m;
}

// Hands the status back, so an operation's result can be returned while closing. A second call
// finds no instance and frees nothing.
HostStatus closeMixer(Mixer& mixer, HostStatus status)
{
    if (mixer.instance) {
        // Detached on the host's side: a host call here would be swept with the operation.
        if (mixer.context) mixer.context->instanceData = nullptr;
        freeBlendInstance(mixer.instance);
        mixer.instance = nullptr;
    }
    return status;
}

zrtest::SweepExpect expectMixer(std::vector<zrtest::SweepRule> rules)
{
    return [rules](const zrtest::SweepRun& run) {
        // The first matching rule decides, so a rule with a detail must stand before a general one
        // for the same call. An ignored rule accepts any status; a call without a rule must give
        // kMixerRefused.
        for (const zrtest::SweepRule& r : rules) {
            if (r.call != run.call) continue;
            if (!r.detail.empty() && run.detail.find(r.detail) == std::string::npos) continue;
            if (!r.ignored) {
                EXPECT_EQ(run.status, r.expected) << run.call << " #" << run.occurrence;
            }
            return;
        }
        EXPECT_EQ(run.status, kMixerRefused) << run.call << " #" << run.occurrence << " k=" << run.k;
    };
}

}  // namespace mixertest
