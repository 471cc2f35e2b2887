// Multi-key effect: keys at regular frames of the play range on the selected models and all their
// unselected descendants. A channel without animation gets new curves with constant keys and flat
// slopes; an animated channel is reported and, on request, gets extra keys sampled from its curve
// or set to its current value, or is replaced.
#include "keyframe_effects/multi_key.h"

#include <math.h>
#include <stdint.h>
#include <stdlib.h>

#include "saa.h"
#include "curve_library/status_bar.h"
#include "curve_library/array_alloc.h"

namespace {

constexpr HostStatus kAllocationFailed = 95;
// Equal to kAllocationFailed, so the status init returns does not tell a refused selection or
// option from a failed allocation; the status bar text is what sets a refusal apart.
constexpr HostStatus kRefusal = 95;
// Applied while the tolerance is still in frames, before buildKeyTimesInitFcurve divides it by the
// frame rate; at 25 frames per second it becomes 0.000004 seconds.
constexpr float kMinimumTolerance = 0.0001f;   // frames
// Keeps the division of the tolerance by the rate away from zero and from negative rates.
constexpr float kMinimumRate = 0.0001f;        // frames per second

// What buildKeyTimesInitFcurve tells its caller.
enum KeyTimesOutcome : int16_t {
    // Nothing to key, or the host failed to give the play range or a frame's time; init then
    // returns 0 without touching any curve.
    kKeyTimesStop = 0,
    kKeyTimesContinue = 1,
    kKeyTimesAllocationFailed = 95
};

// Indexed by group, in step with record->groups, kGroupTypes and the group constants; reordering
// one of them means reordering all.
constexpr const char* kGroupKeywords[kMultiKeyGroupCount] = {"FC_SCAL", "FC_ROT", "FC_EX_TRAN",
                                                             "FC_TRAN", "FC_SHAPE", "FC_LATTICE"};
// The first three groups work through kTransformGroupCalls and need no curve type, hence their
// zeros. The others pass theirs to SAA_fcurveGet.
constexpr int32_t kGroupTypes[kMultiKeyGroupCount] = {0, 0, 0, kFcurveMultiKeyTranslation, kFcurveMultiKeyShape,
                                                      kFcurveMultiKeyLattice};

using CurveTripleCall = HostStatus (*)(SceneHandle*, const ElementHandle*, ElementHandle*, ElementHandle*,
                                       ElementHandle*);
using ValueTripleCall = HostStatus (*)(SceneHandle*, const ElementHandle*, int32_t, float*, float*, float*);

// The host calls for one transform group. Each handles three curves or values at once, in the same
// order, so curve i always pairs with value i in keyTransformGroup.
struct TransformGroupCalls {
    CurveTripleCall getCurves;
    ValueTripleCall getValues;
    CurveTripleCall createCurves;
};

// Not constexpr: on Windows the host's functions are imported, and their addresses are known
// only once the library is loaded.
const TransformGroupCalls kTransformGroupCalls[3] = {
    {SAA_modelFcurveGetScaling, SAA_modelGetScaling, SAA_modelFcurveCreateScaling},
    {SAA_modelFcurveGetRotation, SAA_modelGetRotation, SAA_modelFcurveCreateRotation},
    {SAA_modelFcurveGetTranslation, SAA_modelGetTranslation, SAA_modelFcurveCreateTranslation},
};

// Shows the text and still returns a non-zero status, so the effect ends as failed even when the
// message was displayed. If showing it fails, that status is returned instead.
HostStatus refuse(int32_t level, const char* text)
{
    HostStatus st = showStatus(level, text);
    return st != 0 ? st : kRefusal;
}

// The result is the status bar's own: 0 lets the caller go on to add keys, and anything else ends
// the whole run.
HostStatus warnExistingGroupCurve(int group, const char* name)
{
    switch (group) {
    case kGroupScaling:
        return showStatusFormat(kStatusWarning, "At least a Scaling Function already exists for %s\n", name);
    case kGroupRotation:
        return showStatusFormat(kStatusWarning, "At least a Rotation Function already exists for %s\n", name);
    default:
        return showStatusFormat(kStatusWarning, "At least a Translation Function already exists for %s\n", name);
    }
}

// Must run before buildKeyTimesInitFcurve, which uses the offset, step and tolerance read here.
// The first host failure ends the reading and is returned.
HostStatus readOptionsInitFcurve(CustomContext context, MultiKeyInstance* record)
{
    CustomValueList values = nullptr;
    HostStatus st = SAA_customContextGetCustomValueList(context, &values);
    if (st != 0) return st;
    for (int g = 0; g < kMultiKeyGroupCount; ++g) {
        st = SAA_cusvalGetStateValue(values, kGroupKeywords[g], &record->groups[g].on);
        if (st != 0) return st;
    }
    st = SAA_cusvalGetStateValue(values, "SAMPLE", &record->sample);
    if (st != 0) return st;
    st = SAA_cusvalGetStateValue(values, "OVERRIDE", &record->override);
    if (st != 0) return st;
    st = SAA_cusvalGetStateValue(values, "ADDKEYS", &record->addKeys);
    if (st != 0) return st;
    st = SAA_cusvalGetIntValue(values, "OFFSET", &record->offset);
    if (st != 0) return st;
    // With a negative step the frames run from start + offset back towards the start, so a
    // negative offset would put the first frame before the play range and spoil the key count.
    if (record->offset < 0) record->offset = 0;
    st = SAA_cusvalGetIntValue(values, "STEP", &record->step);
    if (st != 0) return st;
    st = SAA_cusvalGetFloatValue(values, "EPS", &record->tolerance);
    // Also turns zero and negative input into the minimum. An undefined value compares false here
    // and passes through to the finite check below.
    if (record->tolerance < kMinimumTolerance) record->tolerance = kMinimumTolerance;
    if (st != 0) return st;
    // An infinite or undefined tolerance would make every list time "near" or none of them, and
    // the slopes meaningless.
    if (!isfinite(record->tolerance)) return refuse(kStatusError, "EPS must be a finite number");
    return 0;
}

// Fills keyTimes with the times in seconds at which keys are wanted and allocates the work buffers
// that every later curve shares. It converts the tolerance from frames to seconds in place, so it
// may run only once per record.
int16_t buildKeyTimesInitFcurve(CustomContext context, MultiKeyInstance* record)
{
    (void)context;
    SceneHandle* scene = &record->scene;
    int32_t start = 0;
    int32_t end = 0;
    float rate = 0.0f;
    if (SAA_sceneGetPlayCtrlStartFrame(scene, &start) != 0) return kKeyTimesStop;
    if (SAA_sceneGetPlayCtrlEndFrame(scene, &end) != 0) return kKeyTimesStop;
    if (SAA_sceneGetPlayCtrlFrameRate(scene, &rate) != 0) return kKeyTimesStop;
    // Written as a negation so that an undefined rate is replaced as well; a plain "rate <
    // minimum" would let it through.
    if (!(rate >= kMinimumRate)) rate = kMinimumRate;
    // From here on the tolerance is in seconds, the unit of the key times it is compared with.
    record->tolerance /= rate;

    // 64-bit arithmetic: OFFSET and STEP are whatever the user typed, and S + OFFSET or a step
    // multiple must not wrap round into the play range.
    int64_t first = static_cast<int64_t>(start) + record->offset;
    // A zero step would divide by zero below. A first frame past the play end leaves nothing to
    // key, whichever way the step runs.
    if (first > end || record->step == 0) return kKeyTimesStop;
    int64_t step = record->step;
    // A positive step counts up to the end: range 1 to 100, offset 0, step 10 gives 99 / 10 + 1 =
    // 10 frames, 1 to 91. A negative step counts back to the start: start 1, offset 10, step -3
    // gives 10 / 3 + 1 = 4 frames, 11, 8, 5 and 2. The times then descend, which is fine because
    // only the existing keys are searched, not this list.
    int64_t n = step > 0 ? (end - first) / step + 1 : record->offset / -step + 1;
    // A step of 1 over nearly the whole 32-bit frame range can exceed what keyTimeCount and the
    // host's key counts can hold.
    if (n > INT32_MAX) return kKeyTimesAllocationFailed;

    size_t count = static_cast<size_t>(n);
    // All six buffers have one slot per list time. That is enough for any curve, since each list
    // time yields at most one key. Whatever was allocated stays in the record on failure, for
    // freeMultiKeyInstance to release.
    record->keys = static_cast<KeyHandle*>(calloc(count, sizeof(KeyHandle)));
    record->keyTimes = static_cast<float*>(calloc(count, sizeof(float)));
    record->queuedTimes = static_cast<float*>(calloc(count, sizeof(float)));
    record->queuedValues = static_cast<float*>(calloc(count, sizeof(float)));
    record->inSlopes = static_cast<float*>(calloc(count, sizeof(float)));
    record->outSlopes = static_cast<float*>(calloc(count, sizeof(float)));
    if (!record->keys || !record->keyTimes || !record->queuedTimes || !record->queuedValues ||
        !record->inSlopes || !record->outSlopes)
        return kKeyTimesAllocationFailed;
    // Set only once every buffer exists, so a non-zero count always means that all six can be
    // indexed up to it.
    record->keyTimeCount = static_cast<int32_t>(n);

    // Every frame lies between the play start and end, so it fits the host's 32-bit frame.
    for (int64_t i = 0; i < n; ++i) {
        int32_t frame = static_cast<int32_t>(first + i * step);
        if (SAA_frame2Seconds(scene, frame, &record->keyTimes[i]) != 0) return kKeyTimesStop;
    }
    return kKeyTimesContinue;
}

int16_t curveIsValidInitFcurve(MultiKeyInstance* record, const ElementHandle* curve)
{
    // Starts at 0 so that a check which fails without writing its answer reads as "not valid".
    int16_t valid = 0;
    (void)SAA_elementIsValid(&record->scene, curve, &valid);
    return valid != 0 ? 1 : 0;
}

// With the override flag on, an existing curve is destroyed and reads as absent.
int16_t curveExistsInitFcurve(MultiKeyInstance* record, const ElementHandle* curve)
{
    if (!curveIsValidInitFcurve(record, curve)) return 0;
    // The caller is expected to create fresh curves after a 0, since with the override flag the
    // old one is gone.
    if (!record->override) return 1;
    (void)SAA_fcurveDestroy(&record->scene, curve);
    return 0;
}

// existing holds count key times in ascending order.
int16_t keyNearTimeInitFcurve(MultiKeyInstance* record, float time, int32_t count, const float* existing)
{
    // Binary search with strict bounds on both sides. With keys at 0, 1 and 2, tolerance 0.1 and
    // time 1.05, the search stops at index 1 because 1 + 0.1 > 1.05, and 0.9 < 1.05 < 1.1 gives 1.
    // For time 1.5 it stops at the key at 2, and 1.9 < 1.5 is false, which gives 0.
    const float tolerance = record->tolerance;
    // The first key with e + tolerance > time is the only candidate: any later one lies farther
    // above the time.
    int32_t low = 0;
    // One past the last index, so ending there means that every key lies below the time, or that
    // there are none.
    int32_t high = count;
    while (low < high) {
        int32_t mid = low + (high - low) / 2;
        if (existing[mid] + tolerance > time)
            high = mid;
        else
            low = mid + 1;
    }
    // Guards the read of existing[low]; with no keys at all the search ends here at once.
    if (low == count) return 0;
    float e = existing[low];
    return (e - tolerance < time && time < e + tolerance) ? 1 : 0;
}

// Estimates the slope at the time in slot queuedCount by evaluating the curve a little before and
// after it, and stores it as both in and out slope. The caller must have written queuedTimes in
// that slot and must not yet have raised the count. With t = 1, tolerance 0.01 and values 3.98 and
// 4.02 the slope is 0.04 / 0.02 = 2.
HostStatus slopeAtTimeInitFcurve(MultiKeyInstance* record, const ElementHandle* curve)
{
    const int32_t q = record->queuedCount;
    const float t = record->queuedTimes[q];
    const double tolerance = record->tolerance;
    // At 25 frames per second the smallest tolerance is 0.000004 seconds, while floats near t =
    // 200 are about 0.000015 apart, so there both sums round back to 200 and the two fallbacks
    // below take over.
    float low = static_cast<float>(static_cast<double>(t) - tolerance);
    float high = static_cast<float>(static_cast<double>(t) + tolerance);
    // Late in a scene the floats next to t lie farther apart than the tolerance, and t +/- the
    // tolerance rounds back onto t: sample at the nearest times the host can be given instead, and
    // divide by the distance actually sampled.
    if (!(low < t)) low = nextafterf(t, -INFINITY);
    if (!(high > t)) high = nextafterf(t, INFINITY);
    float valueLow = 0.0f;
    float valueHigh = 0.0f;
    HostStatus st = SAA_fcurveEval(&record->scene, curve, low, &valueLow);
    if (st != 0) return st;
    st = SAA_fcurveEval(&record->scene, curve, high, &valueHigh);
    if (st != 0) return st;
    // Worked out in double, and never divided by zero: the adjustments above leave low < t < high.
    double slope = (static_cast<double>(valueHigh) - valueLow) / (static_cast<double>(high) - low);
    record->inSlopes[q] = static_cast<float>(slope);
    record->outSlopes[q] = static_cast<float>(slope);
    return 0;
}

int compareTimes(const void* a, const void* b)
{
    float x = *static_cast<const float*>(a);
    float y = *static_cast<const float*>(b);
    // Yields -1, 0 or 1 without a subtraction. The difference of 0.25 and 0.5 converted to int
    // would be 0 and make them look equal.
    return (x > y) - (x < y);
}

// Queues the list times that no existing key lies near, valued from the curve (sample) or with
// the given value, each with the curve's own slope there.
HostStatus queueMissingKeys(MultiKeyInstance* record, const ElementHandle* curve, bool sample, float value)
{
    SceneHandle* scene = &record->scene;
    int32_t k = 0;
    HostStatus st = SAA_fcurveGetNbKeys(scene, curve, &k);
    if (st != 0) return st;
    // Sized by this curve's own key count, which has no relation to keyTimeCount; the record's
    // buffers could be too small for it.
    ScratchArray<KeyHandle> keys(k);
    ScratchArray<float> times(k);
    if (!keys || !times) return kAllocationFailed;
    if (k > 0) {
        st = SAA_fcurveGetKeys(scene, curve, k, keys.data);
        if (st != 0) return st;
        st = SAA_fcurveKeyGetTime(scene, curve, k, keys.data, times.data);
        if (st != 0) return st;
        // Sorted so that each list time is looked up, not compared with every key.
        qsort(times.data, static_cast<size_t>(k), sizeof(float), compareTimes);
    }

    // Starts a new queue over whatever the previous curve left in the shared buffers.
    record->queuedCount = 0;
    for (int32_t i = 0; i < record->keyTimeCount; ++i) {
        float t = record->keyTimes[i];
        // Compared only with the keys the curve had on entry. Queued times are not added to that
        // list, and no key is created until the queue is complete, so every value and slope is
        // evaluated on the unchanged curve.
        if (keyNearTimeInitFcurve(record, t, k, times.data)) continue;
        int32_t q = record->queuedCount;
        record->queuedTimes[q] = t;
        float queuedValue = value;
        if (sample) {
            st = SAA_fcurveEval(scene, curve, t, &queuedValue);
            if (st != 0) return st;
        }
        record->queuedValues[q] = queuedValue;
        st = slopeAtTimeInitFcurve(record, curve);
        if (st != 0) return st;
        // Raised last, because slopeAtTimeInitFcurve writes to the slot at queuedCount.
        ++record->queuedCount;
    }
    return 0;
}

HostStatus addMissingKeysInitFcurve(MultiKeyInstance* record, const ElementHandle* curve, float value)
{
    return queueMissingKeys(record, curve, false, value);
}

HostStatus sampleCurveInitFcurve(MultiKeyInstance* record, const ElementHandle* curve)
{
    return queueMissingKeys(record, curve, true, 0.0f);
}

// Turns the first count entries of the queue buffers into keys on the curve. Times come as an
// argument because they may be the full list or only the queued ones; values and slopes are taken
// from the record, so entry i of each must belong to times[i]. The count must not exceed
// keyTimeCount, the size of record->keys.
HostStatus createKeyBatchInitFcurve(MultiKeyInstance* record, const ElementHandle* curve, int32_t count,
                                    const float* times)
{
    // An empty queue is normal, for instance when every list time already has a key nearby.
    if (count < 1) return 0;
    SceneHandle* scene = &record->scene;
    // The keys must exist first: the calls after this one address them through the handles it
    // fills in.
    HostStatus st = SAA_fcurveKeyCreate(scene, curve, count, record->keys);
    if (st != 0) return st;
    st = SAA_fcurveKeySetTime(scene, curve, count, record->keys, times);
    if (st != 0) return st;
    st = SAA_fcurveKeySetValue(scene, curve, count, record->keys, record->queuedValues);
    if (st != 0) return st;
    return SAA_fcurveKeySetSlope(scene, curve, count, record->keys, record->inSlopes, record->outSlopes);
}

// Gives the curve one key per list time, all with the same value and flat slopes, so it holds that
// value throughout. It does not look for existing keys, so callers use it only on curves just
// created or just emptied.
HostStatus keyAllTimesInitFcurve(MultiKeyInstance* record, const ElementHandle* curve, float value)
{
    for (int32_t i = 0; i < record->keyTimeCount; ++i) {
        record->queuedValues[i] = value;
        record->inSlopes[i] = 0.0f;
        record->outSlopes[i] = 0.0f;
    }
    return createKeyBatchInitFcurve(record, curve, record->keyTimeCount, record->keyTimes);
}

// Empties the curve but keeps the curve itself, unlike curveExistsInitFcurve, which destroys it.
HostStatus removeAllKeysInitFcurve(MultiKeyInstance* record, const ElementHandle* curve)
{
    SceneHandle* scene = &record->scene;
    int32_t k = 0;
    HostStatus st = SAA_fcurveGetNbKeys(scene, curve, &k);
    if (st != 0) return st;
    ScratchArray<KeyHandle> keys(k);
    if (!keys) return kAllocationFailed;
    if (k < 1) return 0;
    st = SAA_fcurveGetKeys(scene, curve, k, keys.data);
    if (st != 0) return st;
    return SAA_fcurveKeyDestroy(scene, curve, k, keys.data);
}

// Extra keys on an existing curve as the sample and add-keys flags ask; with both off nothing is
// queued and no key is made.
HostStatus addKeysToExistingCurve(MultiKeyInstance* record, const ElementHandle* curve, float currentValue)
{
    // Without this reset, a run with both flags off would put the previous curve's queued keys on
    // this one.
    record->queuedCount = 0;
    HostStatus st = 0;
    // Sampling wins when both flags are on, and currentValue is then ignored.
    if (record->sample)
        st = sampleCurveInitFcurve(record, curve);
    else if (record->addKeys)
        st = addMissingKeysInitFcurve(record, curve, currentValue);
    if (st != 0) return st;
    return createKeyBatchInitFcurve(record, curve, record->queuedCount, record->queuedTimes);
}

// Handles the three curves of one transform as a unit. If any of them survives, only the surviving
// ones are considered for extra keys and the absent ones are not created; new curves are made only
// when none is left, either because there were none or because the override flag removed them.
HostStatus keyTransformGroup(MultiKeyInstance* record, const ElementHandle* model, int group, const char* name)
{
    SceneHandle* scene = &record->scene;
    const TransformGroupCalls& calls = kTransformGroupCalls[group];
    ElementHandle curves[3] = {{{0, 0, -1, 0, 0}}, {{0, 0, -1, 0, 0}}, {{0, 0, -1, 0, 0}}};
    float current[3] = {0.0f, 0.0f, 0.0f};
    HostStatus st = calls.getCurves(scene, model, &curves[0], &curves[1], &curves[2]);
    if (st != 0) return st;
    // Read before the loop below can destroy a curve, so that replacement keys hold the value the
    // model had while its old curves were in place.
    st = calls.getValues(scene, model, kSpaceLocal, &current[0], &current[1], &current[2]);
    if (st != 0) return st;

    bool none = true;
    for (int i = 0; i < 3; ++i) {
        if (!curveExistsInitFcurve(record, &curves[i])) continue;
        st = warnExistingGroupCurve(group, name);
        if (st != 0) return st;
        // Slot i of the values matches curve i, so an added key repeats the model's present value
        // on that same axis.
        st = addKeysToExistingCurve(record, &curves[i], current[i]);
        if (st != 0) return st;
        none = false;
    }
    if (!none) return 0;

    st = calls.createCurves(scene, model, &curves[0], &curves[1], &curves[2]);
    if (st != 0) return st;
    for (int i = 0; i < 3; ++i) {
        st = keyAllTimesInitFcurve(record, &curves[i], current[i]);
        if (st != 0) return st;
    }
    return 0;
}

// Handles the groups that have one curve looked up by type. Here the override flag empties and
// reuses the curve instead of destroying it, since for shape and lattice this effect has no way to
// create another.
HostStatus keyTypedCurve(MultiKeyInstance* record, const ElementHandle* model, int group, const char* name)
{
    SceneHandle* scene = &record->scene;
    const int32_t type = record->groups[group].type;
    ElementHandle curve = {{0, 0, -1, 0, 0}};
    HostStatus st = SAA_fcurveGet(scene, model, type, &curve);
    if (st != 0) return st;

    if (curveIsValidInitFcurve(record, &curve)) {
        if (record->override) {
            st = removeAllKeysInitFcurve(record, &curve);
            if (st != 0) return st;
            // No model value is read for these groups, so both replaced and new curves are keyed
            // at 0.
            return keyAllTimesInitFcurve(record, &curve, 0.0f);
        }
        st = showStatusFormat(kStatusWarning, "The Transformation Function already exists for %s\n", name);
        if (st != 0) return st;
        float current = 0.0f;
        // The current value is needed only when keys are added without sampling. It is taken from
        // the curve at the current frame, as there is no value call for these groups.
        if (!record->sample && record->addKeys) {
            int32_t frame = 0;
            float time = 0.0f;
            st = SAA_sceneGetPlayCtrlCurrentFrame(scene, &frame);
            if (st != 0) return st;
            st = SAA_frame2Seconds(scene, frame, &time);
            if (st != 0) return st;
            st = SAA_fcurveEval(scene, &curve, time, &current);
            if (st != 0) return st;
        }
        return addKeysToExistingCurve(record, &curve, current);
    }

    // Reached only when the model has no such curve. The two warnings return the status bar's
    // result, so a missing shape or lattice curve does not stop the rest of the run.
    switch (group) {
    case kGroupType7:
        st = SAA_fcurveCreate(scene, model, type, &curve);
        if (st != 0) return st;
        return keyAllTimesInitFcurve(record, &curve, 0.0f);
    case kGroupShape:
        return showStatusFormat(kStatusWarning, "Can't create Shape Fcurve for %s", name);
    default:
        return showStatusFormat(kStatusWarning, "Can't create Lattice Fcurve for %s", name);
    }
}

// Declared ahead because a model and its children are keyed by two functions that call each other.
HostStatus keyModelInitFcurve(MultiKeyInstance* record, const ElementHandle* model);

// Walks down one level and lets keyModelInitFcurve go deeper. Skipping a selected child skips its
// subtree too; those descendants are reached when the selection loop comes to that child, so they
// are not keyed twice.
HostStatus keyChildrenInitFcurve(MultiKeyInstance* record, const ElementHandle* model)
{
    SceneHandle* scene = &record->scene;
    int32_t n = 0;
    HostStatus st = SAA_modelGetNbChildren(scene, model, &n);
    if (st != 0) return st;
    if (n < 1) return 0;
    ScratchArray<ElementHandle> children(n);
    if (!children) return kAllocationFailed;
    st = SAA_modelGetChildren(scene, model, n, children.data);
    if (st != 0) return st;
    for (int32_t i = 0; i < n; ++i) {
        int32_t selectionType = 0;
        st = SAA_elementGetSelectionType(scene, &children[i], &selectionType);
        if (st != 0) return st;
        // A selected child is keyed by the selection loop itself.
        if (selectionType != 0) continue;
        st = keyModelInitFcurve(record, &children[i]);
        if (st != 0) return st;
    }
    return 0;
}

// Keys every enabled group on this model, then descends. The record's work buffers are shared by
// all models, which works because each curve's keys are created before the next curve or child
// starts.
HostStatus keyModelInitFcurve(MultiKeyInstance* record, const ElementHandle* model)
{
    SceneHandle* scene = &record->scene;
    int32_t length = 0;
    HostStatus st = SAA_elementGetNameLength(scene, model, &length);
    if (st != 0) return st;
    // Keeps the buffer at one character or more, so the terminator written below always has a
    // slot.
    if (length < 0) length = 0;
    ScratchArray<char> name(length + 1);
    if (!name) return kAllocationFailed;
    st = SAA_elementGetName(scene, model, length + 1, name.data);
    if (st != 0) return st;
    name[length] = '\0';

    // The group number also indexes kTransformGroupCalls, so these three groups must stay numbered
    // 0 to 2.
    for (int g = kGroupScaling; g <= kGroupTranslation; ++g) {
        if (!record->groups[g].on) continue;
        st = keyTransformGroup(record, model, g, name.data);
        if (st != 0) return st;
    }
    for (int g = kGroupType7; g <= kGroupLattice; ++g) {
        if (!record->groups[g].on) continue;
        st = keyTypedCurve(record, model, g, name.data);
        if (st != 0) return st;
    }
    // Runs even when no group applied to this model, so descendants are still visited.
    return keyChildrenInitFcurve(record, model);
}

// Takes the selection into the record and keys each model in it, ignoring other kinds of element.
// An error stops the loop, and keys made up to then stay in the scene.
HostStatus keySelection(MultiKeyInstance* record)
{
    SceneHandle* scene = &record->scene;
    int32_t n = 0;
    HostStatus st = SAA_selectlistGetNbElements(scene, &n);
    if (st != 0) return st;
    if (n < 1) return refuse(kStatusWarning, "An object must be selected");
    // Owned by the record, so the error returns below need not free it.
    record->selection = static_cast<ElementHandle*>(calloc(static_cast<size_t>(n), sizeof(ElementHandle)));
    if (!record->selection) return kAllocationFailed;
    record->selectionCount = n;
    st = SAA_selectlistGetElements(scene, n, record->selection);
    if (st != 0) return st;

    bool anyModel = false;
    for (int32_t i = 0; i < n; ++i) {
        int32_t chapter = 0;
        st = SAA_elementGetChapter(scene, &record->selection[i], &chapter);
        if (st != 0) return st;
        if (chapter != kChapterModel) continue;
        anyModel = true;
        st = keyModelInitFcurve(record, &record->selection[i]);
        if (st != 0) return st;
    }
    // Decided after the loop: a mixed selection is accepted as long as it holds one model.
    if (!anyModel) return refuse(kStatusWarning, "You must select a model");
    return 0;
}

}  // namespace

