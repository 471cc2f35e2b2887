// Animatable parameters by index.
#include "curve_library/anim_param.h"

#include "curve_library/curve_common.h"
#include "curve_library/fcurve_snapshot.h"

using namespace curve_common;

namespace {

// Reads and keys parameters through one constant table of host calls, indexed by AnimParam. These
// four signatures are what let unrelated light, material and model calls share it: getting and
// creating a curve have the same shape, so one type serves both. The public functions check the
// index, pick the row and branch on its component count to a scalar or a triple helper. Reading
// prefers curves and falls back to static values; keying clears nearby keys or creates the missing
// curves, then adds the new key.
typedef HostStatus (*ScalarCurveCall)(SceneHandle*, const ElementHandle*, ElementHandle*);
typedef HostStatus (*TripleCurveCall)(SceneHandle*, const ElementHandle*, ElementHandle*, ElementHandle*, ElementHandle*);
typedef HostStatus (*ScalarGetter)(SceneHandle*, const ElementHandle*, float*);
typedef HostStatus (*TripleGetter)(SceneHandle*, const ElementHandle*, float*, float*, float*);

// The model getters take a space; the parameters stand for the global values.
HostStatus modelGlobalScaling(SceneHandle* scene, const ElementHandle* model, float* x, float* y, float* z)
{
    // Fixing the space here drops one argument, which gives the getter the TripleGetter signature
    // the table needs.
    return SAA_modelGetScaling(scene, model, kSpaceGlobal, x, y, z);
}

HostStatus modelGlobalRotation(SceneHandle* scene, const ElementHandle* model, float* x, float* y, float* z)
{
    return SAA_modelGetRotation(scene, model, kSpaceGlobal, x, y, z);
}

HostStatus modelGlobalTranslation(SceneHandle* scene, const ElementHandle* model, float* x, float* y, float* z)
{
    return SAA_modelGetTranslation(scene, model, kSpaceGlobal, x, y, z);
}

// A scalar row fills the three scalar calls, a triple row the three triple calls.
struct ParamRow {
    // 1 or 3, and it tells which half of the row is filled. The other half is null, so this must
    // be tested before any pointer is called.
    int32_t components;
    ScalarCurveCall getCurve;
    ScalarCurveCall createCurve;
    ScalarGetter getStatic;
    TripleCurveCall getCurves;
    TripleCurveCall createCurves;     // null: the parameter cannot be keyed here
    TripleGetter getStatics;
};

// Sets the count together with its pointers, so the two cannot disagree within a row.
constexpr ParamRow scalar(ScalarCurveCall get, ScalarCurveCall create, ScalarGetter value)
{
    return ParamRow{1, get, create, value, nullptr, nullptr, nullptr};
}

constexpr ParamRow triple(TripleCurveCall get, TripleCurveCall create, TripleGetter value)
{
    return ParamRow{3, nullptr, nullptr, nullptr, get, create, value};
}

// Rows stand in the order of the AnimParam values, since the index is used directly:
// kParamLightColor is 4 and its row is the fifth. A new parameter needs its enum value and its row
// at the same position. A row left out at the end would be zero-filled, taken for a triple and
// called through null pointers.
constexpr ParamRow kParamTable[kAnimParamCount] = {
    scalar(SAA_lightFcurveGetStart, SAA_lightFcurveCreateStart, SAA_lightGetStart),
    scalar(SAA_lightFcurveGetEnd, SAA_lightFcurveCreateEnd, SAA_lightGetEnd),
    scalar(SAA_spotLightFcurveGetCone, SAA_spotLightFcurveCreateCone, SAA_spotLightGetCone),
    scalar(SAA_spotLightFcurveGetSpread, SAA_spotLightFcurveCreateSpread, SAA_spotLightGetSpread),
    triple(SAA_lightFcurveGetColor, SAA_lightFcurveCreateColor, SAA_lightGetColor),
    scalar(SAA_materialFcurveGetSpecularDecay, SAA_materialFcurveCreateSpecularDecay, SAA_materialGetSpecularDecay),
    triple(SAA_materialFcurveGetAmbient, SAA_materialFcurveCreateAmbient, SAA_materialGetAmbient),
    triple(SAA_materialFcurveGetDiffuse, SAA_materialFcurveCreateDiffuse, SAA_materialGetDiffuse),
    triple(SAA_materialFcurveGetSpecular, SAA_materialFcurveCreateSpecular, SAA_materialGetSpecular),
    scalar(SAA_materialFcurveGetReflection, SAA_materialFcurveCreateReflection, SAA_materialGetReflection),
    scalar(SAA_materialFcurveGetTransparency, SAA_materialFcurveCreateTransparency, SAA_materialGetTransparency),
    scalar(SAA_materialFcurveGetRefractiveIndex, SAA_materialFcurveCreateRefractiveIndex, SAA_materialGetRefractiveIndex),
    scalar(SAA_materialFcurveGetBlurDecay, SAA_materialFcurveCreateBlurDecay, SAA_materialGetBlurDecay),
    scalar(SAA_materialFcurveGetBlurWidth, SAA_materialFcurveCreateBlurWidth, SAA_materialGetBlurWidth),
    triple(SAA_modelFcurveGetScaling, nullptr, modelGlobalScaling),
    triple(SAA_modelFcurveGetRotation, nullptr, modelGlobalRotation),
    triple(SAA_modelFcurveGetTranslation, nullptr, modelGlobalTranslation),
};

// The rows after this one have no creator. The limit works only while the keyable parameters come
// first in the table.
constexpr AnimParam kLastKeyableParam = kParamMaterialBlurWidth;

// Fetches the update list before evaluating the element, and gives up if the fetch fails.
HostStatus evaluateAt(SceneHandle* scene, const ElementHandle* element, float time)
{
    HostStatus st = SAA_updatelistGet(scene);
    if (st != 0) return st;
    return SAA_updatelistEvalElement(scene, element, time);
}

HostStatus getScalar(SceneHandle* scene, const ElementHandle* element, const ParamRow& row, int16_t useCurves,
                     int16_t evaluateFirst, float time, float* value)
{
    if (useCurves) {
        ElementHandle curve = emptyHandle();
        HostStatus st = row.getCurve(scene, element, &curve);
        if (st != 0) return st;
        int16_t valid = 0;
        st = askValid(scene, &curve, &valid);
        if (st != 0) return st;
        // A valid curve answers alone: neither the evaluation nor the static getter runs. An
        // invalid one falls through to them, while a host failure returns above without a
        // fallback.
        if (valid) return SAA_fcurveEval(scene, &curve, time, value);
    }
    if (evaluateFirst) {
        HostStatus st = evaluateAt(scene, element, time);
        if (st != 0) return st;
    }
    // The static getter takes no time, so without evaluateFirst the time has no influence on this
    // value.
    return row.getStatic(scene, element, value);
}

// Decides per component. If only y has a curve, values[1] comes from that curve and values[0] and
// values[2] from the static getter. A failure part way can leave some of values already written.
HostStatus getTriple(SceneHandle* scene, const ElementHandle* element, const ParamRow& row, int16_t useCurves,
                     int16_t evaluateFirst, float time, float* values)
{
    bool fromCurve[3] = {false, false, false};
    if (useCurves) {
        ElementHandle curves[3] = {emptyHandle(), emptyHandle(), emptyHandle()};
        HostStatus st = row.getCurves(scene, element, &curves[0], &curves[1], &curves[2]);
        if (st != 0) return st;
        for (int k = 0; k < 3; ++k) {
            int16_t valid = 0;
            st = askValid(scene, &curves[k], &valid);
            if (st != 0) return st;
            if (!valid) continue;
            st = SAA_fcurveEval(scene, &curves[k], time, &values[k]);
            if (st != 0) return st;
            fromCurve[k] = true;
        }
    }
    // With three curve values there is nothing left to fetch, so the evaluation is skipped even
    // when it was asked for.
    if (fromCurve[0] && fromCurve[1] && fromCurve[2]) return 0;
    if (evaluateFirst) {
        HostStatus st = evaluateAt(scene, element, time);
        if (st != 0) return st;
    }
    // The getter delivers all three components at once; reading them straight into values would
    // overwrite those already taken from curves.
    float statics[3] = {0.0f, 0.0f, 0.0f};
    HostStatus st = row.getStatics(scene, element, &statics[0], &statics[1], &statics[2]);
    if (st != 0) return st;
    for (int k = 0; k < 3; ++k) {
        if (!fromCurve[k]) values[k] = statics[k];
    }
    return 0;
}

HostStatus setScalarKey(SceneHandle* scene, const ElementHandle* element, const ParamRow& row, float time,
                        float value, float tolerance)
{
    ElementHandle curve = emptyHandle();
    HostStatus st = row.getCurve(scene, element, &curve);
    if (st != 0) return st;
    int16_t valid = 0;
    st = askValid(scene, &curve, &valid);
    if (st != 0) return st;
    // Only an existing curve can hold keys to clear. At time 1.0 with tolerance 0.01 a key at
    // 1.005 goes and one at 1.02 stays; with tolerance 0 nothing is removed, not even a key at
    // exactly 1.0. A missing curve is created instead, which fills the handle used below.
    st = valid ? fcurveKeysDeleteNear(scene, &curve, time, tolerance) : row.createCurve(scene, element, &curve);
    if (st != 0) return st;
    return fcurveKeyAdd(scene, &curve, time, value);
}

HostStatus setTripleKey(SceneHandle* scene, const ElementHandle* element, const ParamRow& row, float time,
                        const float* values, float tolerance)
{
    ElementHandle curves[3] = {emptyHandle(), emptyHandle(), emptyHandle()};
    HostStatus st = row.getCurves(scene, element, &curves[0], &curves[1], &curves[2]);
    if (st != 0) return st;
    // Recorded before the creator call, because afterwards the handles no longer tell old curves
    // from new ones.
    int16_t existed[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        st = askValid(scene, &curves[k], &existed[k]);
        if (st != 0) return st;
    }
    // One creator call fills all three handles, the existing curves' included.
    if (!existed[0] || !existed[1] || !existed[2]) {
        st = row.createCurves(scene, element, &curves[0], &curves[1], &curves[2]);
        if (st != 0) return st;
    }
    // Components are keyed one after another with no rollback: if y fails, x keeps its new key and
    // z is untouched.
    for (int k = 0; k < 3; ++k) {
        if (existed[k]) {
            st = fcurveKeysDeleteNear(scene, &curves[k], time, tolerance);
            if (st != 0) return st;
        }
        st = fcurveKeyAdd(scene, &curves[k], time, values[k]);
        if (st != 0) return st;
    }
    return 0;
}

}  // namespace

HostStatus paramGetValue(SceneHandle* scene, const ElementHandle* element, int16_t useCurves, int16_t evaluateFirst,
                         float time, float* values, AnimParam index)
{
    // AnimParam is unsigned, so this one test also catches a negative number converted to it. It
    // must come before the table access.
    if (index >= kAnimParamCount) return kLibraryFailure;
    const ParamRow& row = kParamTable[index];
    if (row.components == 1) return getScalar(scene, element, row, useCurves, evaluateFirst, time, values);
    return getTriple(scene, element, row, useCurves, evaluateFirst, time, values);
}

HostStatus paramSetKey(SceneHandle* scene, const ElementHandle* element, float time, const float* values,
                       float tolerance, AnimParam index)
{
    // Stricter than the limit for reading: it keeps the model rows, whose createCurves is null,
    // away from setTripleKey.
    if (index > kLastKeyableParam) return kLibraryFailure;
    const ParamRow& row = kParamTable[index];
    // A scalar uses only values[0]; a triple reads three floats, so the caller's array must match
    // the parameter.
    if (row.components == 1) return setScalarKey(scene, element, row, time, values[0], tolerance);
    return setTripleKey(scene, element, row, time, values, tolerance);
}
