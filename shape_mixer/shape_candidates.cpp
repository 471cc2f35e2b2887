// Shape candidates: whether a model's topology matches the reference's, and adding a model's
// vertices as a new shape of the reference.
#include "shape_mixer/shape_candidates.h"

#include "curve_library/curve_common.h"
#include "curve_library/array_alloc.h"
#include "curve_library/status_bar.h"

namespace {

// The host refuses a new shape at a time where a weight curve holds a key; each refusal moves the
// next try one second on. Up to here float32 holds every whole second exactly, so a host that
// keeps refusing ends the add instead of trying the same time for ever.
constexpr int32_t kMaxAddShapeAttempts = 65536;
constexpr float kShapeKeyClearance = 0.0001f;

const char* const kTypeMismatch = "does not match with the result model type: not considered";
const char* const kWrongVertices = "has wrong number of vertices: not considered";

// Polygons of a mesh and holes of a face: a count, then the parts, then each part's vertex count.
struct PartCalls {
    HostStatus (*count)(SceneHandle*, const ElementHandle*, int32_t*);
    HostStatus (*list)(SceneHandle*, const ElementHandle*, int32_t, int32_t, int32_t, KeyHandle*);
    HostStatus (*sizes)(SceneHandle*, const ElementHandle*, int32_t, const KeyHandle*, int32_t*);
};

constexpr PartCalls kPolygonCalls = {SAA_meshGetNbPolygons, SAA_meshGetPolygons, SAA_polygonGetNbCtrlVertices};
constexpr PartCalls kHoleCalls = {SAA_faceGetNbHoles, SAA_faceGetHoles, SAA_holeGetNbVertices};

// The u and v vertex counts of a patch or a NURBS surface.
HostStatus gridCounts(SceneHandle* scene, const ElementHandle* model, int32_t kind, int32_t* u, int32_t* v)
{
    HostStatus st = kind == kModelPatch ? SAA_patchGetNbVertices(scene, model, u, v)
                                        : SAA_nurbsSurfaceGetNbVertices(scene, model, u, v);
    return st != 0 ? badResult() : 0;
}

// The vertex count of each of the n parts into sizes, which holds n entries.
HostStatus partSizes(SceneHandle* scene, const ElementHandle* model, const PartCalls& calls, int32_t n, int32_t* sizes)
{
    ScratchArray<KeyHandle> parts(n);
    if (!parts) return allocFailure();
    if (calls.list(scene, model, 2, 0, n, parts.data) != 0) return badResult();
    if (calls.sizes(scene, model, n, parts.data, sizes) != 0) return badResult();
    return 0;
}

// What a candidate is compared against.
struct Topology {
    int32_t chapter;
    int32_t kind;
    int32_t vertices;
    int32_t u, v;          // patch and NURBS surface
    int32_t parts;         // polygons of a mesh, holes of a face
    int32_t* partSizes;    // parts entries, owned
};

const PartCalls* partCallsOf(int32_t kind)
{
    if (kind == kModelPolygonMesh) return &kPolygonCalls;
    if (kind == kModelFace) return &kHoleCalls;
    return NULL;
}

HostStatus readReference(BlendInstance* instance, const ElementHandle* reference, Topology* t)
{
    SceneHandle* scene = &instance->scene;
    if (SAA_elementGetChapter(scene, reference, &t->chapter) != 0) return badResult();
    if (SAA_modelGetType(scene, reference, &t->kind) != 0) return badResult();
    if (SAA_modelGetNbVertices(scene, reference, &t->vertices) != 0) return badResult();
    if (t->kind == kModelPatch || t->kind == kModelNurbsSurface) return gridCounts(scene, reference, t->kind, &t->u, &t->v);
    const PartCalls* calls = partCallsOf(t->kind);
    if (calls == NULL) return 0;
    if (calls->count(scene, reference, &t->parts) != 0) return badResult();
    if (t->kind == kModelPolygonMesh && t->parts < 1) {
        showStatus(kStatusError, "No valid model selected");
        return kMixerRefused;
    }
    if (t->parts < 1) return 0;
    ScratchArray<int32_t> sizes(t->parts);
    if (!sizes) return allocFailure();
    HostStatus st = partSizes(scene, reference, *calls, t->parts, sizes.data);
    if (st != 0) return st;
    t->partSizes = sizes.release();
    return 0;
}

// One candidate's check: the reason it is passed over, or null while it stays accepted.
// The shown text is the prefix, the candidate's name and the message.
struct Verdict {
    const char* prefix;
    const char* message;
};

HostStatus compareGrid(BlendInstance* instance, const ElementHandle* candidate, const Topology& ref, Verdict* verdict)
{
    int32_t u = 0, v = 0;
    HostStatus st = gridCounts(&instance->scene, candidate, ref.kind, &u, &v);
    if (st != 0) return st;
    if (u != ref.u || v != ref.v) *verdict = {ref.kind == kModelPatch ? "Patch " : "NURBS surface ", kWrongVertices};
    return 0;
}

HostStatus compareParts(BlendInstance* instance, const ElementHandle* candidate, const Topology& ref, Verdict* verdict)
{
    SceneHandle* scene = &instance->scene;
    const bool mesh = ref.kind == kModelPolygonMesh;
    const PartCalls& calls = mesh ? kPolygonCalls : kHoleCalls;
    int32_t n = 0;
    if (calls.count(scene, candidate, &n) != 0) return badResult();
    if (n != ref.parts) {
        *verdict = mesh ? Verdict{"Mesh ", "has wrong number of polygons: not considered"}
                        : Verdict{"Face ", "has wrong number of holes: not considered"};
        return 0;
    }
    if (n < 1) return 0;
    ScratchArray<int32_t> sizes(n);
    if (!sizes) return allocFailure();
    HostStatus st = partSizes(scene, candidate, calls, n, sizes.data);
    if (st != 0) return st;
    for (int32_t i = 0; i < n; ++i)
        if (sizes[i] != ref.partSizes[i]) {
            *verdict = mesh ? Verdict{"Mesh ", "has polygon with wrong number of vertices: not considered"}
                            : Verdict{"hole in ", kWrongVertices};
            return 0;
        }
    return 0;
}

// The host lists the models that are instances of this effect; none of them is ever a shape. These
// calls are not tested: a failed one leaves its count or answer at 0 and so rejects nothing.
HostStatus isEffectInstance(BlendInstance* instance, const ElementHandle* candidate, bool* found)
{
    SceneHandle* scene = &instance->scene;
    *found = false;
    int32_t n = 0;
    SAA_cusOperatorGetNbInstances(scene, MIXER_MODULE, MIXER_EFFECT_NAME, &n);
    if (n < 1) return 0;
    ScratchArray<ElementHandle> instances(n);
    if (!instances) return allocFailure();
    if (SAA_cusOperatorGetInstances(scene, MIXER_MODULE, MIXER_EFFECT_NAME, n, instances.data) != 0) return 0;
    for (int32_t i = 0; i < n && !*found; ++i) {
        int16_t equal = 0;
        SAA_elementIsEqual(scene, &instances[i], candidate, &equal);
        *found = equal != 0;
    }
    return 0;
}

// The tests in their order; the first that fails decides, and the later ones are not asked.
HostStatus judgeCandidate(BlendInstance* instance, const ElementHandle* candidate, const Topology& ref, const char* name,
                          int16_t warnings, Verdict* verdict)
{
    SceneHandle* scene = &instance->scene;
    int32_t chapter = 0, kind = 0, vertices = 0;
    if (SAA_elementGetChapter(scene, candidate, &chapter) != 0) return badResult();
    if (chapter != ref.chapter) {
        *verdict = {"", kTypeMismatch};
        return 0;
    }
    if (SAA_modelGetType(scene, candidate, &kind) != 0) return badResult();
    if (kind != ref.kind) {
        *verdict = {"", kTypeMismatch};
        return 0;
    }
    if (warnings) {
        int32_t shapes = 0;
        if (SAA_modelGetNbShapes(scene, candidate, &shapes) != 0) return badResult();
        if (shapes > 0)
            showStatusFormat(kStatusWarning, "%s %s", name, "is already shaped animated: the deformed one is considered");
    }
    if (SAA_modelGetNbVertices(scene, candidate, &vertices) != 0) return badResult();
    if (vertices != ref.vertices) {
        *verdict = {"", kWrongVertices};
        return 0;
    }
    if (ref.kind == kModelPatch || ref.kind == kModelNurbsSurface) return compareGrid(instance, candidate, ref, verdict);
    if (partCallsOf(ref.kind) != NULL) return compareParts(instance, candidate, ref, verdict);
    return 0;
}

}  // namespace

