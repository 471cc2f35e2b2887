// Switching the root null between candidate centres, plotting the switches frame by frame along
// the keyed index "Parent", following the selection, and keeping the "Parent" keys whole.
#include "pivot_switcher/pivot_instance.h"

#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "curve_library/array_alloc.h"
#include "curve_library/fcurve_snapshot.h"
#include "curve_library/status_bar.h"
#include "saa.h"

namespace {

// The root's three ties to a candidate, in the order they are made and switched.
constexpr int32_t kPivotRelationTypes[] = {kRelationRotation, kRelationScaling, kRelationPosition};

// Reach, in seconds, within which followSelection treats an existing "Parent" key as lying at the
// frame's own time.
constexpr float kNearTime = 0.0001f;
// How far the curve may be from the current index before followSelection writes a key. Indices are
// whole numbers, so a real difference is at least 1 and this only absorbs float noise.
constexpr float kNearValue = 0.0001f;

HostStatus frameTime(PivotDriftInstance* record, int32_t frame, float* time)
{
    return SAA_frame2Seconds(&record->scene, frame, time);
}

// One model at the time of a frame, the update flag guarded as for any element evaluation.
HostStatus transformAtFrame(PivotDriftInstance* record, const ElementHandle* model, int32_t frame, TransformSRT* out)
{
    float time = 0.0f;
    HostStatus st = frameTime(record, frame, &time);
    if (st != 0) return st;
    return getModelTransformAt(record, model, time, out, &record->updateArmed);
}

// Every recorded child at the time of a frame, into one of the record's pose arrays.
HostStatus readChildPoses(PivotDriftInstance* record, int32_t frame, TransformSRT* poses)
{
    // Without children there is nothing to read, and neither the time conversion nor the arrays
    // are touched.
    if (record->childCount < 1) return 0;
    float time = 0.0f;
    HostStatus st = frameTime(record, frame, &time);
    if (st != 0) return st;
    for (int32_t i = 0; i < record->childCount; ++i) {
        // poses[i] belongs to children[i]; restoreChildPoses relies on the same pairing. A failure
        // part way leaves the earlier entries already overwritten.
        st = getModelTransformAt(record, &record->children[i], time, &poses[i], &record->updateArmed);
        if (st != 0) return st;
    }
    return 0;
}

// Writes the recorded global poses back onto the children after the root has been moved. The
// caller must have filled record->pose for the frame in question first: stepFrame does so before a
// backward switch, resetToStart before a replot.
HostStatus restoreChildPoses(PivotDriftInstance* record)
{
    for (int32_t i = 0; i < record->childCount; ++i) {
        HostStatus st = setModelTransform(record, &record->children[i], &record->pose[i], 1);
        if (st != 0) return st;
    }
    return 0;
}

// Copies the candidate's global transform at the frame onto the root, so that root and centre
// coincide before switchParent turns their relations on. k must be a valid candidate index; it is
// not checked here.
HostStatus placeRootAt(PivotDriftInstance* record, int32_t k, int32_t frame, int16_t flag)
{
    TransformSRT t;
    HostStatus st = transformAtFrame(record, &record->candidates[k], frame, &t);
    if (st != 0) return st;
    return setModelTransform(record, &record->root, &t, flag);
}

// The rounded "Parent" with the whole scene evaluated at the frame's time. The evaluation runs
// this instance's update, which the cleared flag turns into a no-op that re-arms it.
HostStatus readParentIndex(CustomContext context, PivotDriftInstance* record, int32_t frame, int32_t* k)
{
    float time = 0.0f;
    HostStatus st = frameTime(record, frame, &time);
    if (st != 0) return st;
    record->updateArmed = 0;
    st = SAA_updatelistGet(&record->scene);
    if (st != 0) return st;
    st = SAA_updatelistEvalScene(&record->scene, time);
    if (st != 0) return st;
    CustomValueList values;
    // "Parent" is read between the evaluation and the clearing of the update list, so it is the
    // value at this frame's time and not at the play control's current frame.
    st = SAA_customContextGetCustomValueList(context, &values);
    if (st != 0) return st;
    float parent = 0.0f;
    st = SAA_cusvalGetFloatValue(values, "Parent", &parent);
    if (st != 0) return st;
    *k = roundPivotIndex(parent, record->candidateCount);
    return SAA_updatelistClear(&record->scene);
}

// Steps from `from` to `to` inclusive, one frame at a time in the direction d; a walk that d
// would never bring to its end is empty.
HostStatus walkFrames(CustomContext context, PivotDriftInstance* record, int32_t from, int32_t to, int32_t d)
{
    // The difference is taken in 64 bits so that distant frames cannot overflow. From 5 to 3 with
    // d = 1 gives -2, an empty walk; equal ends give 0 and still take one step.
    if (((int64_t)to - (int64_t)from) * d < 0) return 0;
    // The loop ends only on meeting `to` exactly, so d has to be 1 or -1. The 64-bit counter can
    // step past the int32 range without overflowing.
    for (int64_t g = from;; g += d) {
        HostStatus st = stepFrame(context, record, (int32_t)g, d);
        if (st != 0) return st;
        if (g == to) return 0;
    }
}

int32_t directionTo(int32_t from, int32_t to)
{
    // Equal frames give -1. In plotToFrame with lastFrame = frame = 10 the walk would then run
    // from 9 to 10 with d = -1, which walkFrames treats as empty, so only the poses are read
    // again.
    return to > from ? 1 : -1;
}

int64_t distance(int32_t a, int32_t b)
{
    int64_t d = (int64_t)a - (int64_t)b;
    return d < 0 ? -d : d;
}

// The children back in their start poses and the root on the centre "Parent" gives at the start
// frame: where every replot begins.
HostStatus resetToStart(CustomContext context, PivotDriftInstance* record)
{
    // This has to come before switchParent, whose replot mode puts the children back from
    // record->pose. The test keeps memcpy away from arrays that may be null when there are no
    // children.
    if (record->childCount > 0) memcpy(record->pose, record->startPose, (size_t)record->childCount * sizeof(TransformSRT));
    int32_t k = 0;
    HostStatus st = readParentIndex(context, record, record->startFrame, &k);
    if (st != 0) return st;
    // Called even when k is already the current centre, unlike in stepFrame: the root still has to
    // be moved to where that centre stands at the start frame.
    return switchParent(record, k, record->startFrame, kSwitchReplot);
}

// Steps from one frame to another and records the children where the walk ends.
HostStatus walkAndRecord(CustomContext context, PivotDriftInstance* record, int32_t from, int32_t to, int32_t d)
{
    HostStatus st = walkFrames(context, record, from, to, d);
    if (st != 0) return st;
    // Keeps record->pose in step with the frame the walk ended on. lastFrame is not changed here.
    return readChildPoses(record, to, record->pose);
}

}  // namespace

