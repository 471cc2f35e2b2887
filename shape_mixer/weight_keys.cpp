// Weight keys at the current frame. Each shape of rows 1 and up is edited through one current
// key: one of the curve's own keys found in the backup, or a temporary key the effect made. Shape 0,
// the reference's own shape, is never touched: every loop starts at shape 1.
#include "shape_mixer/weight_keys.h"

#include <math.h>
#include <stdlib.h>

#include "curve_library/array_alloc.h"
#include "curve_library/status_bar.h"

namespace {

// The step either side of a temporary key at which the curve is read for its slopes.
constexpr float kSlopeStep = 0.001f;
// A temporary key whose incoming slope exceeds its outgoing one by less than this is made smooth
// (slope type 1); the difference is signed.
constexpr float kSmoothSlopeGap = 0.01f;
constexpr int32_t kSmoothSlopeType = 1;
// The frame field is a different time from the play frame beyond this many seconds.
constexpr float kFrameTimeGap = 0.01f;
// The key the delete button must not take for another: the temporary key at its own time.
constexpr float kSameKeyTime = 0.0001f;

ShapeChannel* shapeOf(BlendInstance* instance, int32_t shape)
{
    return &instance->shapes[shape];
}

bool isTemporary(const ShapeChannel* s)
{
    return s->keyIndex < 0 && s->currentKeyLive;
}

// Allocates an array of a backup just before it is filled; null for a failed allocation.
template <typename T>
T* backupArray(int32_t n)
{
    ScratchArray<T> a(n);
    return !a ? NULL : a.release();
}

HostStatus fillBackup(SceneHandle* scene, const ElementHandle* curve, int32_t n, const KeyHandle* keys, KeyBackup* b)
{
    if ((b->times = backupArray<float>(n)) == NULL) return allocFailure();
    if (SAA_fcurveKeyGetTime(scene, curve, n, keys, b->times) != 0) return badResult();
    if ((b->values = backupArray<float>(n)) == NULL) return allocFailure();
    if (SAA_fcurveKeyGetValue(scene, curve, n, keys, b->values) != 0) return badResult();
    if ((b->interpolations = backupArray<int32_t>(n)) == NULL) return allocFailure();
    if (SAA_fcurveKeyGetInterpolation(scene, curve, n, keys, b->interpolations) != 0) return badResult();
    if ((b->inSlopes = backupArray<float>(n)) == NULL || (b->outSlopes = backupArray<float>(n)) == NULL)
        return allocFailure();
    if (SAA_fcurveKeyGetSlope(scene, curve, n, keys, b->inSlopes, b->outSlopes) != 0) return badResult();
    if ((b->slopeTypes = backupArray<int32_t>(n)) == NULL) return allocFailure();
    if (SAA_fcurveKeyGetSlopeType(scene, curve, n, keys, b->slopeTypes) != 0) return badResult();
    if ((b->keyTypes = backupArray<int32_t>(n)) == NULL) return allocFailure();
    if (SAA_fcurveKeyGetType(scene, curve, n, keys, b->keyTypes) != 0) return badResult();
    if ((b->tagged = backupArray<int16_t>(n)) == NULL) return allocFailure();
    if (SAA_fcurveKeyGetTagged(scene, curve, n, keys, b->tagged) != 0) return badResult();
    return 0;
}

HostStatus writeBackup(SceneHandle* scene, const ElementHandle* curve, int32_t n, const KeyHandle* keys, const KeyBackup* b)
{
    if (SAA_fcurveKeySetTime(scene, curve, n, keys, b->times) != 0) return badResult();
    if (SAA_fcurveKeySetValue(scene, curve, n, keys, b->values) != 0) return badResult();
    if (SAA_fcurveKeySetInterpolation(scene, curve, n, keys, b->interpolations) != 0) return badResult();
    if (SAA_fcurveKeySetSlope(scene, curve, n, keys, b->inSlopes, b->outSlopes) != 0) return badResult();
    if (SAA_fcurveKeySetSlopeType(scene, curve, n, keys, b->slopeTypes) != 0) return badResult();
    if (SAA_fcurveKeySetType(scene, curve, n, keys, b->keyTypes) != 0) return badResult();
    if (SAA_fcurveKeySetTagged(scene, curve, n, keys, b->tagged) != 0) return badResult();
    return 0;
}

HostStatus currentTime(BlendInstance* instance, int32_t* frame, float* t)
{
    if (SAA_sceneGetPlayCtrlCurrentFrame(&instance->scene, frame) != 0) return badResult();
    if (SAA_frame2Seconds(&instance->scene, *frame, t) != 0) return badResult();
    return 0;
}

// The key the shape edits at t: a backed-up key there, else a new temporary key with the curve's
// value at t.
HostStatus placeCurrentKey(BlendInstance* instance, int32_t shape, float t, bool evaluate)
{
    if (findKeyAtTime(instance, shape, t)) return 0;
    ShapeChannel* s = shapeOf(instance, shape);
    float value = 0.0f;
    if (evaluate && SAA_fcurveEval(&instance->scene, &s->weightCurve, t, &value) != 0) return badResult();
    if (createTempKey(instance, shape, t, value) != 0) return badResult();
    return 0;
}

}  // namespace