HostStatus checkShapeModel(BlendInstance* instance, const ElementHandle* reference, const ElementHandle* candidate,
                           int16_t warnings, int16_t* accepted)
{
    *accepted = 0;
    Topology ref = {0, 0, 0, 0, 0, 0, NULL};
    char* name = NULL;
    Verdict verdict = {NULL, NULL};
    bool instanceOfEffect = false;
    HostStatus st = readReference(instance, reference, &ref);
    if (st == 0) st = readElementName(instance, candidate, &name);
    if (st == 0) st = judgeCandidate(instance, candidate, ref, name, warnings, &verdict);
    if (st == 0 && verdict.prefix == NULL) st = isEffectInstance(instance, candidate, &instanceOfEffect);
    if (st == 0) {
        if (verdict.prefix != NULL && warnings) showStatusFormat(kStatusWarning, "%s%s %s", verdict.prefix, name, verdict.message);
        *accepted = verdict.prefix == NULL && !instanceOfEffect ? 1 : 0;
    }
    free(name);
    free(ref.partSizes);
    return st;
}

// The silent test of checkShapeModel over many candidates: the reference's topology and the
// effect's instances are read once for all of them, as a scene of many models needs.
HostStatus checkShapeModels(BlendInstance* instance, const ElementHandle* reference, const ElementHandle* candidates,
                            int32_t n, int16_t* accepted)
{
    SceneHandle* scene = &instance->scene;
    for (int32_t i = 0; i < n; ++i) accepted[i] = 0;
    Topology ref = {0, 0, 0, 0, 0, 0, NULL};
    HostStatus st = readReference(instance, reference, &ref);
    // As in isEffectInstance, these calls are not tested: a failed one lists no instance.
    int32_t count = 0;
    if (st == 0) SAA_cusOperatorGetNbInstances(scene, MIXER_MODULE, MIXER_EFFECT_NAME, &count);
    ScratchArray<ElementHandle> instances(count > 0 ? count : 0);
    if (st == 0 && !instances) st = allocFailure();
    if (st == 0 && count > 0 &&
        SAA_cusOperatorGetInstances(scene, MIXER_MODULE, MIXER_EFFECT_NAME, count, instances.data) != 0)
        count = 0;
    for (int32_t i = 0; st == 0 && i < n; ++i) {
        Verdict verdict = {NULL, NULL};
        st = judgeCandidate(instance, &candidates[i], ref, "", 0, &verdict);
        if (st != 0 || verdict.prefix != NULL) continue;
        bool listed = false;
        for (int32_t j = 0; j < count && !listed; ++j) {
            int16_t equal = 0;
            SAA_elementIsEqual(scene, &instances[j], &candidates[i], &equal);
            listed = equal != 0;
        }
        accepted[i] = listed ? 0 : 1;
    }
    free(ref.partSizes);
    return st;
}