PivotDriftInstance* newPivotDriftInstance(CustomContext context)
{
    // The zeroed memory gives the remaining fields their starting state: null arrays, counts of 0,
    // centre 0, plotting off and the rig not ready.
    PivotDriftInstance* record = (PivotDriftInstance*)calloc(1, sizeof(PivotDriftInstance));
    if (!record) return NULL;
    // The attach status is not looked at: the record is returned either way.
    (void)SAA_customContextSetInstanceData(context, record);
    record->root.words[2] = -1;
    record->parentCurve.words[2] = -1;
    record->curveCallbackArmed = 1;
    record->updateArmed = 1;
    record->active = 1;
    return record;
}

// The record itself stays allocated. With both counts at 0, the loops over children and candidates
// run no steps on the null arrays.
void releasePivotArrays(PivotDriftInstance* record)
{
    free(record->candidates);
    free(record->children);
    free(record->pose);
    free(record->startPose);
    record->candidates = NULL;
    record->children = NULL;
    record->pose = NULL;
    record->startPose = NULL;
    record->candidateCount = 0;
    record->childCount = 0;
}

int32_t roundPivotIndex(float value, int32_t candidateCount)
{
    float last = (float)(candidateCount - 1);
    // Written as a negated test because every comparison with NaN is false, so NaN also lands on
    // 0. Both clamps come before the cast, since converting an out-of-range float to an integer is
    // undefined. With 3 candidates, -0.3 gives 0, 1.5 gives 2 and 7.2 gives 2.
    if (!(value >= 0.0f)) value = 0.0f;
    if (value > last) value = last;
    // The half is added in double: in float the sum for the value just below 0.5 rounds up to 1.
    int32_t k = (int32_t)((double)value + 0.5);
    // With a count of 0, last is -1 and the sum is -0.5, which truncates to 0. The result is never
    // negative, but 0 is a usable index only when there is at least one candidate.
    return k < 0 ? 0 : k;
}

