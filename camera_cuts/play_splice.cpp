// Play mode: the camera's curves and relations rebuilt as a splice of every cut that is on, each
// playing from its start frame to the next cut's, with two bridging keys in the last frame before
// each change.
#include <float.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "saa.h"
#include "curve_library/array_alloc.h"
#include "camera_cuts/shot_splice.h"
#include "curve_library/fcurve_snapshot.h"
#include "curve_library/status_bar.h"

namespace {

// Rebuilds the camera's animation from the stored cuts, working from a null-terminated array of
// the cuts that are on, sorted by start frame. buildPlayAnimation makes that array, hands it to
// the instance, marks which channels differ between cuts, clears the old animation and then
// splices the channels and the relations. Both walks begin at the cut playing at the range's first
// frame and stop once the next cut is missing or starts at or after the range's end. Stored curves
// are evaluated through temporary host curves on the CamData null, and the settle functions set
// the camera's plain values from the result.
constexpr float kFallbackFrameDuration = 0.04f;   // seconds, for a play rate of 0 or below
// Unrolled cycles beyond this many keys are taken for a curve that cannot be meant (a period of
// a few microseconds over a long range); the cycle then stays as the host plays it.
constexpr int64_t kMaxUnrolledKeys = 1 << 20;
// The attributes writeKeyRun puts on its keys. The two interpolations equal the stored defaults, 2
// for values and 0 for activations, so generated keys match a default record's curve.
constexpr int32_t kBridgeKeyType = 0;
constexpr int32_t kBridgeSlopeType = 1;
constexpr int32_t kBridgeValueInterpolation = 2;
constexpr int32_t kBridgeActivationInterpolation = 0;

ElementHandle emptyHandle()
{
    // The third word -1 marks a handle as empty, so a validity test can tell a curve that was
    // never created from a real one.
    ElementHandle handle = {{0, 0, -1, 0, 0}};
    return handle;
}

HostStatus playFrameDuration(SceneHandle* scene, float* duration)
{
    // Gives seconds per frame: a rate of 25 gives 0.04, a rate of 50 gives 0.02. The bridge times
    // and the cycle seam are fractions of this, so it must stay above 0, which the fallback
    // ensures.
    float rate = 0.0f;
    HostStatus st = SAA_sceneGetPlayCtrlFrameRate(scene, &rate);
    if (st != 0) return st;
    *duration = rate > 0.0f ? 1.0f / rate : kFallbackFrameDuration;
    return 0;
}

int32_t sortedLength(CutEntry* const* sorted)
{
    // Counts up to the null entry, so the array must be terminated, as sortActiveCuts leaves it.
    int32_t n = 0;
    while (sorted[n]) ++n;
    return n;
}

// The index of the cut playing at the frame among n >= 1 sorted cuts: the latest start at or
// before it, or the first. Start frames ascend strictly (one cut per start frame), so halving the
// range finds what a walk from the first cut finds, without a walk over 256 cuts per evaluation.
int32_t activeIndexIn(CutEntry* const* sorted, int32_t n, int32_t frame)
{
    int32_t low = 0;
    int32_t high = n - 1;
    while (low < high) {
        // The middle is rounded up because the low = middle branch must make progress: with low 1
        // and high 2, rounding down would give 1 again and loop forever. For starts 1, 40, 90 and
        // frame 50, middle 1 moves low to 1, then middle 2 moves high to 1, and the result is 1.
        const int32_t middle = low + (high - low + 1) / 2;
        if (sorted[middle]->startFrame <= frame)
            low = middle;
        else
            high = middle - 1;
    }
    // A frame before the first start drives high down to 0, so the first cut is the answer there
    // too.
    return low;
}

int32_t activeIndexAt(CutEntry* const* sorted, int32_t frame)
{
    return activeIndexIn(sorted, sortedLength(sorted), frame);
}

bool isActive(float constant)
{
    return constant > kActiveThreshold;
}

// Plain keys written with one set of attributes: bridging keys, activation keys.
struct KeyRun {
    // Room for two keys, which bounds the n that writeKeyRun accepts.
    float times[2];
    float values[2];
    float inSlopes[2];
    float outSlopes[2];
    int32_t keyTypes[2];
    int32_t slopeTypes[2];
    int32_t interpolations[2];
};

// Fills in the shared attributes, then wraps the run in a temporary KeyCurve so that
// createKeysFrom can write it like a stored record. The caller sets times, values and slopes
// beforehand; zeroed slopes are what the single keys and activation keys use.
HostStatus writeKeyRun(SceneHandle* scene, const ElementHandle* curve, KeyRun* run, int32_t n, int32_t interpolation)
{
    for (int32_t k = 0; k < n; ++k) {
        run->keyTypes[k] = kBridgeKeyType;
        run->slopeTypes[k] = kBridgeSlopeType;
        run->interpolations[k] = interpolation;
    }
    // This record borrows the run's arrays, which live on the caller's stack, so it must never
    // reach freeKeyCurves.
    KeyCurve source = {};
    source.keyCount = n;
    source.times = run->times;
    source.values = run->values;
    source.inSlopes = run->inSlopes;
    source.outSlopes = run->outSlopes;
    source.keyTypes = run->keyTypes;
    source.slopeTypes = run->slopeTypes;
    source.keyInterpolations = run->interpolations;
    return createKeysFrom(scene, curve, &source, 0, n);
}

void releaseSource(const KeyCurve* source, const KeyCurve* record)
{
    // unrollCycles returns either the cut's own record or a new copy, and comparing pointers is
    // how the two are told apart. Freeing the record itself would destroy the stored cut.
    if (source == record) return;
    KeyCurve* copy = const_cast<KeyCurve*>(source);
    freeKeyCurves(copy, 1, 0);
    free(copy);
}

// The range of keys with start <= time <= end: *first and the count.
int32_t keysWithin(const KeyCurve* record, float start, float end, int32_t* first)
{
    int32_t count = 0;
    *first = 0;
    for (int32_t k = 0; k < record->keyCount; ++k) {
        // Both ends are inclusive, and the result is a contiguous run only because key times
        // ascend. Times 0, 1, 2, 3 with the range 1 to 2 give first 1 and count 2.
        if (record->times[k] < start || record->times[k] > end) continue;
        if (count == 0) *first = k;
        ++count;
    }
    return count;
}

const RelationList* categoryOf(const CutEntry* cut, int32_t category)
{
    return &cut->relations[category];
}

}  // namespace

