// The pivot switcher's instance record and the operations that work on it: reading and writing a
// model's transform, the root's relations to the candidate centres, switching the centre at a
// frame, plotting frame by frame along "Parent", following the selection, and the curve callback.
// The entry points, the dialog and the teardown (pivot_drift.cpp) call them.
#ifndef ZR_PIVOT_SWITCHER_PIVOT_INSTANCE_H
#define ZR_PIVOT_SWITCHER_PIVOT_INSTANCE_H

#include <stdint.h>

#include "saa_types.h"

// One model's global transform, in the order the host's getters are called.
struct TransformSRT {
    float scaling[3];
    float rotation[3];
    float translation[3];
};
static_assert(sizeof(TransformSRT) == 9 * sizeof(float), "TransformSRT is nine floats");

struct PivotDriftInstance {
    SceneHandle scene;
    int32_t candidateCount;        // 1 to 1000 once read
    int32_t current;               // index of the current centre
    int32_t childCount;            // the root's children when the rig was read
    int32_t startFrame;            // the play control's start frame, read by init
    int32_t lastFrame;             // the frame the rig was last brought up to date at
    ElementHandle* candidates;     // owned, candidateCount handles
    ElementHandle root;
    ElementHandle parentCurve;     // the operator curve "Parent"
    int16_t curveCallbackArmed;    // 0: the next curve callback only sets it back to 1
    int16_t updateArmed;           // 0: the next update only sets it back to 1
    int16_t rigReady;              // the relations exist and every pose has been read
    int16_t needReplot;            // the frame changed while the selection was followed
    int16_t plot;
    int16_t active;
    ElementHandle* children;       // owned, childCount handles
    TransformSRT* pose;            // owned, each child at lastFrame
    TransformSRT* startPose;       // owned, each child at startFrame
    int16_t tornDown;              // the cancel teardown has run: nothing is left to work on
};

// How switchParent moves the rig onto the new centre.
enum SwitchMode : int32_t {
    kSwitchForward = 1,       // a forward plotting step
    kSwitchBackward = -1,     // a backward plotting step
    kSwitchReplot = 0,        // a replot from the start frame
    kSwitchPlace = -2         // the dialog's apply, selection following
};

constexpr HostStatus kPivotFailure = 95;
constexpr HostStatus kNameBufferFailure = 70;

// Allocates, attaches and initialises the record; null (nothing attached) when memory is short.
PivotDriftInstance* newPivotDriftInstance(CustomContext context);
// Frees the four arrays and leaves them null with counts 0, so a second release touches nothing.
void releasePivotArrays(PivotDriftInstance* record);

// A float index from "Parent", item 13 or a "Parent" key: below 0 or not a number gives 0, above
// the last candidate gives the last, then the nearest whole number, halves up.
int32_t roundPivotIndex(float value, int32_t candidateCount);

HostStatus getModelTransformAt(PivotDriftInstance* record, const ElementHandle* model, float time, TransformSRT* out,
                               int16_t* armed);
HostStatus setModelTransform(PivotDriftInstance* record, const ElementHandle* model, const TransformSRT* transform,
                             int16_t flag);
HostStatus createPivotRelations(PivotDriftInstance* record);
HostStatus setPivotRelationsActive(PivotDriftInstance* record, const ElementHandle* candidate,
                                   const ElementHandle* root, int16_t active);
// Step 2 of a switch alone: the root (and, by mode, the children) onto candidate k at the frame.
HostStatus moveRigOnto(PivotDriftInstance* record, int32_t k, int32_t frame, int32_t mode);
HostStatus switchParent(PivotDriftInstance* record, int32_t k, int32_t frame, int32_t mode);
HostStatus stepFrame(CustomContext context, PivotDriftInstance* record, int32_t frame, int32_t direction);
HostStatus plotToFrame(CustomContext context, PivotDriftInstance* record, int32_t frame);
HostStatus replotFromStart(CustomContext context, PivotDriftInstance* record, int32_t frame);
HostStatus rebuildPlot(CustomContext context, PivotDriftInstance* record, int32_t frame);
HostStatus followSelection(PivotDriftInstance* record, int32_t frame);
HostStatus onParentCurveEdited(CustomContext context, ElementHandle* curve, void* record);

#endif  // ZR_PIVOT_SWITCHER_PIVOT_INSTANCE_H