HostStatus getModelTransformAt(PivotDriftInstance* record, const ElementHandle* model, float time, TransformSRT* out,
                               int16_t* armed)
{
    SceneHandle* scene = &record->scene;
    // The flag is cleared so that an update of this instance set off by the evaluation does
    // nothing. Such an update would set the flag back to 1, and without one it would stay 0, so
    // the caller's value is put back explicitly at the end.
    int16_t remembered = *armed;
    *armed = 0;
    HostStatus st = SAA_updatelistGet(scene);
    if (st != 0) return st;
    st = SAA_updatelistEvalElement(scene, model, time);
    if (st != 0) return st;
    // The three getters must run after the evaluation and before the update list is cleared, so
    // that they see the model at the requested time.
    st = SAA_modelGetScaling(scene, model, kSpaceGlobal, &out->scaling[0], &out->scaling[1], &out->scaling[2]);
    if (st != 0) return st;
    st = SAA_modelGetRotation(scene, model, kSpaceGlobal, &out->rotation[0], &out->rotation[1], &out->rotation[2]);
    if (st != 0) return st;
    st = SAA_modelGetTranslation(scene, model, kSpaceGlobal, &out->translation[0], &out->translation[1],
                                 &out->translation[2]);
    if (st != 0) return st;
    st = SAA_updatelistClear(scene);
    if (st != 0) return st;
    *armed = remembered;
    return 0;
}

// Applies a transform in global space, so a child gets its recorded world pose wherever the root
// now stands. It stops at the first failing call, leaving the components set before it in place.
HostStatus setModelTransform(PivotDriftInstance* record, const ElementHandle* model, const TransformSRT* t, int16_t flag)
{
    SceneHandle* scene = &record->scene;
    HostStatus st = SAA_modelSetScaling(scene, model, 1, flag, kSpaceGlobal, t->scaling[0], t->scaling[1], t->scaling[2]);
    if (st != 0) return st;
    st = SAA_modelSetRotation(scene, model, 1, flag, kSpaceGlobal, t->rotation[0], t->rotation[1], t->rotation[2]);
    if (st != 0) return st;
    return SAA_modelSetTranslation(scene, model, 1, flag, kSpaceGlobal, t->translation[0], t->translation[1],
                                   t->translation[2]);
}

// Switches all three ties between one candidate and the root together. A failure part way leaves
// the types before it already switched.
HostStatus setPivotRelationsActive(PivotDriftInstance* record, const ElementHandle* candidate, const ElementHandle* root,
                                   int16_t active)
{
    for (int32_t type : kPivotRelationTypes) {
        HostStatus st = SAA_relationSetActive(&record->scene, 1, candidate, 1, root, type, &active);
        if (st != 0) return st;
    }
    return 0;
}

HostStatus createPivotRelations(PivotDriftInstance* record)
{
    for (int32_t i = 0; i < record->candidateCount; ++i) {
        const ElementHandle* candidate = &record->candidates[i];
        for (int32_t type : kPivotRelationTypes) {
            HostStatus st = SAA_relationCreate(&record->scene, 1, candidate, 1, &record->root, type, 0);
            if (st != 0) return st;
        }
        // Each candidate's ties are switched off before the next candidate's are made, so the root
        // ends up held by none of them. switchParent later turns on those of one centre.
        HostStatus st = setPivotRelationsActive(record, candidate, &record->root, 0);
        if (st != 0) return st;
    }
    return 0;
}

// Expects the old centre's relations to be off, and record->pose to hold the frame the mode needs:
// frame + 1 for a backward step, the start frame for a replot. For a backward switch at frame 10,
// the root goes to centre k as it is at 11, the children take their poses from 11, and the root
// then goes to centre k at 10.
HostStatus moveRigOnto(PivotDriftInstance* record, int32_t k, int32_t frame, int32_t mode)
{
    HostStatus st = 0;
    switch (mode) {
    case kSwitchBackward:
        // The root goes where the new centre is a frame later, the children keep the poses they
        // had there, and then the whole rig comes back to the frame on the new centre.
        st = placeRootAt(record, k, frame + 1, 0);
        if (st == 0) st = restoreChildPoses(record);
        if (st == 0) st = placeRootAt(record, k, frame, 1);
        return st;
    // The children are written after the root, so their recorded global poses are what remains
    // once the root has been placed.
    case kSwitchReplot:
        st = placeRootAt(record, k, frame, 0);
        if (st == 0) st = restoreChildPoses(record);
        return st;
    // Forward steps and the selection's placement move only the root; record->pose is neither used
    // nor refreshed.
    default:
        return placeRootAt(record, k, frame, 0);
    }
}

