// The orthographic render effect's instance record and the operations its entry points share:
// the framing geometry and rig (ortho_render_solver.cpp) and the camera takeover, dialog and
// restore (ortho_render.cpp).
#ifndef ZR_KEYFRAME_EFFECTS_ORTHO_RENDER_H
#define ZR_KEYFRAME_EFFECTS_ORTHO_RENDER_H

#include <stdint.h>

#include "curve_library/fcurve_snapshot.h"
#include "saa.h"

// Rows of the camera curve-group table.
constexpr int32_t kCameraFcurveGroupCount = 19;

// The camera relation types taken over, in the order they are saved and given back.
constexpr int32_t kCameraRelationTypes[3] = {1111, 1116, 1117};

// Fit arrays: near and far of both orientations.
enum OrthoFitArray { kFitNear0 = 0, kFitNear1 = 1, kFitFar0 = 2, kFitFar1 = 3 };
// Exact arrays, in their own order.
enum OrthoExactArray { kExactNear0 = 0, kExactFar0 = 1, kExactNear1 = 2, kExactFar1 = 3 };

// What set-up has read or done so far, so that a clean-up after a failed set-up gives back only
// what was taken and restores only what was saved.
enum OrthoSavedState : uint32_t {
    kSavedAttributes = 1u << 0,
    kSavedSelection = 1u << 1,
    kSavedVisibility = 1u << 2,
    kSavedXRes = 1u << 3,
    kSavedYRes = 1u << 4,
    kSavedAutoFlag = 1u << 5,
    kSavedPrefix = 1u << 6,
};

struct OrthoCameraRelations {
    int32_t count;
    ElementHandle* elements;
};

// The active flags one set-up found on the camera's curves of one group; only curves that
// existed then are recorded, and only they are switched back.
struct OrthoCurveFlags {
    int16_t active[3];
    int16_t recorded[3];
};

struct OrthoRenderInstance {
    SceneHandle scene;
    ElementHandle camera;
    ElementHandle model;
    int16_t savedModelVisibility;
    ElementHandle frameRectangle;
    VertexRecord rectanglePoints[4];
    double worldPoints[4][3];
    ElementHandle savedSelection;
    int32_t savedSelectionMode;
    int32_t startFrame;
    int32_t endFrame;
    int32_t currentFrame;
    char* savedRenderPrefix;
    char* outputName;
    int16_t savedYResAutoFlag;
    int32_t savedXRes;
    int32_t savedYRes;
    float aspect;
    float depth;
    ElementHandle upNulls[4];
    ElementHandle positionNulls[4];
    ElementHandle centreNull;
    ElementHandle positionCurves[4][3];
    ElementHandle farCurve;
    ElementHandle nearCurve;
    float* fitArrays[4];
    KeyHandle* keyHandles;
    float* keyTimes;
    int32_t frameCount;
    int32_t upIndex;
    int32_t positionIndex;
    OrthoCameraRelations savedRelations[3];
    float* exactPositions[4][3];
    float* exactNearFar[4];

    // A corner of the box face opposite the rectangle: with it the solver knows how deep the
    // model reaches behind the rectangle, in the model's coordinates and in the world.
    VertexRecord depthPoint;
    double worldDepthPoint[3];
    OrthoCurveFlags curveFlags[kCameraFcurveGroupCount];
    uint32_t saved;
    // The camera's own near and far curves, taken off while the rig's drive the camera: the host
    // has one curve per channel, and the camera's own are switched off.
    FcurveSnapshot ownNearFar[2];
    int16_t ownNearFarTaken[2];
};

// The per-frame solution for the record's world points.
struct OrthoFraming {
    float candidates[4][3];
    float fit[4];            // indexed by OrthoFitArray
};

// Sets every element handle of the record empty, so that nothing reads as made before it is.
void clearOrthoHandles(OrthoRenderInstance* record);
bool isMadeHandle(const ElementHandle* handle);

// World points (and the depth point) from a model matrix.
void setOrthoWorldPoints(OrthoRenderInstance* record, const Matrix4f m);
void orthoEdgeLengths(const OrthoRenderInstance* record, double* e, double* f);

HostStatus buildFrameRectPR(OrthoRenderInstance* record);
HostStatus bakeFramingPR(OrthoRenderInstance* record);
HostStatus solveFramingPR(OrthoRenderInstance* record, OrthoFraming* framing, int32_t j);
HostStatus findPathPR(OrthoRenderInstance* record, const ElementHandle* model, ElementHandle* path,
                      ElementHandle* percentageCurve, int16_t* pathFlag, float* length);
HostStatus pathLengthPR(OrthoRenderInstance* record, const ElementHandle* path, float* length);
HostStatus samplePathPR(OrthoRenderInstance* record, const ElementHandle* path, const ElementHandle* percentageCurve,
                        float length, VertexRecord* point, float time);

// Keys n values onto the curve through handles fetched from that curve itself.
HostStatus setOrthoCurveKeys(OrthoRenderInstance* record, const ElementHandle* curve, const float* values);

// Puts a camera curve that set-up took off back, keys and settings, once the rig's is gone.
HostStatus giveBackOwnCurve(OrthoRenderInstance* record, int32_t which,
                            HostStatus (*creator)(SceneHandle*, const ElementHandle*, ElementHandle*));

void freeOrthoRenderInstance(OrthoRenderInstance* record);

#endif  // ZR_KEYFRAME_EFFECTS_ORTHO_RENDER_H
