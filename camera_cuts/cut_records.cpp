// The camera-cut records: the instance's allocator, the camera channel table and its accessors,
// and the allocators and frees of the stored key curves and relation lists.
#include "camera_cuts/cut_records.h"

#include <stdlib.h>
#include <string.h>

#include "saa.h"
#include "curve_library/array_alloc.h"

// One row per camera channel, addressed by index. It is defined above channelsFilledAtLoad so that
// the fill at load time writes into a table that already exists.
CameraChannel cameraChannels[kCameraChannelRows];

namespace {

// The row starts zeroed, so the flag and three-component pointers stay null. The accessors choose
// a call by componentCount and a non-null pointer, so these fields must agree.
CameraChannel oneCurveRow(ChannelCurveCall getter, ChannelCurveCall creator, ChannelFloatGetter valueGetter,
                          ChannelFloatSetter valueSetter)
{
    CameraChannel row = {};
    row.curveGetter = getter;
    row.curveCreator = creator;
    row.valueGetter = valueGetter;
    row.valueSetter = valueSetter;
    row.valueKind = kValueKindFloat;
    row.componentCount = 1;
    return row;
}

CameraChannel threeCurveRow(ChannelCurveCall3 getter, ChannelCurveCall3 creator, ChannelFloatGetter3 valueGetter,
                            ChannelFloatSetter3 valueSetter)
{
    CameraChannel row = {};
    row.curveGetter3 = getter;
    row.curveCreator3 = creator;
    row.valueGetter3 = valueGetter;
    row.valueSetter3 = valueSetter;
    row.valueKind = kValueKindFloat;
    row.componentCount = 3;
    return row;
}

// A row that keeps its index but has no calls: its pointers are null, so the four accessors answer
// kShotSpliceFailure. A count of 0 adds no channels, and -1 ends the count in initCameraChannels.
CameraChannel placeholderRow(int32_t kind, int32_t componentCount)
{
    CameraChannel row = {};
    row.valueKind = kind;
    row.componentCount = componentCount;
    return row;
}

// The table is filled when the library is loaded, before any entry point runs.
const bool channelsFilledAtLoad = (fillCameraChannels(), true);

// Overwrites the array pointers without freeing them, so owned arrays must be released first. The
// result is a curve without keys that holds a constant: 1 for an activation, meaning active
// throughout, and 0 for a value.
void resetKeyCurve(KeyCurve* curve, int32_t activation)
{
    memset(curve, 0, sizeof *curve);
    curve->interpolation = activation ? kActivationInterpolation : kValueInterpolation;
    curve->constant = activation ? 1.0f : 0.0f;
}

}  // namespace

// Assigns the same rows on each call, so running it again is harmless. It stores function
// addresses and makes no host call, which is why it can run before the host library is
// initialised.
void fillCameraChannels()
{
    (void)channelsFilledAtLoad;
    // Visibility is the one row read and written as a 16-bit flag, so it is built by hand and its
    // float getter and setter stay null.
    CameraChannel visible = {};
    visible.curveGetter = SAA_cameraFcurveGetVisible;
    visible.curveCreator = SAA_cameraFcurveCreateVisible;
    visible.flagGetter = SAA_cameraGetVisible;
    visible.flagSetter = SAA_cameraSetVisible;
    visible.valueKind = kValueKindFlag;
    visible.componentCount = 1;

    cameraChannels[0] = visible;
    cameraChannels[1] = threeCurveRow(SAA_cameraFcurveGetPosition, SAA_cameraFcurveCreatePosition,
                                      SAA_cameraGetPosition, SAA_cameraSetPosition);
    cameraChannels[2] = placeholderRow(kValueKindFloat, 0);
    cameraChannels[3] = placeholderRow(kValueKindFloat, 0);
    cameraChannels[4] = threeCurveRow(SAA_cameraFcurveGetInterest, SAA_cameraFcurveCreateInterest,
                                      SAA_cameraGetInterest, SAA_cameraSetInterest);
    cameraChannels[5] = placeholderRow(kValueKindFloat, 0);
    cameraChannels[6] = placeholderRow(kValueKindFloat, 0);
    cameraChannels[7] = oneCurveRow(SAA_cameraFcurveGetRoll, SAA_cameraFcurveCreateRoll, SAA_cameraGetRoll,
                                    SAA_cameraSetRoll);
    cameraChannels[8] = oneCurveRow(SAA_cameraFcurveGetFieldOfView, SAA_cameraFcurveCreateFieldOfView,
                                    SAA_cameraGetFieldOfView, SAA_cameraSetFieldOfView);
    cameraChannels[9] = oneCurveRow(SAA_cameraFcurveGetNear, SAA_cameraFcurveCreateNear, SAA_cameraGetNear,
                                    SAA_cameraSetNear);
    cameraChannels[10] = oneCurveRow(SAA_cameraFcurveGetFar, SAA_cameraFcurveCreateFar, SAA_cameraGetFar,
                                     SAA_cameraSetFar);
    cameraChannels[11] = oneCurveRow(SAA_cameraFcurveGetFocalLength, SAA_cameraFcurveCreateFocalLength,
                                     SAA_cameraGetFocalLength, SAA_cameraSetFocalLength);
    cameraChannels[12] = oneCurveRow(SAA_cameraFcurveGetFStop, SAA_cameraFcurveCreateFStop, SAA_cameraGetFStop,
                                     SAA_cameraSetFStop);
    cameraChannels[13] = oneCurveRow(SAA_cameraFcurveGetNearFocus, SAA_cameraFcurveCreateNearFocus,
                                     SAA_cameraGetNearFocus, SAA_cameraSetNearFocus);
    cameraChannels[14] = oneCurveRow(SAA_cameraFcurveGetFarFocus, SAA_cameraFcurveCreateFarFocus,
                                     SAA_cameraGetFarFocus, SAA_cameraSetFarFocus);
    cameraChannels[15] = oneCurveRow(SAA_cameraFcurveGetOutOfFocus, SAA_cameraFcurveCreateOutOfFocus,
                                     SAA_cameraGetOutOfFocus, SAA_cameraSetOutOfFocus);
    cameraChannels[16] = oneCurveRow(SAA_cameraFcurveGetCoc, SAA_cameraFcurveCreateCoc, SAA_cameraGetCoc,
                                     SAA_cameraSetCoc);
    // The negative count is the end mark for the channel sum, so channel rows must stay above it.
    cameraChannels[17] = placeholderRow(kValueKindFlag, -1);
}