HostStatus freeShapeBackup(ShapeChannel* shape)
{
    KeyBackup* b = &shape->backup;
    free(b->times);
    free(b->values);
    free(b->interpolations);
    free(b->inSlopes);
    free(b->outSlopes);
    free(b->slopeTypes);
    free(b->keyTypes);
    free(b->tagged);
    b->times = b->values = b->inSlopes = b->outSlopes = NULL;
    b->interpolations = b->slopeTypes = b->keyTypes = NULL;
    b->tagged = NULL;
    shape->backupComplete = 0;
    return 0;
}

// Only a backup that ran to its end is marked complete; a half-filled one keeps its arrays for
// freeShapeBackup and is never written back.
HostStatus backupShapeKeys(BlendInstance* instance, int32_t shape)
{
    ShapeChannel* s = shapeOf(instance, shape);
    freeShapeBackup(s);
    int32_t n = 0;
    if (SAA_fcurveGetNbKeys(&instance->scene, &s->weightCurve, &n) != 0) return badResult();
    s->backup.keyCount = n > 0 ? n : 0;
    if (n > 0) {
        ScratchArray<KeyHandle> keys(n);
        if (!keys) return allocFailure();
        if (SAA_fcurveGetKeys(&instance->scene, &s->weightCurve, n, keys.data) != 0) return badResult();
        HostStatus st = fillBackup(&instance->scene, &s->weightCurve, n, keys.data, &s->backup);
        if (st != 0) return st;
    }
    s->backupComplete = 1;
    return 0;
}

// A curve keyed outside the dialog may have more keys than the backup: only the backed-up ones
// are written, and the smaller count is kept.
HostStatus restoreShapeKeys(BlendInstance* instance, int32_t shape)
{
    ShapeChannel* s = shapeOf(instance, shape);
    if (!s->backupComplete) return 0;
    int32_t n = 0;
    if (SAA_fcurveGetNbKeys(&instance->scene, &s->weightCurve, &n) != 0) return badResult();
    if (n < s->backup.keyCount) s->backup.keyCount = n > 0 ? n : 0;
    if (n < 1) return 0;
    ScratchArray<KeyHandle> keys(n);
    if (!keys) return allocFailure();
    if (SAA_fcurveGetKeys(&instance->scene, &s->weightCurve, n, keys.data) != 0) return badResult();
    if (s->backup.keyCount < 1) return 0;
    return writeBackup(&instance->scene, &s->weightCurve, s->backup.keyCount, keys.data, &s->backup);
}

int16_t findKeyAtTime(BlendInstance* instance, int32_t shape, float t)
{
    ShapeChannel* s = shapeOf(instance, shape);
    // A backed-up current key stops being the current one here; only a temporary key stays live,
    // so that a close never destroys one of the curve's own keys.
    if (s->keyIndex >= 0) s->currentKeyLive = 0;
    s->keyIndex = -1;
    if (!s->backupComplete) return 0;
    const KeyBackup* b = &s->backup;
    int32_t found = -1;
    for (int32_t i = b->keyCount - 1; i >= 0 && found < 0; --i)
        if (fabsf(b->times[i] - t) < kKeyNearTime) found = i;
    if (found < 0) return 0;
    ScratchArray<KeyHandle> keys(b->keyCount);
    if (!keys) {
        allocFailure();
        return 0;
    }
    // The fetch's status is not passed on; a curve that no longer holds the backed-up keys has
    // no key to edit here.
    if (SAA_fcurveGetKeys(&instance->scene, &s->weightCurve, b->keyCount, keys.data) != 0) return 0;
    s->keyIndex = found;
    s->currentKey = keys[found];
    s->currentKeyLive = 1;
    return 1;
}