// Reads the range in frames and converts the current frame to seconds. It stops at the first host
// failure, so the outputs are complete only when it returns 0.
HostStatus getPlayRange(SceneHandle* scene, PlayRange* range, float* time)
{
    HostStatus st = SAA_sceneGetPlayCtrlStartFrame(scene, &range->start);
    if (st != 0) return st;
    st = SAA_sceneGetPlayCtrlEndFrame(scene, &range->end);
    if (st != 0) return st;
    st = SAA_sceneGetPlayCtrlCurrentFrame(scene, &range->current);
    if (st != 0) return st;
    return SAA_frame2Seconds(scene, range->current, time);
}

// qsort passes pointers to array slots, hence the extra dereference. Values are compared rather
// than subtracted, so distant start frames cannot overflow.
int compareCutStart(const void* a, const void* b)
{
    const CutEntry* left = *static_cast<CutEntry* const*>(a);
    const CutEntry* right = *static_cast<CutEntry* const*>(b);
    if (left->startFrame != right->startFrame) return left->startFrame < right->startFrame ? -1 : 1;
    if (left->number != right->number) return left->number < right->number ? -1 : 1;
    // Numbers are unique as the list makes them, but a stored list may repeat one: the list
    // order then decides, so that the order stays total.
    if (left->listPosition != right->listPosition) return left->listPosition < right->listPosition ? -1 : 1;
    return left < right ? -1 : (left > right ? 1 : 0);
}

// Returns a new array that the caller owns, or null both when no cut is on and when the allocation
// fails. buildPlayAnimation separates the two cases with anyCutOn.
CutEntry** sortActiveCuts(ShotSpliceInstance* instance)
{
    if (instance->cutCount < 1) return NULL;
    // The extra slot holds the terminator, needed when all cuts are on.
    CutEntry** sorted = (CutEntry**)allocArray(instance->cutCount + 1, sizeof(CutEntry*));
    if (!sorted) return NULL;
    int32_t n = 0;
    // The count limits the walk as well as the list's end, so the array cannot be overrun if the
    // two ever disagree.
    for (CutEntry* cut = instance->head; cut && n < instance->cutCount; cut = cut->next)
        if (cut->on) sorted[n++] = cut;
    if (n == 0) {
        free(sorted);
        return NULL;
    }
    qsort(sorted, (size_t)n, sizeof(CutEntry*), compareCutStart);
    int32_t kept = 0;
    for (int32_t i = 0; i < n; ++i) {
        // Enforces one cut per start frame, which activeIndexIn relies on. After sorting, the
        // lowest number comes first and stays: if cuts 3 and 7 both start at frame 40, cut 3 plays
        // and cut 7 is dropped from the array, though it remains in the list.
        if (kept > 0 && sorted[kept - 1]->startFrame == sorted[i]->startFrame) continue;
        sorted[kept++] = sorted[i];
    }
    sorted[kept] = NULL;
    return sorted;
}

int32_t anyCutOn(const ShotSpliceInstance* instance)
{
    int32_t n = 0;
    // Bounded exactly like the walk in sortActiveCuts, so both agree on whether a cut is on.
    for (const CutEntry* cut = instance->head; cut && n < instance->cutCount; cut = cut->next, ++n)
        if (cut->on) return 1;
    return 0;
}

// Works on any terminated array and measures its length at each call; playingCutAt answers the
// same question for the instance's kept array with its stored count.
CutEntry* activeCutAt(CutEntry* const* sorted, int32_t frame)
{
    if (!sorted || !sorted[0]) return NULL;
    return sorted[activeIndexAt(sorted, frame)];
}

CutEntry* playingCutAt(const ShotSpliceInstance* instance, int32_t frame)
{
    // Null outside play mode or before an array has been kept, so callers must be ready for no
    // cut.
    if (!instance->sortedCuts || instance->sortedCount < 1) return NULL;
    return instance->sortedCuts[activeIndexIn(instance->sortedCuts, instance->sortedCount, frame)];
}

// The instance takes ownership of the new array and the previous one is freed; the cuts it pointed
// to are untouched. The argument must not be the array already held. Null is accepted and leaves a
// count of 0.
void keepSortedCuts(ShotSpliceInstance* instance, CutEntry** sorted)
{
    free(instance->sortedCuts);
    instance->sortedCuts = sorted;
    instance->sortedCount = sorted ? sortedLength(sorted) : 0;
}

int32_t channelVaries(CutEntry* const* sorted, int32_t channel)
{
    if (!sorted || !sorted[0]) return 0;
    const float first = sorted[0]->values[channel].constant;
    for (int32_t i = 0; sorted[i]; ++i) {
        const KeyCurve* record = &sorted[i]->values[channel];
        if (record->keyCount > 0 || fabsf(record->constant - first) > kActiveThreshold) return 1;
    }
    return 0;
}