// A one-component row writes curves[0] and leaves the other two handles untouched, so the caller
// should read no more than componentCount of them. A row without a matching getter gives
// kShotSpliceFailure without calling the host.
HostStatus channelGetCurves(const CameraChannel* row, SceneHandle* scene, const ElementHandle* camera,
                            ElementHandle curves[3])
{
    if (row->componentCount == 1 && row->curveGetter) return row->curveGetter(scene, camera, &curves[0]);
    if (row->componentCount == 3 && row->curveGetter3)
        return row->curveGetter3(scene, camera, &curves[0], &curves[1], &curves[2]);
    return kShotSpliceFailure;
}

// Follows the same choice as channelGetCurves, but with the creators, so a row supports both when
// both pointers are set.
HostStatus channelCreateCurves(const CameraChannel* row, SceneHandle* scene, const ElementHandle* camera,
                               ElementHandle curves[3])
{
    if (row->componentCount == 1 && row->curveCreator) return row->curveCreator(scene, camera, &curves[0]);
    if (row->componentCount == 3 && row->curveCreator3)
        return row->curveCreator3(scene, camera, &curves[0], &curves[1], &curves[2]);
    return kShotSpliceFailure;
}

HostStatus channelGetValues(const CameraChannel* row, SceneHandle* scene, const ElementHandle* camera,
                            float values[3])
{
    // The flag is read into its own 16-bit variable and then turned into 0.0 or 1.0, so that
    // callers can treat visibility like the float channels. On failure values[0] is left as it
    // was.
    if (row->componentCount == 1 && row->valueKind == kValueKindFlag && row->flagGetter) {
        int16_t flag = 0;
        HostStatus st = row->flagGetter(scene, camera, &flag);
        if (st != 0) return st;
        values[0] = flag ? 1.0f : 0.0f;
        return 0;
    }
    if (row->componentCount == 1 && row->valueGetter) return row->valueGetter(scene, camera, &values[0]);
    if (row->componentCount == 3 && row->valueGetter3)
        return row->valueGetter3(scene, camera, &values[0], &values[1], &values[2]);
    return kShotSpliceFailure;
}

HostStatus channelSetValues(const CameraChannel* row, SceneHandle* scene, const ElementHandle* camera,
                            const float values[3])
{
    // The reverse of the flag conversion in channelGetValues: a value must be above
    // kBooleanThreshold to switch the flag on, and one exactly at the threshold switches it off.
    if (row->componentCount == 1 && row->valueKind == kValueKindFlag && row->flagSetter)
        return row->flagSetter(scene, camera, values[0] > kBooleanThreshold ? 1 : 0);
    if (row->componentCount == 1 && row->valueSetter) return row->valueSetter(scene, camera, values[0]);
    if (row->componentCount == 3 && row->valueSetter3)
        return row->valueSetter3(scene, camera, values[0], values[1], values[2]);
    return kShotSpliceFailure;
}

