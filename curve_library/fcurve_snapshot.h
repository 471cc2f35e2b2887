// An in-memory copy of one host function curve (its keys, its settings and, recursively, its
// activation curve), and the small key utilities that work near a time on a curve.
#ifndef ZR_CURVE_LIBRARY_FCURVE_SNAPSHOT_H
#define ZR_CURVE_LIBRARY_FCURVE_SNAPSHOT_H

#include <stdint.h>
#include <stdio.h>

#include "saa_types.h"

// Entry i of every array describes key i in the host's key order; the arrays are all absent
// (count 0) or all hold count entries. The record owns its arrays and its activation record.
struct FcurveSnapshot {
    ElementHandle curve;
    int32_t channel;              // the owner's FcurveType, -1 when not set; printed, never read here
    float* times;                 // seconds
    float* values;
    int32_t* interpolations;
    float* outSlopes;             // the second slope array of the host's slope calls
    float* inSlopes;              // the first slope array of the host's slope calls
    int32_t* slopeTypes;
    int32_t* keyTypes;
    KeyHandle* keys;
    int32_t interpolation;
    int32_t preExtrapolation;
    int32_t postExtrapolation;
    int32_t count;
    int16_t active;
    FcurveSnapshot* activation;   // the activation curve's record, or null
};

HostStatus fcurveSnapshotInit(FcurveSnapshot* record);
HostStatus fcurveSnapshotFree(FcurveSnapshot* record);
HostStatus fcurveSnapshotCapture(SceneHandle* scene, FcurveSnapshot* record);
// The record's n key arrays (n >= 1), each stored as soon as it exists so that fcurveSnapshotFree
// releases those made before a failure: 0, 70 when the key handles fail, 95 for any other array.
HostStatus fcurveSnapshotAllocateKeys(FcurveSnapshot* record, int32_t n);
HostStatus fcurveSnapshotRestore(SceneHandle* scene, FcurveSnapshot* record);
HostStatus fcurveSnapshotWrite(FILE* file, const FcurveSnapshot* record);
HostStatus fcurveSnapshotClear(SceneHandle* scene, FcurveSnapshot* record);

HostStatus fcurveKeyAdd(SceneHandle* scene, const ElementHandle* curve, float time, float value);
HostStatus fcurveKeysDeleteNear(SceneHandle* scene, const ElementHandle* curve, float time, float tolerance);
// 1 when a key lies strictly closer than the tolerance (destroyed when asked), 0 when none does
// or a step before the scan failed, else the failed destroy's status held in the short.
int16_t fcurveKeyFindNear(SceneHandle* scene, const ElementHandle* curve, float time, float tolerance, int16_t destroy);

// 1 when the two handles name the same element; host failures read as 0.
int16_t elementIsSame(SceneHandle* scene, const ElementHandle* a, const ElementHandle* b);

#endif  // ZR_CURVE_LIBRARY_FCURVE_SNAPSHOT_H