// The old ties come off before the move so that they cannot hold the root to the old centre, and
// the new ones go on once the root is in place. k may equal the current centre, as in a replot.
HostStatus switchParent(PivotDriftInstance* record, int32_t k, int32_t frame, int32_t mode)
{
    HostStatus st = setPivotRelationsActive(record, &record->candidates[record->current], &record->root, 0);
    if (st != 0) return st;
    st = moveRigOnto(record, k, frame, mode);
    if (st != 0) return st;
    st = setPivotRelationsActive(record, &record->candidates[k], &record->root, 1);
    if (st != 0) return st;
    // Set only after every step has succeeded, because the next switch uses it to know whose
    // relations to turn off.
    record->current = k;
    return 0;
}

HostStatus stepFrame(CustomContext context, PivotDriftInstance* record, int32_t frame, int32_t direction)
{
    int32_t k = 0;
    HostStatus st = readParentIndex(context, record, frame, &k);
    if (st != 0) return st;
    // The centre has not changed, so its active relations go on carrying the root and no work is
    // needed.
    if (k == record->current) return 0;
    if (direction == kSwitchBackward) {
        // Must be read before the switch, while the old centre still holds the root. If "Parent"
        // is 1 at frame 11 and 0 at frame 10, the backward step to 10 records the children at 11
        // under centre 1 and then hands them to centre 0.
        st = readChildPoses(record, frame + 1, record->pose);
        if (st != 0) return st;
    }
    // The directions 1 and -1 are also the values of the forward and backward switch modes, so the
    // direction passes straight through.
    return switchParent(record, k, frame, direction);
}

HostStatus plotToFrame(CustomContext context, PivotDriftInstance* record, int32_t frame)
{
    // Takes the shorter walk. With start 1 and last frame 100, going to 5 is 4 frames from the
    // start against 95, so it replots; from 20 to 15 it is 14 against 5, so it steps back. A tie
    // continues from the last frame.
    if (distance(frame, record->startFrame) < distance(record->lastFrame, frame))
        return replotFromStart(context, record, frame);
    int64_t jump = distance(record->lastFrame, frame);
    HostStatus st = 0;
    if (jump > 1 && (st = showStatus(kStatusInformation, "Recalculating position...")) != 0) return st;
    int32_t d = directionTo(record->lastFrame, frame);
    // lastFrame has already been plotted, so the walk begins one frame beyond it: from 20 to 15 it
    // visits 19 down to 15.
    st = walkAndRecord(context, record, record->lastFrame + d, frame, d);
    if (st != 0) return st;
    if (jump > 1) return showStatus(kStatusInformation, "...done");
    return 0;
}

HostStatus replotFromStart(CustomContext context, PivotDriftInstance* record, int32_t frame)
{
    HostStatus st = resetToStart(context, record);
    if (st != 0) return st;
    // resetToStart has already left the rig and record->pose at the start frame, so there is
    // nothing to walk.
    if (frame == record->startFrame) return 0;
    st = showStatus(kStatusInformation, "Recalculating position...");
    if (st != 0) return st;
    // The walk visits the start frame again, but the centre there is already current and that step
    // changes nothing. Frames before the start are reached by walking backward.
    st = walkAndRecord(context, record, record->startFrame, frame, directionTo(record->startFrame, frame));
    if (st != 0) return st;
    return showStatus(kStatusInformation, "...done");
}

// Derives new start poses from the rig as it stands at the frame, rather than replaying the old
// ones as replotFromStart does. It walks back to the start, records the children there, then walks
// forward again. For a frame before the start both walks are skipped and the children are simply
// read at each of the two frames.
HostStatus rebuildPlot(CustomContext context, PivotDriftInstance* record, int32_t frame)
{
    if (!record->plot) return 0;
    HostStatus st = showStatus(kStatusInformation, "Recalculating position...");
    if (st != 0) return st;
    if (frame >= record->startFrame) {
        st = walkFrames(context, record, frame, record->startFrame, -1);
        if (st != 0) return st;
    }
    st = readChildPoses(record, record->startFrame, record->pose);
    if (st != 0) return st;
    // Later replots begin from these poses, so they must be taken at the start frame, before the
    // forward walk.
    if (record->childCount > 0) memcpy(record->startPose, record->pose, (size_t)record->childCount * sizeof(TransformSRT));
    if (frame >= record->startFrame) st = walkFrames(context, record, record->startFrame, frame, 1);
    if (st == 0) st = readChildPoses(record, frame, record->pose);
    if (st != 0) return st;
    return showStatus(kStatusInformation, "...done");
}

