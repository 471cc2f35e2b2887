// Camera interest: the centre of the global axis-aligned box around the selection becomes the
// interest point of every camera of the scene. When a selected model has tagged vertices, only
// tagged vertices count. The effect keeps no instance record.
#include <float.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "saa.h"
#include "curve_library/status_bar.h"
#include "curve_library/element_info.h"
#include "curve_library/array_alloc.h"

namespace {

constexpr HostStatus kAllocationFailed = 95;

enum CountingMode : int32_t {
    kModeTest = 0,     // only find out whether a model has tagged vertices
    kModeTagged = 1,   // only tagged vertices count
    kModeAll = 2       // every vertex, model origin and light counts
};

constexpr int32_t kVertexKinds[] = {kModelPatch, kModelFace, kModelPolygonMesh, kModelCurve,
                                    kModelCurveAlternate, kModelNurbsSurface};

struct Bounds {
    double min[3];
    double max[3];
    int16_t found;
};

bool isVertexKind(int32_t type)
{
    for (int32_t kind : kVertexKinds)
        if (kind == type) return true;
    return false;
}

// Strict comparisons: a point on the current minimum or maximum leaves the box as it is.
void growBounds(Bounds* box, double x, double y, double z)
{
    const double p[3] = {x, y, z};
    for (int axis = 0; axis < 3; ++axis) {
        if (p[axis] < box->min[axis]) box->min[axis] = p[axis];
        if (p[axis] > box->max[axis]) box->max[axis] = p[axis];
    }
}

// Float products summed in double, in the row-vector convention.
double transformAxis(const Matrix4f m, float x, float y, float z, int column)
{
    return static_cast<double>(x * m[0][column]) + static_cast<double>(y * m[1][column]) +
           static_cast<double>(z * m[2][column]) + static_cast<double>(m[3][column]);
}

HostStatus accumulateVertices(SceneHandle* scene, const ElementHandle* model, const Matrix4f matrix,
                              int32_t n, const int16_t* tags, int32_t mode, Bounds* box)
{
    VertexRecord* vertices = static_cast<VertexRecord*>(calloc(static_cast<size_t>(n), sizeof(VertexRecord)));
    if (!vertices) return kAllocationFailed;
    HostStatus st = SAA_modelGetVertices(scene, model, 1, 0, n, vertices);
    if (st == 0) {
        for (int32_t i = 0; i < n; ++i) {
            if (mode == kModeTagged && tags[i] == 0) continue;
            float x = static_cast<float>(vertices[i].x);
            float y = static_cast<float>(vertices[i].y);
            float z = static_cast<float>(vertices[i].z);
            growBounds(box, transformAxis(matrix, x, y, z, 0), transformAxis(matrix, x, y, z, 1),
                       transformAxis(matrix, x, y, z, 2));
            // Found only once a point has really been added: a box left at its start values
            // would put every camera's interest at the origin.
            box->found = 1;
        }
    }
    free(vertices);
    return st;
}

HostStatus accumulateVertexModel(SceneHandle* scene, const ElementHandle* model, const Matrix4f matrix,
                                 int32_t* mode, Bounds* box)
{
    int32_t n = 0;
    HostStatus st = SAA_modelGetNbVertices(scene, model, &n);
    if (st != 0) return st;
    if (n < 1) {
        // No vertex to read, tagged or not; an empty list is not a shortage of memory.
        if (*mode == kModeTest) *mode = kModeAll;
        return 0;
    }
    int16_t* tags = static_cast<int16_t*>(calloc(static_cast<size_t>(n), sizeof(int16_t)));
    if (!tags) return kAllocationFailed;
    st = SAA_modelGetVerticesTagged(scene, model, n, tags);
    if (st == 0) {
        bool tagged = false;
        for (int32_t i = 0; i < n; ++i)
            if (tags[i] != 0) tagged = true;
        if (*mode == kModeTest)
            *mode = tagged ? kModeTagged : kModeAll;
        else if (*mode == kModeAll || tagged)
            st = accumulateVertices(scene, model, matrix, n, tags, *mode, box);
    }
    free(tags);
    return st;
}

HostStatus accumulateModelBounds(SceneHandle* scene, const ElementHandle* model, Bounds* box, int32_t* mode)
{
    int32_t type = 0;
    HostStatus st = SAA_modelGetType(scene, model, &type);
    if (st != 0) return st;
    Matrix4f matrix = {{0.0f}};
    st = SAA_modelGetMatrix(scene, model, kSpaceGlobal, matrix);
    if (st != 0) return st;
    if (isVertexKind(type)) return accumulateVertexModel(scene, model, matrix, mode, box);

    if (*mode == kModeTest) {
        *mode = kModeAll;
    } else if (*mode == kModeAll) {
        growBounds(box, matrix[3][0], matrix[3][1], matrix[3][2]);
        box->found = 1;
    }
    return 0;
}

// Mode after the pass: tagged exactly when a selected model of a vertex kind has a tagged vertex.
HostStatus chooseCountingMode(SceneHandle* scene, const ElementHandle* selection, int32_t n, int32_t* mode)
{
    Bounds unused = {{0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, 0};
    *mode = kModeAll;
    for (int32_t i = 0; i < n; ++i) {
        int32_t chapter = 0;
        if (SAA_elementGetChapter(scene, &selection[i], &chapter) != 0) continue;
        *mode = kModeTest;
        if (chapter != kChapterModel) {
            *mode = kModeAll;
            continue;
        }
        HostStatus st = accumulateModelBounds(scene, &selection[i], &unused, mode);
        if (st != 0) return st;
        if (*mode == kModeTagged) break;
    }
    return 0;
}

HostStatus accumulateSelection(SceneHandle* scene, const ElementHandle* selection, int32_t n, int32_t mode,
                               Bounds* box)
{
    for (int32_t i = 0; i < n; ++i) {
        int32_t chapter = 0;
        if (SAA_elementGetChapter(scene, &selection[i], &chapter) != 0) continue;
        if (chapter == kChapterLight) {
            if (mode == kModeTagged) continue;
            float p[3] = {0.0f, 0.0f, 0.0f};
            HostStatus st = elementGetPosition(scene, &selection[i], p);
            if (st != 0) return st;
            growBounds(box, p[0], p[1], p[2]);
            box->found = 1;
        } else if (chapter == kChapterModel) {
            HostStatus st = accumulateModelBounds(scene, &selection[i], box, &mode);
            if (st != 0) return st;
        }
    }
    return 0;
}

// The interest's status is not looked at: one camera that refuses does not keep the others from
// being set.
HostStatus setAllCameraInterests(SceneHandle* scene, const float point[3])
{
    int32_t n = 0;
    HostStatus st = SAA_sceneGetNbCameras(scene, &n);
    if (st != 0) return st;
    if (n < 1) return 0;
    ElementHandle* cameras = static_cast<ElementHandle*>(allocArray(n, sizeof(ElementHandle)));
    if (!cameras) return kAllocationFailed;
    st = SAA_sceneGetCameras(scene, n, cameras);
    if (st == 0)
        for (int32_t i = n - 1; i >= 0; --i)
            (void)SAA_cameraSetInterest(scene, &cameras[i], point[0], point[1], point[2]);
    free(cameras);
    return st;
}

HostStatus refuseNothingCounted()
{
    // Not an error: the cameras are simply left as they are.
    return SAA_statusBarSet("No valid element selected", kStatusWarning);
}

HostStatus setInterestFromSelection(SceneHandle* scene, const ElementHandle* selection, int32_t n)
{
    int32_t mode = kModeAll;
    HostStatus st = chooseCountingMode(scene, selection, n, &mode);
    if (st != 0) return st;
    Bounds box = {{DBL_MAX, DBL_MAX, DBL_MAX}, {-DBL_MAX, -DBL_MAX, -DBL_MAX}, 0};
    st = accumulateSelection(scene, selection, n, mode, &box);
    if (st != 0) return st;
    if (!box.found) return refuseNothingCounted();
    float centre[3];
    for (int axis = 0; axis < 3; ++axis)
        centre[axis] = static_cast<float>((box.min[axis] + box.max[axis]) / 2.0);
    return setAllCameraInterests(scene, centre);
}

}  // namespace

extern "C" ZR_EXPORT HostStatus initSetCamInt(CustomContext context)
{
    (void)context;
    HostStatus st = showBanner("ZR_SetCameraInterest", "Model", "1.00");
    if (st != 0) return st;
    st = SAA_errorSetFilter(5);
    if (st != 0) return st;
    st = SAA_sceneInitInternal("SDKv1.82.1");
    if (st != 0) return st;
    SceneHandle scene;
    st = SAA_sceneGetCurrent(&scene);
    if (st != 0) return st;

    int32_t n = 0;
    st = SAA_selectlistGetNbElements(&scene, &n);
    if (st != 0) return st;
    if (n < 1) return refuseNothingCounted();
    ElementHandle* selection = static_cast<ElementHandle*>(calloc(static_cast<size_t>(n), sizeof(ElementHandle)));
    if (!selection) return kAllocationFailed;
    st = SAA_selectlistGetElements(&scene, n, selection);
    if (st == 0) st = setInterestFromSelection(&scene, selection, n);
    free(selection);
    return st;
}

extern "C" ZR_EXPORT HostStatus cleanupSetCamInt(CustomContext context)
{
    (void)context;
    return 0;
}