int32_t activationVaries(CutEntry* const* sorted, int32_t channel)
{
    if (!sorted || !sorted[0]) return 0;
    const bool active = isActive(sorted[0]->activations[channel].constant);
    for (int32_t i = 0; sorted[i]; ++i) {
        const KeyCurve* record = &sorted[i]->activations[channel];
        // Activation keys matter only in an active record, since activationAt ignores those of an
        // inactive one. If the first cut is inactive, a later active cut is caught by the next
        // test, and if all are inactive their keys change nothing.
        if (active && record->keyCount > 0) return 1;
        if (isActive(record->constant) != active) return 1;
    }
    return 0;
}

// Turns cycling into real keys that cover the segment, because in a splice the neighbouring cuts'
// keys occupy the time where the host would repeat the curve. Returns the record itself when there
// is nothing to repeat or no memory, else a copy; pass either to releaseSource.
const KeyCurve* unrollCycles(const KeyCurve* record, float segmentStart, float segmentEnd, float frameDuration)
{
    const int32_t n = record->keyCount;
    if (n < 2 || !record->times) return record;
    const double first = record->times[0];
    const double last = record->times[n - 1];
    const double period = last - first;
    const double before = first - segmentStart;
    const double after = segmentEnd - last;
    if (!isfinite(period) || !isfinite(before) || !isfinite(after)) return record;
    // No copies are needed when the keys already span the segment, and a period of 0 or less could
    // not be divided by below.
    if ((before <= 0.0 && after <= 0.0) || period <= 0.0) return record;
    // The extra copy ensures the repeats reach past the segment's edge. Keys at 1.0, 1.5 and 2.0
    // with a segment ending at 4.5 leave 2.5 to fill with a period of 1.0, so three copies follow,
    // the last at 4.0 to 5.0.
    const double copiesBefore =
        record->preExtrapolation == kCycleExtrapolation && before > 0.0 ? floor(before / period) + 1.0 : 0.0;
    const double copiesAfter =
        record->postExtrapolation == kCycleExtrapolation && after > 0.0 ? floor(after / period) + 1.0 : 0.0;
    if (copiesBefore == 0.0 && copiesAfter == 0.0) return record;
    // Sizes in doubles first: a tiny period over a long segment must not wrap an int.
    const double total = (copiesBefore + copiesAfter + 1.0) * (double)n;
    // Written as a negated comparison so that a NaN total is refused too. Passing it also
    // guarantees that the casts to int32_t below fit.
    if (!(total <= (double)kMaxUnrolledKeys)) return record;
    const int32_t capacity = (int32_t)total;
    const int32_t lowCopy = -(int32_t)copiesBefore;
    const int32_t highCopy = (int32_t)copiesAfter;

    KeyCurve* copy = newKeyCurves(1, 0);
    if (!copy) return record;
    // The cycle setting is kept on the copy so that spliceComponent still sees it and does not set
    // it on the host curve.
    copy->preExtrapolation = record->preExtrapolation;
    copy->postExtrapolation = record->postExtrapolation;
    copy->interpolation = record->interpolation;
    copy->constant = record->constant;
    copy->keyInterpolations = (int32_t*)allocArray(capacity, sizeof(int32_t));
    copy->keyTypes = (int32_t*)allocArray(capacity, sizeof(int32_t));
    copy->slopeTypes = (int32_t*)allocArray(capacity, sizeof(int32_t));
    copy->times = (float*)allocArray(capacity, sizeof(float));
    copy->values = (float*)allocArray(capacity, sizeof(float));
    copy->inSlopes = (float*)allocArray(capacity, sizeof(float));
    copy->outSlopes = (float*)allocArray(capacity, sizeof(float));
    // The copy's key count is still 0 here, so a partly allocated copy never claims keys. The
    // fallback is the record's own keys without repeats.
    if (!copy->keyInterpolations || !copy->keyTypes || !copy->slopeTypes || !copy->times || !copy->values ||
        !copy->inSlopes || !copy->outSlopes) {
        freeKeyCurves(copy, 1, 0);
        free(copy);
        return record;
    }
    // One period of margin on each side keeps neighbouring keys just outside the segment, which
    // spliceComponent may add at the two ends of the splice.
    const double low = segmentStart - period;
    const double high = segmentEnd + period;
    const double seam = 0.01 * frameDuration;
    int32_t kept = 0;
    for (int32_t k = lowCopy; k <= highCopy; ++k) {
        for (int32_t j = 0; j < n; ++j) {
            // Copy 0 is the stored curve, and negative k are repeats before it. Time is computed
            // in doubles from k rather than accumulated, so rounding does not grow from copy to
            // copy.
            double time = k * period + record->times[j];
            // The copies' end keys would meet their neighbours' at one time; a hundredth of a
            // frame apart keeps the order of the seam.
            if (k < 0 && j == n - 1) time -= seam;
            // With the keys 1.0, 1.5, 2.0 and a frame of 0.04, the first repeat starts at 2.0004
            // instead of on the original's last key at 2.0.
            if (k > 0 && j == 0) time += seam;
            if (time < low || time > high) continue;
            copy->times[kept] = (float)time;
            copy->values[kept] = record->values[j];
            copy->inSlopes[kept] = record->inSlopes[j];
            copy->outSlopes[kept] = record->outSlopes[j];
            copy->keyTypes[kept] = record->keyTypes[j];
            copy->keyInterpolations[kept] = record->keyInterpolations[j];
            // Repeated keys take slope type 1, the same type the bridging keys use; the stored
            // copy keeps its own types.
            copy->slopeTypes[kept] = k == 0 ? record->slopeTypes[j] : 1;
            ++kept;
        }
    }
    if (kept == 0) {
        freeKeyCurves(copy, 1, 0);
        free(copy);
        return record;
    }
    // Set last, from the keys actually kept, which may be fewer than the capacity because of the
    // range test.
    copy->keyCount = kept;
    return copy;
}