HostStatus createTempKey(BlendInstance* instance, int32_t shape, float t, float value)
{
    ShapeChannel* s = shapeOf(instance, shape);
    if (s->keyIndex >= 0) return 0;
    SceneHandle* scene = &instance->scene;
    const ElementHandle* curve = &s->weightCurve;
    int32_t n = 0;
    if (SAA_fcurveGetNbKeys(scene, curve, &n) != 0) return badResult();
    float before = 0.0f, after = 0.0f;
    if (n > 0) {
        HostStatus st = SAA_fcurveEval(scene, curve, t - kSlopeStep, &before);
        if (st != 0) return st;
        st = SAA_fcurveEval(scene, curve, t + kSlopeStep, &after);
        if (st != 0) return st;
    }
    if (SAA_fcurveKeyCreate(scene, curve, 1, &s->currentKey) != 0) return badResult();
    s->currentKeyLive = 1;
    if (SAA_fcurveKeySetTime(scene, curve, 1, &s->currentKey, &t) != 0) return badResult();
    if (SAA_fcurveKeySetValue(scene, curve, 1, &s->currentKey, &value) != 0) return badResult();
    if (n == 0) return 0;
    float in = (value - before) / kSlopeStep;
    float out = (after - value) / kSlopeStep;
    if (SAA_fcurveKeySetSlope(scene, curve, 1, &s->currentKey, &in, &out) != 0) return badResult();
    if (in - out < kSmoothSlopeGap) {
        int32_t type = kSmoothSlopeType;
        if (SAA_fcurveKeySetSlopeType(scene, curve, 1, &s->currentKey, &type) != 0) return badResult();
    }
    return 0;
}

// Only a temporary key that still exists is destroyed: after a close, or on a shape that never
// got one, the handle names nothing of ours.
HostStatus dropTempKey(BlendInstance* instance, int32_t shape)
{
    ShapeChannel* s = shapeOf(instance, shape);
    if (!isTemporary(s)) return 0;
    if (SAA_fcurveKeyDestroy(&instance->scene, &s->weightCurve, 1, &s->currentKey) != 0) return badResult();
    s->currentKeyLive = 0;
    return 0;
}

HostStatus revertShapeKeys(BlendInstance* instance, int32_t shape)
{
    if (restoreShapeKeys(instance, shape) != 0) return badResult();
    ShapeChannel* s = shapeOf(instance, shape);
    s->keyIndex = -1;
    s->currentKeyLive = 0;
    return 0;
}

HostStatus clearWeightKeys(BlendInstance* instance, int32_t shape)
{
    ShapeChannel* s = shapeOf(instance, shape);
    int32_t n = 0;
    if (SAA_fcurveGetNbKeys(&instance->scene, &s->weightCurve, &n) != 0) return badResult();
    if (n < 1) return 0;
    ScratchArray<KeyHandle> keys(n);
    if (!keys) return allocFailure();
    if (SAA_fcurveGetKeys(&instance->scene, &s->weightCurve, n, keys.data) != 0) return badResult();
    if (SAA_fcurveKeyDestroy(&instance->scene, &s->weightCurve, n, keys.data) != 0) return badResult();
    // Whatever key the shape edited is gone with the others.
    s->keyIndex = -1;
    s->currentKeyLive = 0;
    return 0;
}

HostStatus openTempKeys(BlendInstance* instance)
{
    int32_t frame = 0;
    float t = 0.0f;
    HostStatus st = currentTime(instance, &frame, &t);
    if (st != 0) return st;
    for (int32_t shape = 1; shape < instance->shapeCount; ++shape) {
        freeShapeBackup(shapeOf(instance, shape));
        if (backupShapeKeys(instance, shape) != 0) return badResult();
        if (placeCurrentKey(instance, shape, t, shapeOf(instance, shape)->backup.keyCount > 0) != 0) return badResult();
    }
    return 0;
}

HostStatus commitShapeKey(CustomContext, int32_t item, void* record)
{
    BlendInstance* instance = (BlendInstance*)record;
    if (instance == NULL) return kMixerFailed;
    ItemRow row;
    if (!itemShapeRow(item, &row) || row.shape >= instance->shapeCount) return 0;
    ShapeChannel* s = shapeOf(instance, row.shape);
    // Outside the dialog the shape has no key to commit.
    if (!s->currentKeyLive) return 0;
    float t = 0.0f;
    if (SAA_fcurveKeyGetTime(&instance->scene, &s->weightCurve, 1, &s->currentKey, &t) != 0) return badResult();
    freeShapeBackup(s);
    if (backupShapeKeys(instance, row.shape) != 0) return badResult();
    // The backup now holds the key whatever the search finds. A search that could not fetch the
    // keys leaves the key looking temporary; the close would destroy it and write the backup
    // onto one key fewer, shifting every later key. It is the curve's own now: the shape edits
    // no key until the dialog finds one again.
    if (!findKeyAtTime(instance, row.shape, t)) s->currentKeyLive = 0;
    return 0;
}