// Derives the counts and indexes in the instance from the tables, so the rest of the code need not
// hard-code them. It must run before arrays are sized by channelCount or categoryCount.
void initCameraChannels(ShotSpliceInstance* instance)
{
    fillCameraChannels();
    int32_t channels = 0;
    // Adds components, not rows: 1 for visibility, 3 for position, 3 for interest and 10 single
    // channels make 17. Placeholders add 0, and the -1 row stops the loop before it can be
    // subtracted.
    for (int32_t row = 0; row < kCameraChannelRows && cameraChannels[row].componentCount >= 0; ++row)
        channels += cameraChannels[row].componentCount;
    instance->channelCount = channels;
    for (int32_t row = 0; row < kCameraChannelRows; ++row) {
        // The rows are recognised by their getter's address, so they may move within the table; as
        // filled now, position is row 1 and interest row 4. Rows without a three-component getter
        // hold null and do not match.
        if (cameraChannels[row].valueGetter3 == SAA_cameraGetPosition) instance->positionRow = row;
        if (cameraChannels[row].valueGetter3 == SAA_cameraGetInterest) instance->interestRow = row;
    }
    instance->categoryCount = kCategoryCount;
    for (int32_t category = 0; category < kCategoryCount; ++category) {
        // positionCategory and interestCategory are indexes into kRelationCategories, not relation
        // codes. If a code were absent from that table, its index would stay at the zero left by
        // calloc.
        if (kRelationCategories[category] == kRelationCameraPosition) instance->positionCategory = category;
        if (kRelationCategories[category] == kRelationCameraInterest) instance->interestCategory = category;
    }
}

// Returns a block the caller owns, or NULL when memory or a host call fails. Fields not set here
// start at zero, so shownCut begins as null.
ShotSpliceInstance* allocInstance(CustomContext context, int32_t dialogMode, int32_t userDataPresent)
{
    ShotSpliceInstance* instance = (ShotSpliceInstance*)calloc(1, sizeof(ShotSpliceInstance));
    if (!instance) return NULL;
    initCameraChannels(instance);
    instance->nextNumber = 1;
    instance->dialogMode = dialogMode;
    instance->userDataPresent = userDataPresent;
    // calloc leaves zeros, which handleIsEmpty would take for a real element, so the empty mark
    // has to be written.
    instance->camData.words[2] = -1;
    // The order matters: the library is initialised first, then the scene is fetched, then the
    // camera is asked of that scene. The || chain stops at the first failure, and at that point
    // the instance owns nothing beyond its own block.
    if (SAA_sceneInitInternal("SDKv1.82.1") != 0 || SAA_sceneGetCurrent(&instance->scene) != 0 ||
        SAA_sceneGetCameras(&instance->scene, 1, &instance->camera) != 0 ||
        SAA_customContextGetIcon(context, &instance->icon) != 0) {
        free(instance);
        return NULL;
    }
    return instance;
}

// Makes n curves that hold their default constant and own no arrays. The same `activation` value
// should be passed to freeKeyCurves later, since it picks the defaults restored there.
KeyCurve* newKeyCurves(int32_t n, int32_t activation)
{
    KeyCurve* curves = (KeyCurve*)allocArray(n, sizeof(KeyCurve));
    if (!curves) return NULL;
    for (int32_t i = 0; i < n; ++i) resetKeyCurve(&curves[i], activation);
    return curves;
}

// Frees the arrays inside the records but not the record array itself, which stays with the
// caller. The records end up as newKeyCurves made them, so they can be filled again, and a second
// call finds nothing to free.
void freeKeyCurves(KeyCurve* curves, int32_t n, int32_t activation)
{
    if (!curves) return;
    for (int32_t i = 0; i < n; ++i) {
        KeyCurve* curve = &curves[i];
        // Most records of a cut hold a constant alone: nothing to hand back.
        if (curve->keyInterpolations || curve->keyTypes || curve->slopeTypes || curve->times || curve->values ||
            curve->inSlopes || curve->outSlopes) {
            free(curve->keyInterpolations);
            free(curve->keyTypes);
            free(curve->slopeTypes);
            free(curve->times);
            free(curve->values);
            free(curve->inSlopes);
            free(curve->outSlopes);
        }
        resetKeyCurve(curve, activation);
    }
}

RelationList* newRelationLists(int32_t n)
{
    RelationList* lists = (RelationList*)allocArray(n, sizeof(RelationList));
    if (!lists) return NULL;
    // A negative n is clamped to 0, because converted to size_t it would become a huge length for
    // memset.
    memset(lists, 0, (size_t)(n > 0 ? n : 0) * sizeof(RelationList));
    return lists;
}

// Empties the lists but leaves the `lists` array allocated. Zeroed lists have null pointers and a
// count of 0, so calling this again does no harm.
void freeRelationLists(RelationList* lists, int32_t n)
{
    if (!lists) return;
    for (int32_t i = 0; i < n; ++i) {
        RelationList* list = &lists[i];
        // The curves' own arrays go first, while list->count and list->activations are still
        // valid; freeing the record array before this would lose the pointers to them. A null
        // activations pointer is accepted.
        freeKeyCurves(list->activations, list->count, 1);
        free(list->activations);
        free(list->elements);
        free(list->nameLengths);
        free(list->prefixLengths);
        memset(list, 0, sizeof *list);
    }
}

// Empties a cut's stored animation and keeps its three arrays for reuse. They must have been
// allocated with this instance's channelCount and categoryCount, since those counts set how far
// the loops run; null arrays are skipped.
void freeCutAnimation(ShotSpliceInstance* instance, CutEntry* cut)
{
    freeKeyCurves(cut->values, instance->channelCount, 0);
    freeKeyCurves(cut->activations, instance->channelCount, 1);
    freeRelationLists(cut->relations, instance->categoryCount);
}