namespace {

// Tries t = 0, 1, 2 ... seconds until the host takes the shape.
HostStatus addAtFirstFreeTime(BlendInstance* instance, const ElementHandle* target, int32_t n,
                              const VertexRecord* vertices, float* t)
{
    int32_t shape = 0;
    *t = 0.0f;
    for (int32_t attempt = 0; attempt < kMaxAddShapeAttempts; ++attempt) {
        if (SAA_modelAddShape(&instance->scene, target, *t, n, vertices, &shape) == 0) return 0;
        *t += 1.0f;
    }
    return kMixerRefused;
}

// The host gave every earlier weight curve a key at the new shape's time; the latest key there
// goes, so that the curves keep the keys they had.
HostStatus removeAddedKey(BlendInstance* instance, const ElementHandle* curve, float t)
{
    SceneHandle* scene = &instance->scene;
    int32_t n = 0;
    if (SAA_fcurveGetNbKeys(scene, curve, &n) != 0) return badResult();
    if (n < 1) return 0;
    ScratchArray<KeyHandle> keys(n);
    ScratchArray<float> times(n);
    if (!keys || !times) return allocFailure();
    if (SAA_fcurveGetKeys(scene, curve, n, keys.data) != 0) return badResult();
    if (SAA_fcurveKeyGetTime(scene, curve, n, keys.data, times.data) != 0) return badResult();
    for (int32_t i = n - 1; i >= 0; --i) {
        if (!curve_common::keyTimeIsNear(times[i], t, kShapeKeyClearance)) continue;
        if (SAA_fcurveKeyDestroy(scene, curve, 1, &keys[i]) != 0) return badResult();
        return 0;
    }
    return 0;
}

}  // namespace

HostStatus addShapeFromModel(BlendInstance* instance, const ElementHandle* target, const ElementHandle* source)
{
    SceneHandle* scene = &instance->scene;
    int32_t n = 0;
    if (SAA_modelGetNbVertices(scene, source, &n) != 0) return badResult();
    if (n < 1) {
        showStatus(kStatusError, "No valid model selected");
        return kMixerRefused;
    }
    int32_t m = 0;
    float t = 0.0f;
    ScratchArray<ElementHandle> curves(0);
    {
        ScratchArray<VertexRecord> vertices(n);
        if (!vertices) return allocFailure();
        if (SAA_modelGetVertices(scene, source, 2, 0, n, vertices.data) != 0) return badResult();
        if (SAA_modelGetNbShapes(scene, target, &m) != 0) return badResult();
        if (m > 0) {
            ScratchArray<ElementHandle> earlier(m);
            if (!earlier) return allocFailure();
            if (SAA_modelFcurveGetShapeWeights(scene, target, m, earlier.data) != 0) return badResult();
            curves.data = earlier.release();
        }
        if (SAA_errorSetFilter(5) != 0) return badResult();
        HostStatus added = addAtFirstFreeTime(instance, target, n, vertices.data, &t);
        if (added != 0) {
            // A host that refuses every time: the add ends with the filter back at 0, as after a
            // shape that was taken.
            free(vertices.release());
            SAA_errorSetFilter(0);
            return badResult();
        }
    }
    for (int32_t k = 0; k < m; ++k) {
        HostStatus st = removeAddedKey(instance, &curves[k], t);
        if (st != 0) return st;
    }
    if (SAA_errorSetFilter(0) != 0) return badResult();
    return 0;
}