HostStatus setCurrentKeyValue(BlendInstance* instance, const ElementHandle* element, int32_t shape,
                              const KeyHandle* key, float value)
{
    ShapeChannel* s = shapeOf(instance, shape);
    if (!s->currentKeyLive) return 0;
    if (SAA_fcurveKeySetValue(&instance->scene, &s->weightCurve, 1, key, &value) != 0) return badResult();
    float t = 0.0f;
    if (SAA_fcurveKeyGetTime(&instance->scene, &s->weightCurve, 1, key, &t) != 0) return badResult();
    if (SAA_updatelistEvalElement(&instance->scene, element, t) != 0) return badResult();
    return 0;
}

// ---- Frame field and key buttons ----------------------------------------------------------------

namespace {

struct Navigation {
    CustomContext context;
    BlendInstance* instance;
    int32_t playFrame;
    float playTime;
    int32_t fieldFrame;
    float fieldTime;
};

// Item 7: the play frame follows the frame field and every shape's current key moves with it.
HostStatus followFrameField(Navigation* nav)
{
    BlendInstance* instance = nav->instance;
    for (int32_t shape = 1; shape < instance->shapeCount; ++shape) {
        ShapeChannel* s = shapeOf(instance, shape);
        if (dropTempKey(instance, shape) != 0) return badResult();
        if (s->keyIndex >= 0 && restoreShapeKeys(instance, shape) != 0) return badResult();
        if (placeCurrentKey(instance, shape, nav->playTime, true) != 0) return badResult();
        // Shapes past the dialog's rows have no weight item to show.
        if (shape > kShapeRows) continue;
        float value = 0.0f;
        if (SAA_fcurveEval(&instance->scene, &s->weightCurve, nav->fieldTime, &value) != 0) return badResult();
        if (SAA_dialogitemSetFloatValue(nav->context, shapeRows.rows[shape - 1][kShapeWeight1], value) != 0)
            return badResult();
    }
    if (SAA_sceneRefresh(nav->context) != 0) return badResult();
    return 0;
}

// The current shape's keys and their times.
struct KeyList {
    int32_t n;
    KeyHandle* keys;
    float* times;
};

// A key found by the previous or next button becomes the shown frame.
HostStatus showKey(Navigation* nav, float time, int32_t frame)
{
    BlendInstance* instance = nav->instance;
    if (SAA_dialogitemSetIntValue(nav->context, kItemFrame, frame) != 0) return badResult();
    if (SAA_updatelistEvalElement(&instance->scene, &instance->reference, time) != 0) return badResult();
    if (SAA_sceneRefresh(nav->context) != 0) return badResult();
    return 0;
}

// Items 96 (step -1) and 97 (step +1): the nearest key before or after the frame field's time,
// passing over the temporary key at the play time and wrapping round the ends once. A second
// wrap means every other key lies at the shown frame: the scan ends without a result.
HostStatus stepToKey(Navigation* nav, const ShapeChannel* s, const KeyList& list, int32_t step)
{
    const int32_t first = step < 0 ? list.n - 1 : 0;
    const int32_t last = step < 0 ? 0 : list.n - 1;
    float target = nav->fieldTime;
    int32_t wraps = 0;
    for (int32_t i = first;;) {
        const float t = list.times[i];
        const bool temporaryHere = isTemporary(s) && fabsf(t - nav->playTime) < kKeyNearTime;
        const bool beyond = step < 0 ? !(t < target) : !(t > target);
        if (temporaryHere || beyond) {
            if (i != last) {
                i += step;
                continue;
            }
            if (++wraps > 1) return 0;
            target = list.times[step < 0 ? list.n - 1 : 0] + (step < 0 ? kKeyNearTime : -kKeyNearTime);
            i = first;
            continue;
        }
        int32_t frame = 0;
        if (SAA_seconds2Frame(&nav->instance->scene, t, &frame) != 0) return badResult();
        if (frame != nav->fieldFrame) return showKey(nav, t, frame);
        if (i == last) return 0;
        i += step;
    }
}

// Item 98: the key at the shown frame goes; a temporary current key goes with it.
HostStatus deleteKeyAtFrame(Navigation* nav, ShapeChannel* s, int32_t shape, const KeyList& list)
{
    BlendInstance* instance = nav->instance;
    SceneHandle* scene = &instance->scene;
    float currentTime = 0.0f;
    if (SAA_fcurveKeyGetTime(scene, &s->weightCurve, 1, &s->currentKey, &currentTime) != 0) return badResult();
    const bool temporary = isTemporary(s);
    for (int32_t i = list.n - 1; i >= 0; --i) {
        if (temporary && fabsf(list.times[i] - currentTime) < kSameKeyTime) continue;
        int32_t frame = 0;
        if (SAA_seconds2Frame(scene, list.times[i], &frame) != 0) return badResult();
        if (frame != nav->fieldFrame) continue;
        if (temporary) {
            if (SAA_fcurveKeyDestroy(scene, &s->weightCurve, 1, &s->currentKey) != 0) return badResult();
            s->currentKeyLive = 0;
        } else if (fabsf(list.times[i] - currentTime) < kSameKeyTime) {
            s->currentKeyLive = 0;
        }
        if (SAA_fcurveKeyDestroy(scene, &s->weightCurve, 1, &list.keys[i]) != 0) return badResult();
        freeShapeBackup(s);
        if (backupShapeKeys(instance, shape) != 0) return badResult();
        if (placeCurrentKey(instance, shape, nav->playTime, true) != 0) return badResult();
        return 0;
    }
    showStatus(kStatusError, "Not currently at a key!");
    return 0;
}

HostStatus useCurrentShapeKeys(Navigation* nav, int32_t item)
{
    BlendInstance* instance = nav->instance;
    const int32_t shape = instance->currentShape;
    // A current shape removed from the list, or never there, has no keys to move between.
    if (shape < 1 || shape >= instance->shapeCount) return 0;
    ShapeChannel* s = shapeOf(instance, shape);
    int32_t n = 0;
    if (SAA_fcurveGetNbKeys(&instance->scene, &s->weightCurve, &n) != 0) return badResult();
    if (n < 2 && s->keyIndex < 0) return 0;
    if (n < 1) return 0;
    ScratchArray<KeyHandle> keys(n);
    ScratchArray<float> times(n);
    if (!keys || !times) return kMixerFailed;
    if (SAA_fcurveGetKeys(&instance->scene, &s->weightCurve, n, keys.data) != 0) return badResult();
    if (SAA_fcurveKeyGetTime(&instance->scene, &s->weightCurve, n, keys.data, times.data) != 0) return badResult();
    KeyList list = {n, keys.data, times.data};
    HostStatus st = 0;
    if (item == kItemDeleteKey) {
        // The delete button works on the shape's current key, which exists only in the dialog.
        if (!s->currentKeyLive) return 0;
        st = deleteKeyAtFrame(nav, s, shape, list);
    } else {
        st = stepToKey(nav, s, list, item == kItemPreviousKey ? -1 : 1);
    }
    if (st != 0) return badResult();
    if (SAA_sceneRefresh(nav->context) != 0) return badResult();
    return 0;
}

// A frame field more than kFrameTimeGap from the play frame is handled by a second run from the
// new play frame; that run does not start a third.
HostStatus runNavigation(CustomContext context, int32_t item, BlendInstance* instance, bool again)
{
    Navigation nav = {context, instance, 0, 0.0f, 0, 0.0f};
    HostStatus st = currentTime(instance, &nav.playFrame, &nav.playTime);
    if (st != 0) return st;
    if (SAA_dialogitemGetIntValue(context, kItemFrame, &nav.fieldFrame) != 0) return badResult();
    if (SAA_frame2Seconds(&instance->scene, nav.fieldFrame, &nav.fieldTime) != 0) return badResult();
    if (item != kItemFrame) return useCurrentShapeKeys(&nav, item);
    if (SAA_sceneSetPlayCtrlCurrentFrame(&instance->scene, nav.fieldFrame) != 0) return badResult();
    if (fabsf(nav.playTime - nav.fieldTime) > kFrameTimeGap && again) return runNavigation(context, item, instance, false);
    return followFrameField(&nav);
}

}  // namespace

HostStatus navigateKeys(CustomContext context, int32_t item, void* record)
{
    BlendInstance* instance = (BlendInstance*)record;
    if (instance == NULL) return kMixerFailed;
    if (item != kItemFrame && item != kItemPreviousKey && item != kItemNextKey && item != kItemDeleteKey) return 0;
    // Only the setup and edit dialogs hold the keys open; a dialog left up by a shape list editor
    // that could not reopen it must not place or delete keys that no close would take back.
    if (instance->mode != 1 && instance->mode != 2) return 0;
    return runNavigation(context, item, instance, true);
}
