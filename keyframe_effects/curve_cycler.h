// The curve cycler's instance record and channel table, with the record's allocator and free.
#ifndef ZR_KEYFRAME_EFFECTS_CURVE_CYCLER_H
#define ZR_KEYFRAME_EFFECTS_CURVE_CYCLER_H

#include <stdint.h>

#include "saa_types.h"

constexpr int32_t kCycleChannelCount = 10;

// One curve that can be cycled.
struct CycleChannel {
    int16_t on;           // chosen in the dialog; set only by the dialog callbacks
    int16_t hasCurve;     // the element has this curve
    int16_t offset;       // the channel's offset custom value, read by initCC
    int32_t curveType;    // FcurveType
    int32_t dialogItem;   // the channel's toggle
    ElementHandle curve;  // empty when the element has no curve of the type
};

struct CycleCurveInstance {
    SceneHandle scene;
    ElementHandle element;                      // the first selected element
    int32_t chapter;                            // 8 model, 2 camera or 6 light
    CycleChannel channels[kCycleChannelCount];  // in the order of kCycleChannelTable
    float startFrame;   // the play start after set-up, "OFFSET" once initCC has read it
    float endFrame;     // the play end after set-up, "END" once initCC has read it
};

struct CycleChannelSpec {
    int32_t curveType;
    int32_t toggleItem;
    int32_t offsetItem;      // its sensitivity follows the channel's
    const char* offsetKeyword;
    int32_t groupItem;       // 0: the channel belongs to no group
};

constexpr CycleChannelSpec kCycleChannelTable[kCycleChannelCount] = {
    {1, 7, 35, "OFF_SCX", 3},
    {2, 15, 36, "OFF_SCY", 3},
    {3, 16, 37, "OFF_SCZ", 3},
    {4, 19, 32, "OFF_ROX", 20},
    {5, 17, 33, "OFF_ROY", 20},
    {6, 18, 34, "OFF_ROZ", 20},
    {139, 24, 29, "OFF_TRX", 25},
    {140, 22, 30, "OFF_TRY", 25},
    {141, 23, 31, "OFF_TRZ", 25},
    {7, 6, 38, "OFF_TRAN", 0},
};

// Zero-filled; null when memory is short.
CycleCurveInstance* allocateCycleCurveInstance();
void freeCycleCurveInstance(CycleCurveInstance* record);

#endif  // ZR_KEYFRAME_EFFECTS_CURVE_CYCLER_H