// Every pointer starts out null, which lets freeMultiKeyInstance take a record at any stage of
// init. Returns null when memory is short.
MultiKeyInstance* allocateMultiKeyInstance()
{
    MultiKeyInstance* record = static_cast<MultiKeyInstance*>(calloc(1, sizeof(MultiKeyInstance)));
    if (!record) return nullptr;
    for (int g = 0; g < kMultiKeyGroupCount; ++g) record->groups[g].type = kGroupTypes[g];
    return record;
}

// Accepts null and half-filled records, since free ignores the buffers that were never allocated.
void freeMultiKeyInstance(MultiKeyInstance* record)
{
    if (!record) return;
    free(record->selection);
    free(record->keyTimes);
    free(record->queuedTimes);
    free(record->keys);
    free(record->queuedValues);
    free(record->inSlopes);
    free(record->outSlopes);
    free(record);
}

extern "C" ZR_EXPORT HostStatus initInitFcurve(CustomContext context)
{
    HostStatus st = showBanner("ZR_SetMultiKeys", "Motion", "1.10");
    if (st != 0) return st;
    st = SAA_errorSetFilter(5);
    if (st != 0) return st;
    st = SAA_sceneInitInternal("SDKv1.82.1");
    if (st != 0) return st;
    MultiKeyInstance* record = allocateMultiKeyInstance();
    if (!record) return kAllocationFailed;
    // Attached before any further work, so that each later return can leave the record to
    // cleanupInitFcurve.
    st = SAA_customContextSetInstanceData(context, record);
    if (st != 0) {
        // Not attached, so no cleanup will ever see it.
        freeMultiKeyInstance(record);
        return st;
    }
    st = SAA_sceneGetCurrent(&record->scene);
    if (st != 0) return st;
    st = readOptionsInitFcurve(context, record);
    if (st != 0) return st;
    int16_t outcome = buildKeyTimesInitFcurve(context, record);
    // Ends quietly with success: an offset past the play end or a zero step is not treated as an
    // error.
    if (outcome == kKeyTimesStop) return 0;
    // Translated rather than passed on, because the outcome values are not host statuses:
    // kKeyTimesContinue is 1.
    if (outcome == kKeyTimesAllocationFailed) return kAllocationFailed;
    return keySelection(record);
}

extern "C" ZR_EXPORT HostStatus cleanupInitFcurve(CustomContext context)
{
    // Stays null if init failed before attaching a record, provided the host leaves it so; freeing
    // null then does nothing.
    void* record = nullptr;
    HostStatus st = SAA_customContextGetInstanceData(context, &record);
    if (st != 0) return st;
    freeMultiKeyInstance(static_cast<MultiKeyInstance*>(record));
    return 0;
}