HostStatus evalKeyCurve(SceneHandle* scene, const ElementHandle* element, const KeyCurve* record,
                        const float* times, float* values, int32_t n)
{
    // A record without keys is its constant at all times, and no host curve is made for it.
    if (record->keyCount < 1) {
        for (int32_t k = 0; k < n; ++k) values[k] = record->constant;
        return 0;
    }
    ElementHandle scratch = emptyHandle();
    // The host does the interpolation: the record's keys go onto a temporary curve on the given
    // element. Callers pass the CamData null, so the camera's own curves are not involved. Each
    // call costs one such curve, so it pays to ask for several times at once.
    HostStatus st = SAA_modelFcurveCreateNodeMatte(scene, element, &scratch);
    if (st != 0) return st;
    st = applyKeyCurveWithActivation(scene, &scratch, record, NULL, 0);
    for (int32_t k = n - 1; st == 0 && k >= 0; --k) st = SAA_fcurveEval(scene, &scratch, times[k], &values[k]);
    // The scratch curve goes on every path: the creator hands back a curve left behind with its
    // keys, and the next evaluation would play them as well.
    HostStatus destroyed = SAA_fcurveDestroy(scene, &scratch);
    // An evaluation failure takes precedence; a failed destroy is reported only when the rest
    // succeeded.
    return st != 0 ? st : destroyed;
}

int32_t activationAt(SceneHandle* scene, const ElementHandle* element, const KeyCurve* record, float time)
{
    // The constant is the master switch: an inactive record is off even if it has keys. A null
    // record, meaning a relation the cut does not store, is off as well.
    if (!record || !isActive(record->constant)) return 0;
    if (record->keyCount < 1) return 1;
    float value = 0.0f;
    // A host failure reads as inactive here, since the result has no room for a status.
    if (evalKeyCurve(scene, element, record, &time, &value, 1) != 0) return 0;
    return isActive(value) ? 1 : 0;
}

// Writes a single 1.0 or 0.0 key holding the record's state at the given time. The record may be
// null, which gives 0.0.
HostStatus addActivationKey(SceneHandle* scene, const ElementHandle* element, const KeyCurve* record,
                            const ElementHandle* curve, float time)
{
    KeyRun run = {};
    run.times[0] = time;
    run.values[0] = activationAt(scene, element, record, time) ? 1.0f : 0.0f;
    return writeKeyRun(scene, curve, &run, 1, kBridgeActivationInterpolation);
}

// Creates the row's curves and then trims them, because channelCreateCurves makes the three
// components together. The flag arrays and startActivations are indexed by component from the
// row's first channel.
HostStatus createChannelCurves(ShotSpliceInstance* instance, const CameraChannel* row, const int32_t* varies,
                               const int32_t* activationVaries, ElementHandle valueCurves[3],
                               ElementHandle activationCurves[3], const KeyCurve* startActivations)
{
    SceneHandle* scene = &instance->scene;
    HostStatus st = channelCreateCurves(row, scene, &instance->camera, valueCurves);
    if (st != 0) return st;
    for (int32_t c = 0; c < row->componentCount; ++c) {
        // A component that does not vary loses its curve again. One whose activation varies gets
        // an activation curve; otherwise a single active flag is enough, since all spliced cuts
        // agree on it.
        if (!varies[c])
            st = destroyFcurveIfValid(scene, &valueCurves[c]);
        else if (activationVaries[c])
            st = SAA_fcurveCreateActivation(scene, &valueCurves[c], &activationCurves[c]);
        else
            st = SAA_fcurveSetActive(scene, &valueCurves[c], isActive(startActivations[c].constant) ? 1 : 0);
        if (st != 0) return st;
    }
    return 0;
}

// The four sample times of a value bridge before the change at T.
static void bridgeTimes(float change, float d, float t[4])
{
    // The times lie strictly between the last whole frame before the change and the change itself.
    // For a change at 2.0 and a frame of 0.04 they are 1.968, 1.972, 1.988 and 1.992, while the
    // frames are at 1.96 and 2.0, so the jump falls between frames.
    t[0] = change - 0.8f * d;
    t[1] = change - 0.7f * d;
    t[2] = change - 0.3f * d;
    t[3] = change - 0.2f * d;
}

