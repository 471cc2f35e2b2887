// Seventeen animatable light, material and model parameters behind one index, read at a time
// and keyed at a time through the host's per-parameter calls.
#ifndef ZR_CURVE_LIBRARY_ANIM_PARAM_H
#define ZR_CURVE_LIBRARY_ANIM_PARAM_H

#include <stdint.h>

#include "saa_types.h"

typedef uint32_t AnimParam;

enum : AnimParam {
    kParamLightStart = 0,
    kParamLightEnd = 1,
    kParamSpotLightCone = 2,
    kParamSpotLightSpread = 3,
    kParamLightColor = 4,                 // triple
    kParamMaterialSpecularDecay = 5,
    kParamMaterialAmbient = 6,            // triple
    kParamMaterialDiffuse = 7,            // triple
    kParamMaterialSpecular = 8,           // triple
    kParamMaterialReflection = 9,
    kParamMaterialTransparency = 10,
    kParamMaterialRefractiveIndex = 11,
    kParamMaterialBlurDecay = 12,
    kParamMaterialBlurWidth = 13,
    kParamModelScaling = 14,              // triple, read only
    kParamModelRotation = 15,             // triple, read only
    kParamModelTranslation = 16,          // triple, read only
    kAnimParamCount = 17
};

// One float (scalar) or three (triple) into values: from the parameter's curves when use curves
// is set and they exist, else from its static value, optionally after evaluating the element at
// the time. 95 for an index above 16.
HostStatus paramGetValue(SceneHandle* scene, const ElementHandle* element, int16_t useCurves, int16_t evaluateFirst,
                         float time, float* values, AnimParam index);
// Keys the parameter at the time with one or three values, replacing keys within the tolerance
// and creating missing curves. 95 for an index above 13: the model triples have no creator.
HostStatus paramSetKey(SceneHandle* scene, const ElementHandle* element, float time, const float* values,
                       float tolerance, AnimParam index);

#endif  // ZR_CURVE_LIBRARY_ANIM_PARAM_H
