// The camera-cut records: the instance, the cut, the stored key curve and relation list, and the
// process-wide camera channel table with its typed accessors. Every other part of the effect works
// on these.
#ifndef ZR_CAMERA_CUTS_CUT_RECORDS_H
#define ZR_CAMERA_CUTS_CUT_RECORDS_H

#include <stdint.h>

#include "saa_types.h"

// The library's own failures (allocation, a blob it refuses, an element it cannot find).
constexpr HostStatus kShotSpliceFailure = 95;

constexpr int32_t kMaxCuts = 256;          // the dialog refuses more; a stored list keeps its count
constexpr int32_t kMaxCutNumber = 999;     // numbers above it wrap to the lowest free one
constexpr int32_t kCutNameSize = 11;       // at most 10 characters and the NUL
constexpr int32_t kCutLineSize = 101;      // at most 100 characters and the NUL

constexpr int32_t kCameraChannelRows = 18; // 17 channel rows and the terminator
constexpr int32_t kChannelCount = 17;
constexpr int32_t kCategoryCount = 3;
// The camera's position, interest and up-direction relations, in category order; the camera is
// their second element list.
constexpr int32_t kRelationCategories[kCategoryCount] = {kRelationCameraPosition, kRelationCameraInterest,
                                                         kRelationCameraUp};

// A stored activation counts as active above this (the threshold itself is inactive); a stored
// boolean channel value is on above 0.5.
constexpr float kActiveThreshold = 0.0001f;
constexpr float kBooleanThreshold = 0.5f;

// Value kinds of the channel table.
enum : int32_t {
    kValueKindFlag = 1,    // a boolean passed to and from the host as a 16-bit flag
    kValueKindFloat = 5
};

// The curve interpolations the stored defaults use.
constexpr int32_t kValueInterpolation = 2;
constexpr int32_t kActivationInterpolation = 0;
constexpr int32_t kCycleExtrapolation = 2;

// The three proxy handles of a cut, in the order the cut holds them.
enum : int32_t {
    kProxyIcon = 0,
    kProxyInterest = 1,
    kProxyGroup = 2,
    kProxyParts = 3
};

// A stored copy of one function curve, or of a constant when the channel has no curve. The seven
// arrays are owned by the record and are all null while the key count is 0.
struct KeyCurve {
    int32_t keyCount;
    int32_t interpolation;
    int32_t preExtrapolation;     // 2: cycle
    int32_t postExtrapolation;    // 2: cycle
    int32_t* keyInterpolations;
    int32_t* keyTypes;
    int32_t* slopeTypes;
    float* times;                 // seconds
    float* values;
    float* inSlopes;
    float* outSlopes;
    // A value curve's value when it has no keys; an activation curve's 1.0 (active) or 0.0.
    float constant;
};

// The camera's stored relations of one category.
struct RelationList {
    int32_t count;
    // Temporaries of the user-data writer: the name and prefix lengths (plus 1, or 0 when the host
    // query failed) recorded while the blob is sized, released once the cut is written.
    int32_t* nameLengths;
    int32_t* prefixLengths;
    ElementHandle* elements;      // the relations' first elements
    KeyCurve* activations;        // active flag in the constant, activation keys
};

// One cut. Its proxy handles are an array so that the three can be handled together.
struct CutEntry {
    char name[kCutNameSize];
    char line[kCutLineSize];      // the dialog's text-list line
    int32_t listPosition;         // index in list order, from 0; the text-list entry
    int32_t number;               // 1 to 999; 0 while the loader has not filled it
    int32_t startFrame;
    int32_t on;
    int32_t selected;
    KeyCurve* values;             // channel-count value records
    KeyCurve* activations;        // channel-count activation records
    RelationList* relations;      // category-count lists
    CutEntry* previous;
    CutEntry* next;
    // Icon spline, interest null, group null; empty handles (third word -1) for a cut without a
    // proxy, so that every proxy operation can tell one is missing.
    ElementHandle proxy[kProxyParts];
};

// One row of the camera channel table. Each accessor is stored with its own host type: a row uses
// the one-component, flag or three-component members that match its kind and component count,
// and leaves the others null.
typedef HostStatus (*ChannelCurveCall)(SceneHandle*, const ElementHandle*, ElementHandle*);
typedef HostStatus (*ChannelCurveCall3)(SceneHandle*, const ElementHandle*, ElementHandle*, ElementHandle*,
                                        ElementHandle*);
typedef HostStatus (*ChannelFlagGetter)(SceneHandle*, const ElementHandle*, int16_t*);
typedef HostStatus (*ChannelFlagSetter)(SceneHandle*, const ElementHandle*, int16_t);
typedef HostStatus (*ChannelFloatGetter)(SceneHandle*, const ElementHandle*, float*);
typedef HostStatus (*ChannelFloatSetter)(SceneHandle*, const ElementHandle*, float);
typedef HostStatus (*ChannelFloatGetter3)(SceneHandle*, const ElementHandle*, float*, float*, float*);
typedef HostStatus (*ChannelFloatSetter3)(SceneHandle*, const ElementHandle*, float, float, float);