// The value pass's bridge: from this cut's curve just before T to the next cut's just after.
// `mine` holds this cut's values at t0 and t1 when carried over, else null; `onward`, when given,
// names the change after the next cut, at which the next cut's values are taken as well.
static HostStatus addValueBridge(SceneHandle* scene, const ElementHandle* camData, const KeyCurve* record,
                                 const KeyCurve* nextRecord, const ElementHandle* curve, float change, float d,
                                 const float* mine, const float* onward, float carried[2])
{
    float t[4];
    bridgeTimes(change, d, t);
    float y[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    HostStatus st = 0;
    // The previous segment already evaluated this record at these two times, so reusing its values
    // spares a second temporary curve.
    if (mine) {
        y[0] = mine[0];
        y[1] = mine[1];
    } else {
        st = evalKeyCurve(scene, camData, record, &t[0], &y[0], 2);
    }
    if (st != 0) return st;
    float nextTimes[4] = {t[2], t[3], 0.0f, 0.0f};
    float nextValues[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (onward) {
        float later[4];
        bridgeTimes(*onward, d, later);
        nextTimes[2] = later[0];
        nextTimes[3] = later[1];
    }
    // One call serves both this bridge and the start of the next one. The last two times are asked
    // for only when onward is given, and carried is left untouched otherwise.
    st = evalKeyCurve(scene, camData, nextRecord, nextTimes, nextValues, onward ? 4 : 2);
    if (st != 0) return st;
    y[2] = nextValues[0];
    y[3] = nextValues[1];
    if (onward) {
        carried[0] = nextValues[2];
        carried[1] = nextValues[3];
    }
    // Only the two inner samples become keys; the outer ones supply slopes that continue each
    // cut's own motion. With a frame of 0.04 and the samples 1.0, 1.1, 5.0, 5.1, the slopes are
    // 25, 243.75 and 25.
    const float s0 = (y[1] - y[0]) / (t[1] - t[0]);
    const float s1 = (y[2] - y[1]) / (t[2] - t[1]);
    const float s2 = (y[3] - y[2]) / (t[3] - t[2]);
    KeyRun run = {};
    run.times[0] = t[1];
    run.values[0] = y[1];
    run.inSlopes[0] = s0;
    run.outSlopes[0] = s1;
    run.times[1] = t[2];
    run.values[1] = y[2];
    run.inSlopes[1] = s1;
    run.outSlopes[1] = s2;
    return writeKeyRun(scene, curve, &run, 2, kBridgeValueInterpolation);
}

static HostStatus addActivationBridge(SceneHandle* scene, const ElementHandle* camData, const KeyCurve* record,
                                      const KeyCurve* nextRecord, const ElementHandle* curve, float change, float d)
{
    KeyRun run = {};
    run.times[0] = change - 0.8f * d;
    run.times[1] = change - 0.2f * d;
    run.values[0] = activationAt(scene, camData, record, run.times[0]) ? 1.0f : 0.0f;
    run.values[1] = activationAt(scene, camData, nextRecord, run.times[1]) ? 1.0f : 0.0f;
    return writeKeyRun(scene, curve, &run, 2, kBridgeActivationInterpolation);
}

// A varying channel's curve that the splice left without keys would play 0.0: it holds the value
// of the cut instead.
static HostStatus keepCutValue(SceneHandle* scene, const ElementHandle* camData, const KeyCurve* record,
                               const ElementHandle* curve, float time)
{
    int32_t n = 0;
    HostStatus st = SAA_fcurveGetNbKeys(scene, curve, &n);
    // Keys from an earlier segment or bridge already give the curve its value, so nothing is
    // added.
    if (st != 0 || n > 0) return st;
    KeyRun run = {};
    run.times[0] = time;
    st = evalKeyCurve(scene, camData, record, &time, &run.values[0], 1);
    if (st != 0) return st;
    return writeKeyRun(scene, curve, &run, 1, kBridgeValueInterpolation);
}

// Copies one component's keys that fall inside the segment onto the spliced curve, for either the
// value or the activation pass. Bridging keys are not written here; spliceSegment adds them
// afterwards.
static HostStatus spliceComponent(SceneHandle* scene, const ElementHandle* camData, const KeyCurve* record,
                                  const ElementHandle* curve, int32_t activationPass, bool firstSegment,
                                  bool lastSegment, float segmentStart, float segmentEnd, float d)
{
    const bool cycles =
        record->preExtrapolation == kCycleExtrapolation || record->postExtrapolation == kCycleExtrapolation;
    const KeyCurve* source = cycles ? unrollCycles(record, segmentStart, segmentEnd, d) : record;
    int32_t first = 0;
    int32_t count = 0;
    // In the activation pass an inactive record's keys are ignored, so it falls through to a
    // single 0.0 key below.
    if (!activationPass || isActive(source->constant)) count = keysWithin(source, segmentStart, segmentEnd, &first);
    HostStatus st = 0;
    // An activation segment without keys still needs one to state whether it is on. An empty value
    // segment needs a key only when it is the last, because earlier ones are followed by a bridge
    // that supplies keys.
    if (count == 0) {
        if (activationPass)
            st = addActivationKey(scene, camData, record, curve, segmentStart);
        else if (lastSegment)
            st = keepCutValue(scene, camData, record, curve, segmentStart);
        releaseSource(source, record);
        return st;
    }
    // Takes the key just before the segment as well, so the unrolled cycle is already in motion
    // where the play range starts. Lowering first and raising count together leaves first + count
    // unchanged, so the test for the trailing key below still looks at the right key.
    if (firstSegment && record->preExtrapolation == kCycleExtrapolation && first > 0) {
        --first;
        ++count;
    }
    if (lastSegment && record->postExtrapolation == kCycleExtrapolation && first + count < source->keyCount) ++count;
    // Extrapolation belongs to the whole spliced curve, so only its outer ends may set it, from
    // the first and last cuts. A cycle is left out because on this curve it would repeat the keys
    // of the other cuts too.
    if (firstSegment && source->preExtrapolation != kCycleExtrapolation)
        st = SAA_fcurveSetPreExtrapolation(scene, curve, source->preExtrapolation);
    if (st == 0 && lastSegment && source->postExtrapolation != kCycleExtrapolation)
        st = SAA_fcurveSetPostExtrapolation(scene, curve, source->postExtrapolation);
    if (st == 0) st = createKeysFrom(scene, curve, source, first, count);
    // Released only after the keys have been written from it, and on the failure paths as well.
    releaseSource(source, record);
    return st;
}

// Writes one cut's stretch of a row: first each flagged component's own keys, then the bridge to
// the next cut. It runs once for values and once for activations, and the flags decide which
// components take part.
HostStatus spliceSegment(ShotSpliceInstance* instance, int32_t rowIndex, const CameraChannel* row,
                         const int32_t* flags, const CutEntry* cut, const CutEntry* next,
                         const ElementHandle curves[3], int32_t activationPass, int32_t firstSegment,
                         const PlayRange* range, BridgeCarry* carry)
{
    SceneHandle* scene = &instance->scene;
    bool anyFlag = false;
    for (int32_t c = 0; c < row->componentCount; ++c)
        if (flags[c]) anyFlag = true;
    // Returns before any host query, the usual way out of the activation pass when no activation
    // varies.
    if (!anyFlag) return 0;
    float d = 0.0f;
    float segmentStart = 0.0f;
    float playStart = 0.0f;
    float playEnd = 0.0f;
    HostStatus st = playFrameDuration(scene, &d);
    if (st == 0) st = SAA_frame2Seconds(scene, cut->startFrame, &segmentStart);
    if (st == 0) st = SAA_frame2Seconds(scene, range->start, &playStart);
    if (st == 0) st = SAA_frame2Seconds(scene, range->end, &playEnd);
    if (st != 0) return st;
    // Before the first cut's start that cut already plays, so its segment reaches back: with a cut
    // at frame 40 and a range from frame 1, keys from frame 1 on are taken.
    if (firstSegment && segmentStart > playStart) segmentStart = playStart;

    // The records are flat by channel, so adding the row index makes records[c] the row's
    // component c; for row 1, component 2 is channel 3.
    const KeyCurve* records = (activationPass ? cut->activations : cut->values) + rowIndex;
    const KeyCurve* nextRecords = next ? (activationPass ? next->activations : next->values) + rowIndex : NULL;
    const int32_t components = row->componentCount;
    float segmentEnd = playEnd;
    if (next) {
        st = SAA_frame2Seconds(scene, next->startFrame, &segmentEnd);
        if (st != 0) return st;
    } else {
        // With no next cut to limit it, the last segment extends past the play range to the latest
        // key of the row, so those keys are kept. Reading just the last entry relies on ascending
        // times.
        for (int32_t c = 0; c < components; ++c) {
            const KeyCurve* record = &records[c];
            if (record->keyCount > 0 && record->times[record->keyCount - 1] > segmentEnd)
                segmentEnd = record->times[record->keyCount - 1];
        }
    }

    for (int32_t c = 0; c < components; ++c) {
        if (!flags[c]) continue;
        st = spliceComponent(scene, &instance->camData, &records[c], &curves[c], activationPass, firstSegment != 0,
                             next == NULL, segmentStart, segmentEnd, d);
        if (st != 0) return st;
    }
    if (!next) return 0;
    // The next segment bridges too when the walk reaches it and it has a next cut of its own.
    float onward = 0.0f;
    const bool carryOn = carry && !activationPass && next->startFrame < range->end && carry->afterNext != NULL;
    if (carryOn) {
        st = SAA_frame2Seconds(scene, carry->afterNext->startFrame, &onward);
        if (st != 0) return st;
    }
    for (int32_t c = 0; c < components; ++c) {
        if (!flags[c]) continue;
        if (activationPass) {
            st = addActivationBridge(scene, &instance->camData, &records[c], &nextRecords[c], &curves[c], segmentEnd, d);
        } else {
            // A local buffer is needed because mine may point into the carry itself, which must
            // not change until the bridge is done.
            float carried[2] = {0.0f, 0.0f};
            const float* mine = carry && carry->valid[c] ? carry->values[c] : NULL;
            st = addValueBridge(scene, &instance->camData, &records[c], &nextRecords[c], &curves[c], segmentEnd, d,
                                mine, carryOn ? &onward : NULL, carried);
            if (carry && st == 0) {
                // Clearing the flag when nothing was carried keeps a later segment from reading
                // stale values.
                carry->valid[c] = carryOn ? 1 : 0;
                carry->values[c][0] = carried[0];
                carry->values[c][1] = carried[1];
            }
        }
        if (st != 0) return st;
    }
    return 0;
}

HostStatus spliceChannel(ShotSpliceInstance* instance, int32_t rowIndex, CutEntry* const* sorted,
                         const CameraChannel* row, const int32_t* varies, const int32_t* activationVaries,
                         const PlayRange* range)
{
    bool any = false;
    for (int32_t c = 0; c < row->componentCount; ++c)
        if (varies[c]) any = true;
    // A row on which no component varies gets no curve; its plain value is enough.
    if (!any || !sorted || !sorted[0]) return 0;
    // Cuts that ended before the play range are skipped, and the cut found here also supplies the
    // starting activation flags.
    int32_t k = activeIndexAt(sorted, range->start);
    ElementHandle valueCurves[3] = {emptyHandle(), emptyHandle(), emptyHandle()};
    ElementHandle activationCurves[3] = {emptyHandle(), emptyHandle(), emptyHandle()};
    HostStatus st = createChannelCurves(instance, row, varies, activationVaries, valueCurves, activationCurves,
                                        &sorted[k]->activations[rowIndex]);
    if (st != 0) return st;
    // Zeroed, so the first bridge finds no valid carried values and evaluates its own cut.
    BridgeCarry carry = {};
    for (bool first = true;; first = false) {
        const CutEntry* cut = sorted[k];
        const CutEntry* next = sorted[k + 1];
        // The entry two ahead is read only when the next one exists, so the read never passes the
        // terminator.
        carry.afterNext = next ? sorted[k + 2] : NULL;
        st = spliceSegment(instance, rowIndex, row, varies, cut, next, valueCurves, 0, first, range, &carry);
        if (st != 0) return st;
        // The activation pass has no carry, as its bridge needs just one sample from each side.
        // Its flags must be set only where varies is set, since other components have no
        // activation curve.
        st = spliceSegment(instance, rowIndex, row, activationVaries, cut, next, activationCurves, 1, first, range,
                           NULL);
        if (st != 0) return st;
        // The bridge toward a cut at or beyond the range's end has been written, but its segment
        // is not. With a range of 1 to 100 and cuts at 1, 50 and 100, two segments are spliced.
        if (!next || next->startFrame >= range->end) return 0;
        ++k;
    }
}

// An upper bound for the distinct elements, since one stored in several cuts is counted each time.
// The sum is 64-bit and clamped, so large stored counts cannot wrap to a small allocation size.
int32_t relationCountFrom(CutEntry* const* from, int32_t category)
{
    int64_t total = 0;
    for (int32_t i = 0; from[i]; ++i) {
        const int32_t count = categoryOf(from[i], category)->count;
        if (count > 0) total += count;
    }
    return total > INT32_MAX ? INT32_MAX : (int32_t)total;
}

// On entry total is the capacity, on return the number of distinct elements, in order of first
// appearance. Lists {A, B} and {B, C} go in as 4 and come out as A, B, C with 3. The caller frees
// the array.
ElementHandle* distinctRelationElements(SceneHandle* scene, CutEntry* const* from, int32_t* total,
                                        int32_t category)
{
    ElementHandle* elements = (ElementHandle*)allocArray(*total, sizeof(ElementHandle));
    if (!elements) return NULL;
    int32_t n = 0;
    for (int32_t i = 0; from[i]; ++i) {
        const RelationList* list = categoryOf(from[i], category);
        for (int32_t e = 0; e < list->count && n < *total; ++e) {
            bool taken = false;
            for (int32_t j = 0; j < n && !taken; ++j)
                taken = elementIsSame(scene, &elements[j], &list->elements[e]) != 0;
            if (!taken) elements[n++] = list->elements[e];
        }
    }
    *total = n;
    return elements;
}

// Makes the n elements the first side of the relation and the camera the second, then switches
// them on and asks for one activation curve per element. The relation must exist before the other
// two calls, and curves needs room for n handles.
HostStatus createSplicedRelations(SceneHandle* scene, const ElementHandle* elements, int32_t n,
                                  const ElementHandle* camera, ElementHandle* curves, int32_t relationType)
{
    ScratchArray<int16_t> flags(n);
    if (!flags) return kShotSpliceFailure;
    for (int32_t i = 0; i < n; ++i) flags[i] = 1;
    HostStatus st = SAA_relationCreate(scene, n, elements, 1, camera, relationType, 0);
    if (st != 0) return st;
    st = SAA_relationSetActive(scene, n, elements, 1, camera, relationType, flags.data);
    if (st != 0) return st;
    return SAA_relationFcurveCreateActivation(scene, n, elements, 1, camera, relationType, curves);
}

// The first stored element of the category that is the element (and, when asked, is active).
static const KeyCurve* findStoredRelation(SceneHandle* scene, const CutEntry* cut, int32_t category,
                                          const ElementHandle* element, bool activeOnly)
{
    const RelationList* list = categoryOf(cut, category);
    for (int32_t e = 0; e < list->count; ++e) {
        // When active ones are asked for, an inactive entry is passed over rather than ending the
        // search, so a later active entry for the same element can still be found.
        if (activeOnly && !isActive(list->activations[e].constant)) continue;
        if (elementIsSame(scene, &list->elements[e], element)) return &list->activations[e];
    }
    return NULL;
}

// The relation counterpart of spliceSegment, for one element and one cut. An element the cut does
// not store, or stores as inactive, gets a 0.0 key at the cut's start.
HostStatus spliceRelationSegment(SceneHandle* scene, const ElementHandle* camData, int32_t category,
                                 const CutEntry* cut, const CutEntry* next, const ElementHandle* element,
                                 const ElementHandle* curve)
{
    float d = 0.0f;
    float segmentStart = 0.0f;
    // The last cut has no upper limit, so activation keys beyond the play range are copied too.
    float segmentEnd = FLT_MAX;
    HostStatus st = playFrameDuration(scene, &d);
    if (st == 0) st = SAA_frame2Seconds(scene, cut->startFrame, &segmentStart);
    if (st == 0 && next) st = SAA_frame2Seconds(scene, next->startFrame, &segmentEnd);
    if (st != 0) return st;

    const KeyCurve* record = findStoredRelation(scene, cut, category, element, true);
    int32_t first = 0;
    const int32_t count = record ? keysWithin(record, segmentStart, segmentEnd, &first) : 0;
    st = count > 0 ? createKeysFrom(scene, curve, record, first, count)
                   : addActivationKey(scene, camData, record, curve, segmentStart);
    if (st != 0) return st;
    // If the next cut has no relation of this category, no bridge is written; its own segment,
    // when the walk reaches it, writes a 0.0 key at its start.
    if (!next || categoryOf(next, category)->count < 1) return 0;
    // The result may be null when the next cut lacks this element; the bridge then ends at 0.0.
    const KeyCurve* nextRecord = findStoredRelation(scene, next, category, element, false);
    return addActivationBridge(scene, camData, record, nextRecord, curve, segmentEnd, d);
}

HostStatus spliceRelationElement(SceneHandle* scene, const ElementHandle* camData, int32_t category,
                                 CutEntry* const* from, const PlayRange* range, const ElementHandle* element,
                                 const ElementHandle* curve)
{
    // Visits the cuts for each element even where they do not store it, because such a cut must
    // switch the relation off. The stopping rule is the one spliceChannel uses.
    for (int32_t k = 0;; ++k) {
        HostStatus st = spliceRelationSegment(scene, camData, category, from[k], from[k + 1], element, curve);
        if (st != 0) return st;
        if (!from[k + 1] || from[k + 1]->startFrame >= range->end) return 0;
    }
}

HostStatus spliceRelations(ShotSpliceInstance* instance, CutEntry* const* sorted, const PlayRange* range)
{
    if (!sorted || !sorted[0]) return 0;
    SceneHandle* scene = &instance->scene;
    CutEntry* const* from = &sorted[activeIndexAt(sorted, range->start)];
    for (int32_t category = 0; category < instance->categoryCount; ++category) {
        const int32_t type = kRelationCategories[category];
        // The old relations go before the count is looked at, so a category with nothing stored
        // ends up with no relation on the camera.
        HostStatus st = destroyRelations(instance, &instance->camera, type);
        if (st != 0) return st;
        int32_t total = relationCountFrom(from, category);
        if (total < 1) continue;
        ElementHandle* elements = distinctRelationElements(scene, from, &total, category);
        if (!elements) continue;
        ElementHandle* curves = (ElementHandle*)allocArray(total, sizeof(ElementHandle));
        if (!curves) {
            free(elements);
            continue;
        }
        // The handles start out empty, so none holds stray memory if the host fails before filling
        // them.
        for (int32_t j = 0; j < total; ++j) curves[j] = emptyHandle();
        st = createSplicedRelations(scene, elements, total, &instance->camera, curves, type);
        for (int32_t j = 0; st == 0 && j < total; ++j)
            st = spliceRelationElement(scene, &instance->camData, category, from, range, &elements[j], &curves[j]);
        // Both arrays are freed before the status is checked, so a failed element does not leak
        // them. This frees the handles' memory, not the host curves.
        free(curves);
        free(elements);
        if (st != 0) return st;
    }
    return 0;
}

// Sets the camera's plain values for one row at the instance's current time, which must be up to
// date. Components with a curve are evaluated and the others take the cut's constant: if only x of
// a position varies, y and z come from the cut.
HostStatus settleChannelValue(ShotSpliceInstance* instance, const CutEntry* cut, int32_t rowIndex,
                              const CameraChannel* row)
{
    SceneHandle* scene = &instance->scene;
    ElementHandle curves[3] = {emptyHandle(), emptyHandle(), emptyHandle()};
    HostStatus st = channelGetCurves(row, scene, &instance->camera, curves);
    if (st != 0) return st;
    float values[3] = {0.0f, 0.0f, 0.0f};
    for (int32_t c = 0; c < row->componentCount; ++c) {
        int16_t valid = 0;
        st = SAA_elementIsValid(scene, &curves[c], &valid);
        if (st != 0) return st;
        if (valid)
            st = SAA_fcurveEval(scene, &curves[c], instance->currentTime, &values[c]);
        else
            values[c] = cut->values[rowIndex + c].constant;
        if (st != 0) return st;
    }
    // The values are gathered first because a three-component setter takes them together.
    return channelSetValues(row, scene, &instance->camera, values);
}

HostStatus settleCameraValues(ShotSpliceInstance* instance, const CutEntry* cut)
{
    for (int32_t row = 0; !channelRowIsEnd(row); row = nextChannelRow(row)) {
        HostStatus st = settleChannelValue(instance, cut, row, &cameraChannels[row]);
        if (st != 0) return st;
    }
    return 0;
}

// Rebuilds the camera for play mode. The checks and flags that depend on the stored cuts come
// first, so running out of memory or having no cut on is found before the camera's animation is
// cleared.
HostStatus buildPlayAnimation(ShotSpliceInstance* instance)
{
    CutEntry** sorted = instance->head ? sortActiveCuts(instance) : NULL;
    // Short memory is not "no cut is on": the user would be told something false.
    if (!sorted && anyCutOn(instance)) return kShotSpliceFailure;
    if (!sorted) {
        // With nothing to play the instance returns to edit mode, and the camera's animation is
        // left as it was.
        instance->playMode = 0;
        return showStatus(kStatusWarning, "No active cameras");
    }
    // From here the instance owns the array, so the returns below must not free it.
    keepSortedCuts(instance, sorted);

    const int32_t channels = instance->channelCount;
    // One allocation holds both flag arrays, values in the first half and activations in the
    // second: with 17 channels, the activation flag of channel 3 is at index 20.
    ScratchArray<int32_t> flags(2 * channels);
    if (!flags) return kShotSpliceFailure;
    int32_t* varies = flags.data;
    int32_t* activationVariesFlags = flags.data + channels;
    for (int32_t c = 0; c < channels; ++c) {
        varies[c] = channelVaries(sorted, c);
        // Asked only for varying channels, because the others get no value curve that an
        // activation curve could belong to.
        activationVariesFlags[c] = varies[c] ? activationVaries(sorted, c) : 0;
    }
    // Old curves must be gone before the splice writes its keys, or the two would mix.
    HostStatus st = clearCameraAnimation(instance);
    if (st != 0) return st;
    PlayRange range = {0, 0, 0};
    // Also refreshes the instance's current time, which settleChannelValue evaluates at.
    st = getPlayRange(&instance->scene, &range, &instance->currentTime);
    if (st != 0) return st;
    for (int32_t row = 0; !channelRowIsEnd(row); row = nextChannelRow(row)) {
        st = spliceChannel(instance, row, sorted, &cameraChannels[row], &varies[row], &activationVariesFlags[row],
                           &range);
        if (st != 0) return st;
    }
    st = spliceRelations(instance, sorted, &range);
    if (st != 0) return st;
    // The cut to show depends on the current frame, while the splice started from the range's
    // first frame, so the two may be different cuts.
    CutEntry* cut = activeCutAt(sorted, range.current);
    if (!cut) return 0;
    return showCutSelection(instance, 0, instance->shownCut, cut);
}
