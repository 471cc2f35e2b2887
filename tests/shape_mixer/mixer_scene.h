// A reference model with shapes and a context of the shape mixer over it, on the simulated host:
// where the mixer's in-process tests, fuzz targets and benchmarks start, without the host driving
// an entry point.
#ifndef ZR_TESTS_SHAPE_MIXER_MIXER_SCENE_H
#define ZR_TESTS_SHAPE_MIXER_MIXER_SCENE_H

#include "sim.h"

#include "shape_mixer/blend_instance.h"

#include <cstdint>

namespace mixerscene {

inline zrsim::EffectDefinition mixerEffect()
{
    zrsim::EffectDefinition d;
    d.effect = "Bdk";
    d.presentedName = "ZR_BlendDeck.v3";
    d.module = "Motion";
    return d;
}

// n more shapes of the model's own vertices, each with its weight curve of no key.
inline void addShapes(zrsim::Scene& scene, zrsim::Element& model, int32_t n)
{
    for (int32_t k = 0; k < n; ++k) {
        int32_t index = static_cast<int32_t>(model.shapes.size());
        zrsim::Element& curve = zrsim::curveOf(scene, model, zrsim::kChannelShapeWeightBase + index);
        model.shapes.push_back(zrsim::Shape{model.vertices, curve.id});
    }
}

// A polygon mesh of one triangle's three vertices (no polygon) with the given shapes.
inline zrsim::Element& triangleReference(zrsim::Scene& scene, const char* name, int32_t shapes)
{
    zrsim::Element& ref = zrsim::addModel(scene, name, kModelPolygonMesh);
    zrsim::setVertices(ref, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    addShapes(scene, ref, shapes);
    return ref;
}

// The mixer's context with the reference as result 0 and a dialog open, as during setup.
inline zrsim::Context& openMixerContext(zrsim::Element& reference)
{
    zrsim::ApplyOptions options;
    options.results = {{{reference.chapter, reference.id}}};
    return zrsim::openContext(mixerEffect(), options);
}

// A new instance attached to the context, over the reference, with one record per shape of the
// reference, reset and holding the weight curves; null when any step fails (what was made is
// released and detached).
inline BlendInstance* preparedInstance(zrsim::Context& context, zrsim::Element& reference)
{
    BlendInstance* b = newBlendInstance(zrsim::handleOfContext(context));
    if (b == nullptr) return nullptr;
    b->reference = zrsim::handleOf(zrsim::currentScene(), reference);
    b->modelKind = reference.modelType;
    int32_t shapes = static_cast<int32_t>(reference.shapes.size());
    if (allocShapeChannels(b, shapes) != 0 || initBlendInstance(b, shapes) != 0 || prepareShapeAnimation(b) != 0) {
        context.instanceData = nullptr;
        freeBlendInstance(b);
        return nullptr;
    }
    return b;
}

// Detaches the instance and releases it, as cleanup would, without a host call.
inline void releaseInstance(zrsim::Context& context, BlendInstance* instance)
{
    context.instanceData = nullptr;
    freeBlendInstance(instance);
}

}  // namespace mixerscene

#endif  // ZR_TESTS_SHAPE_MIXER_MIXER_SCENE_H