HostStatus followSelection(PivotDriftInstance* record, int32_t frame)
{
    // While plotting is on, the centre comes from the "Parent" curve, so the selection must not
    // change it.
    if (record->plot || !record->active) return 0;
    SceneHandle* scene = &record->scene;
    int32_t n = 0;
    HostStatus st = SAA_selectlistGetNbElements(scene, &n);
    if (st != 0) return st;
    if (n < 1) return 0;
    ScratchArray<ElementHandle> selected(n);
    if (!selected) return kPivotFailure;
    st = SAA_selectlistGetElements(scene, n, selected.data);
    if (st != 0) return st;
    int32_t k = -1;
    // The first selected element that is a candidate wins, in selection order; the test on k ends
    // the outer loop as well.
    for (int32_t s = 0; s < n && k < 0; ++s)
        for (int32_t c = 0; c < record->candidateCount; ++c)
            if (elementIsSame(scene, &selected[s], &record->candidates[c])) {
                k = c;
                break;
            }
    if (k < 0 || k == record->current) return 0;

    st = switchParent(record, k, frame, kSwitchPlace);
    if (st != 0) return st;
    float time = 0.0f;
    st = frameTime(record, frame, &time);
    if (st != 0) return st;
    float value = 0.0f;
    st = SAA_fcurveEval(scene, &record->parentCurve, time, &value);
    if (st != 0) return st;
    // switchParent has already set current to the new index. If the curve gives 0 here and the new
    // centre is 2, a key of 2 is written; if it already gives 2, no key is added.
    if (fabsf(value - (float)record->current) > kNearValue) {
        // A key already within reach of the time is replaced, not doubled; whether one was there
        // does not matter.
        (void)fcurveKeyFindNear(scene, &record->parentCurve, time, kNearTime, 1);
        st = fcurveKeyAdd(scene, &record->parentCurve, time, (float)record->current);
        if (st != 0) return st;
    }
    return SAA_sceneSetPlayCtrlCurrentFrame(scene, frame);
}

// Rounds every key of "Parent" to a valid index, then, if plotting is on, replays the rig from the
// start frame to the current one, since an edited key can change the centre at any frame along the
// way.
HostStatus onParentCurveEdited(CustomContext context, ElementHandle* curve, void* data)
{
    (void)curve;
    PivotDriftInstance* record = (PivotDriftInstance*)data;
    if (!record || record->tornDown) return 0;
    // This is the call caused by the write-back further down: it only re-arms the callback, so the
    // next real edit is handled.
    if (!record->curveCallbackArmed) {
        record->curveCallbackArmed = 1;
        return 0;
    }
    SceneHandle* scene = &record->scene;
    HostStatus st = SAA_fcurveSetInterpolation(scene, &record->parentCurve, 0);
    if (st != 0) return st;

    FcurveSnapshot keys;
    fcurveSnapshotInit(&keys);
    keys.curve = record->parentCurve;
    st = fcurveSnapshotCapture(scene, &keys);
    if (st == 0) {
        // Only the values change; the key times stay as captured. With 3 candidates a key of 1.6
        // becomes 2 and a key of 5 also becomes 2.
        for (int32_t i = 0; i < keys.count; ++i)
            keys.values[i] = (float)roundPivotIndex(keys.values[i], record->candidateCount);
        // The write-back changes the curve again; that second call must do nothing.
        record->curveCallbackArmed = 0;
        st = fcurveSnapshotRestore(scene, &keys);
    }
    // Released before the status is looked at, so a failed capture or restore does not leak the
    // snapshot.
    fcurveSnapshotFree(&keys);
    if (st != 0) return st;

    int32_t frame = 0;
    st = SAA_sceneGetPlayCtrlCurrentFrame(scene, &frame);
    if (st != 0) return st;
    if (record->plot) {
        st = showStatus(kStatusInformation, "Recalculating position...");
        if (st != 0) return st;
        st = resetToStart(context, record);
        // At the start frame the reset alone is enough, because it has already restored the poses
        // and the centre.
        if (st == 0 && frame != record->startFrame)
            st = walkAndRecord(context, record, record->startFrame, frame, directionTo(record->startFrame, frame));
        if (st != 0) return st;
        st = showStatus(kStatusInformation, "...done");
        if (st != 0) return st;
    }
    st = SAA_sceneSetPlayCtrlCurrentFrame(scene, frame);
    if (st != 0) return st;
    // Stored last, once everything has succeeded, so that the next plotToFrame measures and steps
    // from this frame.
    record->lastFrame = frame;
    return 0;
}
