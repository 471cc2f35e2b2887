// The multi-key effect's instance record, with its allocator and free.
#ifndef ZR_KEYFRAME_EFFECTS_MULTI_KEY_H
#define ZR_KEYFRAME_EFFECTS_MULTI_KEY_H

#include <stdint.h>

#include "saa_types.h"

// One channel group the custom values can switch on: the model's scaling, rotation and
// translation triples (type 0, not read), or a single curve of FcurveType 7, 8 or 66.
struct MultiKeyChannelGroup {
    int16_t on;
    int32_t type;
};

enum MultiKeyGroup {
    kGroupScaling = 0,
    kGroupRotation,
    kGroupTranslation,
    kGroupType7,
    kGroupShape,
    kGroupLattice,
    kMultiKeyGroupCount
};

// Arrays 13 to 18 of the layout all hold keyTimeCount entries; each batch of keys uses the first
// `count` entries of them.
struct MultiKeyInstance {
    SceneHandle scene;
    ElementHandle* selection;      // owned; selection order
    int32_t selectionCount;
    int32_t keyTimeCount;          // n: the number of list times
    int32_t queuedCount;           // keys queued for the curve being worked on
    MultiKeyChannelGroup groups[kMultiKeyGroupCount];
    int16_t sample;                // "SAMPLE"
    int16_t override;              // "OVERRIDE"
    int16_t addKeys;               // "ADDKEYS"
    int32_t offset;                // "OFFSET", frames
    int32_t step;                  // "STEP", frames
    float tolerance;               // "EPS": frames as read, seconds once the key times are built
    KeyHandle* keys;               // owned; scratch for key creation
    float* keyTimes;               // owned; seconds: the list times
    float* queuedTimes;            // owned; seconds
    float* queuedValues;           // owned
    float* inSlopes;               // owned
    float* outSlopes;              // owned
};

// Zero-filled, with the types 7, 8 and 66 stored in the last three groups; null when memory is short.
MultiKeyInstance* allocateMultiKeyInstance();
// Frees every array that is set, then the record; a null record is ignored.
void freeMultiKeyInstance(MultiKeyInstance* record);

#endif  // ZR_KEYFRAME_EFFECTS_MULTI_KEY_H