struct CameraChannel {
    ChannelCurveCall curveGetter;         // one component
    ChannelCurveCall curveCreator;
    ChannelCurveCall3 curveGetter3;       // three components
    ChannelCurveCall3 curveCreator3;
    ChannelFlagGetter flagGetter;         // kind 1
    ChannelFlagSetter flagSetter;
    ChannelFloatGetter valueGetter;       // kind 5, one component
    ChannelFloatSetter valueSetter;
    ChannelFloatGetter3 valueGetter3;     // kind 5, three components
    ChannelFloatSetter3 valueSetter3;
    int32_t valueKind;
    int32_t componentCount;               // 1 or 3; 0 in a placeholder row; -1 in the terminator
};

// Filled when the library is loaded and again, unchanged, for every instance; read-only otherwise.
extern CameraChannel cameraChannels[kCameraChannelRows];

// Typed accessors of a row; components beyond the row's count are left untouched. A row without
// the accessor its count and kind need returns 95.
// The row's curve handles, one per component (empty handles where the camera has none).
HostStatus channelGetCurves(const CameraChannel* row, SceneHandle* scene, const ElementHandle* camera,
                            ElementHandle curves[3]);
// Creates the row's curves (all components at once) and writes their handles.
HostStatus channelCreateCurves(const CameraChannel* row, SceneHandle* scene, const ElementHandle* camera,
                               ElementHandle curves[3]);
// The row's current values as floats; a flag reads as 0.0 or 1.0.
HostStatus channelGetValues(const CameraChannel* row, SceneHandle* scene, const ElementHandle* camera,
                            float values[3]);
// Sets the row's values; a flag is set to 1 when its value is above 0.5, else 0.
HostStatus channelSetValues(const CameraChannel* row, SceneHandle* scene, const ElementHandle* camera,
                            const float values[3]);

// The instance record; allocated zero-filled by allocInstance, freed by cleanupShotSplice.
struct ShotSpliceInstance {
    int32_t dialogMode;           // 0 closed, 1 open from setup, 2 open from edit
    int32_t nextNumber;           // the number the next named cut receives
    int32_t cutCount;             // equals the length of the list at every return
    int32_t playMode;             // 0 edit, 1 play
    int32_t userDataPresent;      // the CamData null holds "CameraData03" already
    int32_t channelCount;         // 17
    int32_t categoryCount;        // 3
    int32_t positionRow;          // 1
    int32_t interestRow;          // 4
    int32_t positionCategory;     // 0
    int32_t interestCategory;     // 1
    float currentTime;            // seconds
    CutEntry* head;
    CutEntry* tail;
    CutEntry* currentCut;
    CutEntry** sortedCuts;        // null-terminated, play mode only
    int32_t sortedCount;          // the entries before the null (keepSortedCuts)
    CutEntry* shownCut;
    ElementHandle camera;         // the first camera of the scene
    ElementHandle camData;        // the "CamData" null, the effect's result element
    ElementHandle icon;           // the effect's icon element
    SceneHandle scene;
};

// Allocates, fills and attaches nothing: the caller attaches the record. None when the allocation,
// the interface revision, the scene, the camera or the icon query fails.
ShotSpliceInstance* allocInstance(CustomContext context, int32_t dialogMode, int32_t userDataPresent);
void fillCameraChannels();
void initCameraChannels(ShotSpliceInstance* instance);
// n records with the value defaults (constant 0.0, interpolation 2) or, with activation set, the
// activation defaults (constant 1.0, interpolation 0); none when the allocation fails.
KeyCurve* newKeyCurves(int32_t n, int32_t activation);
// Frees the arrays of n records and restores their defaults; the records stay.
void freeKeyCurves(KeyCurve* curves, int32_t n, int32_t activation);
RelationList* newRelationLists(int32_t n);
// Frees each list's arrays (the activation records' first) and sets its count to 0.
void freeRelationLists(RelationList* lists, int32_t n);
void freeCutAnimation(ShotSpliceInstance* instance, CutEntry* cut);

// The row of a channel-table walk after the given one: rows 0, 1, 4, 7, 8, ..., 16.
static inline int32_t nextChannelRow(int32_t row)
{
    return row + cameraChannels[row].componentCount;
}
static inline bool channelRowIsEnd(int32_t row)
{
    return row < 0 || row >= kCameraChannelRows || cameraChannels[row].componentCount < 0;
}

#endif  // ZR_CAMERA_CUTS_CUT_RECORDS_H
