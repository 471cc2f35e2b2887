// ZR_PivotDrift: a root null put above a hierarchy and tied to candidate centres, only the
// current centre's ties active. The entry points, the reading of arguments and result, the dialog
// and the teardown that puts the scene back.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "curve_library/fcurve_snapshot.h"
#include "curve_library/array_alloc.h"
#include "curve_library/status_bar.h"
#include "pivot_switcher/pivot_instance.h"
#include "saa.h"

namespace {

constexpr int32_t kMaxCandidates = 1000;

enum DialogItem : int32_t {
    kItemApply = 1,
    kItemCancel = 2,
    kItemCandidateList = 12,
    kItemIndex = 13,
    kItemPlot = 18,
    kItemActive = 19
};

enum ReadMode : int32_t { kMakeRoot = 0, kFindRoot = 1 };

HostStatus onPivotDialogButton(CustomContext context, int32_t item, void* data);
HostStatus onCandidateListItem(CustomContext context, int32_t item, void* data);
HostStatus onPlotToggled(CustomContext context, int32_t item, void* data);

const CallbackBinding kPivotBindings[] = {
    {onPivotDialogButton, {kItemApply, kItemCancel, 0}},
    {onCandidateListItem, {kItemCandidateList, kItemIndex, 0}},
    {onPlotToggled, {kItemPlot, 0}},
    {NULL, {0}},
};

// A handle the host is asked to fill: an unchanged -1 in its third word reads as "none".
ElementHandle presetHandle()
{
    ElementHandle h = {{0, 0, -1, 0, 0}};
    return h;
}

HostStatus fetchRecord(CustomContext context, PivotDriftInstance** record)
{
    void* data = NULL;
    HostStatus st = SAA_customContextGetInstanceData(context, &data);
    *record = (PivotDriftInstance*)data;
    return st;
}

// The record an entry point works on: none attached, or one the cancel teardown emptied, is 95.
HostStatus fetchWorkingRecord(CustomContext context, PivotDriftInstance** record)
{
    HostStatus st = fetchRecord(context, record);
    if (st != 0) return st;
    return (!*record || (*record)->tornDown) ? kPivotFailure : 0;
}

HostStatus enterWithRecord(CustomContext context, PivotDriftInstance** record)
{
    HostStatus st = SAA_errorSetFilter(5);
    if (st != 0) return st;
    return fetchWorkingRecord(context, record);
}

// The edit dialog has no cancel action, so its table is registered without that item.
HostStatus registerBindings(CustomContext context, PivotDriftInstance* record, int32_t skippedItem)
{
    for (const CallbackBinding* row = kPivotBindings; row->callback; ++row)
        for (const int32_t* item = row->items; *item != 0; ++item) {
            if (*item == skippedItem) continue;
            HostStatus st = SAA_dialogitemAddCallback(context, *item, row->callback, record);
            if (st != 0) return st;
        }
    return 0;
}

HostStatus refuse(int32_t level, const char* text)
{
    HostStatus st = showStatus(level, text);
    return st != 0 ? st : kPivotFailure;
}

// The candidates in argument order, a repeated one dropped with a warning.
HostStatus readCandidates(CustomContext context, PivotDriftInstance* record)
{
    int32_t n = 0;
    HostStatus st = SAA_customContextGetNbArguments(context, &n);
    if (st != 0) return st;
    if (n < 1) return refuse(kStatusError, "No model selected");
    if (n > kMaxCandidates) return refuse(kStatusError, "Can not support so many arguments");
    ScratchArray<ElementHandle> candidates(n);
    ScratchArray<ElementHandle> arguments(n);
    if (!candidates || !arguments) return kPivotFailure;
    st = SAA_customContextGetArguments(context, n, arguments.data);
    if (st != 0) return st;
    int32_t kept = 0;
    for (int32_t i = 0; i < n; ++i) {
        bool repeated = false;
        for (int32_t j = 0; j < i && !repeated; ++j) repeated = elementIsSame(&record->scene, &arguments[j], &arguments[i]);
        if (!repeated) {
            candidates[kept++] = arguments[i];
            continue;
        }
        st = showStatusFormat(kStatusWarning, "Parent %d %s", i + 1, "has been already selected: not considered");
        if (st != 0) return st;
    }
    free(record->candidates);
    record->candidates = candidates.release();
    record->candidateCount = kept;
    return 0;
}

// Mode 0 makes the root above a hierarchy that has no parent yet; mode 1 finds it as the
// hierarchy's parent.
HostStatus findOrMakeRoot(PivotDriftInstance* record, const ElementHandle* hierarchy, int32_t mode)
{
    SceneHandle* scene = &record->scene;
    if (mode == kFindRoot) return SAA_modelGetParent(scene, hierarchy, &record->root);
    record->root = presetHandle();
    // The host fails this call for a model without a parent, so only a success or a handle
    // written means a parent is there.
    HostStatus st = SAA_modelGetParent(scene, hierarchy, &record->root);
    if (st == 0 || record->root.words[2] != -1) return refuse(kStatusWarning, "Cannot replace the hierarchy father");
    st = SAA_nullCreate(scene, &record->root);
    if (st != 0) return st;
    st = SAA_elementSetName(scene, &record->root, "ZR_PivotDrift_Root");
    if (st != 0) return st;
    return SAA_modelSetParent(scene, hierarchy, &record->root);
}

HostStatus readRootChildren(PivotDriftInstance* record)
{
    int32_t n = 0;
    HostStatus st = SAA_modelGetNbChildren(&record->scene, &record->root, &n);
    if (st != 0) return st;
    record->childCount = n;
    if (n < 1) return 0;
    ScratchArray<ElementHandle> children(n);
    if (!children) return kPivotFailure;
    record->children = children.release();
    ScratchArray<TransformSRT> pose(n);
    if (!pose) return kPivotFailure;
    record->pose = pose.release();
    ScratchArray<TransformSRT> startPose(n);
    if (!startPose) return kPivotFailure;
    record->startPose = startPose.release();
    return SAA_modelGetChildren(&record->scene, &record->root, n, record->children);
}

HostStatus readPivotSelection(CustomContext context, PivotDriftInstance* record, int32_t mode)
{
    HostStatus st = readCandidates(context, record);
    if (st != 0) return st;
    int32_t results = 0;
    st = SAA_customContextGetNbResults(context, &results);
    if (st != 0) return st;
    if (results != 1) return refuse(kStatusError, "One hierarchy must be selected");
    ElementHandle hierarchy = presetHandle();
    st = SAA_customContextGetResults(context, 1, &hierarchy);
    if (st != 0) return st;
    st = findOrMakeRoot(record, &hierarchy, mode);
    if (st != 0) return st;
    return readRootChildren(record);
}

HostStatus addCandidateEntry(CustomContext context, PivotDriftInstance* record, int32_t i)
{
    SceneHandle* scene = &record->scene;
    int32_t length = 0;
    HostStatus st = SAA_elementGetNameLength(scene, &record->candidates[i], &length);
    if (st != 0) return st;
    if (length < 0 || length > INT32_MAX - 6) return kNameBufferFailure;
    ScratchArray<char> name(length + 1);
    if (!name) return kNameBufferFailure;
    st = SAA_elementGetName(scene, &record->candidates[i], length + 1, name.data);
    if (st != 0) return st;
    name[length] = '\0';
    // The index fills five columns, then the name: L + 6 bytes hold both and the terminator.
    ScratchArray<char> label(length + 6);
    if (!label) return kNameBufferFailure;
    snprintf(label.data, (size_t)length + 6, "%-5d%s", i, name.data);
    return SAA_textlistCreateItem(context, kItemCandidateList, i, label.data);
}

HostStatus fillParentList(CustomContext context, PivotDriftInstance* record)
{
    HostStatus st = SAA_textlistClear(context, kItemCandidateList);
    if (st != 0) return st;
    st = SAA_textlistSetSelectionMode(context, kItemCandidateList, kListSelectOne);
    if (st != 0) return st;
    for (int32_t i = 0; i < record->candidateCount; ++i) {
        st = addCandidateEntry(context, record, i);
        if (st != 0) return st;
    }
    st = SAA_textlistSetSelected(context, kItemCandidateList, 1, 1, &record->current);
    if (st != 0) return st;
    return SAA_dialogitemSetFloatValue(context, kItemIndex, (float)record->current);
}

HostStatus selectCurrentCandidate(PivotDriftInstance* record)
{
    return SAA_selectlistSetElements(&record->scene, 1, 1, &record->candidates[record->current]);
}

HostStatus readIndexItem(CustomContext context, PivotDriftInstance* record, int32_t* k)
{
    float value = 0.0f;
    HostStatus st = SAA_dialogitemGetFloatValue(context, kItemIndex, &value);
    if (st != 0) return st;
    *k = roundPivotIndex(value, record->candidateCount);
    return 0;
}

// The root's children now, into a list of the caller's own.
HostStatus readChildList(PivotDriftInstance* record, const ElementHandle* root, ScratchArray<ElementHandle>* list,
                         int32_t* count)
{
    HostStatus st = SAA_modelGetNbChildren(&record->scene, root, count);
    if (st != 0 || *count < 1) return st;
    ScratchArray<ElementHandle> children(*count);
    if (!children) return kPivotFailure;
    st = SAA_modelGetChildren(&record->scene, root, *count, children.data);
    if (st != 0) return st;
    list->data = children.release();
    return 0;
}

// Undoes the relations and puts the recorded children back in their start pose; the root stays.
// Every pair that can be destroyed is, and the first failure is returned.
HostStatus undoPivotRelations(PivotDriftInstance* record, const ElementHandle* root)
{
    SceneHandle* scene = &record->scene;
    constexpr int32_t kDestroyOrder[] = {kRelationPosition, kRelationRotation, kRelationScaling};
    HostStatus first = 0;
    for (int32_t i = 0; i < record->candidateCount; ++i)
        for (int32_t type : kDestroyOrder) {
            HostStatus st = SAA_relationDestroy(scene, 1, &record->candidates[i], 1, root, type);
            if (first == 0) first = st;
        }
    int32_t n = 0;
    ScratchArray<ElementHandle> children(0);
    HostStatus st = readChildList(record, root, &children, &n);
    if (st != 0) return first != 0 ? first : st;
    for (int32_t c = 0; c < n; ++c)
        for (int32_t i = 0; i < record->childCount; ++i) {
            if (!elementIsSame(scene, &children[c], &record->children[i])) continue;
            st = setModelTransform(record, &record->children[i], &record->startPose[i], 1);
            if (st != 0) return first != 0 ? first : st;
        }
    return first;
}

// Cuts the root's children from it and removes the root: the set-up is undone.
HostStatus dismantleSetup(PivotDriftInstance* record, const ElementHandle* root)
{
    SceneHandle* scene = &record->scene;
    int32_t n = 0;
    ScratchArray<ElementHandle> children(0);
    HostStatus st = readChildList(record, root, &children, &n);
    if (st != 0) return st;
    for (int32_t c = 0; c < n; ++c) {
        ElementHandle parent = presetHandle();
        if (SAA_modelGetParent(scene, &children[c], &parent) != 0 || parent.words[2] == -1) continue;
        st = SAA_modelCutParent(scene, &children[c]);
        if (st != 0) return st;
    }
    return SAA_elementDestroy(scene, root);
}

// What remains of the scene work once the hierarchy, the arguments and the root are confirmed.
HostStatus teardownScene(CustomContext context, PivotDriftInstance* record, int16_t cancel)
{
    ElementHandle hierarchy = presetHandle();
    if (SAA_customContextGetResults(context, 1, &hierarchy) != 0 || hierarchy.words[2] == -1) return 0;
    int32_t n = 0;
    if (SAA_customContextGetNbArguments(context, &n) != 0 || n < 1) return 0;
    ScratchArray<ElementHandle> arguments(n);
    if (!arguments) return kPivotFailure;
    for (int32_t i = 0; i < n; ++i) arguments[i] = presetHandle();
    if (SAA_customContextGetArguments(context, n, arguments.data) != 0) return 0;
    for (int32_t i = 0; i < n; ++i)
        if (arguments[i].words[2] == -1) return 0;
    if (!record->rigReady && !cancel) return 0;

    // The hierarchy's parent now, which after a re-parenting need not be the root any more:
    // only the recorded root is ever cut or destroyed.
    ElementHandle root = presetHandle();
    HostStatus st = SAA_modelGetParent(&record->scene, &hierarchy, &root);
    if (st != 0) return st;
    if (root.words[2] == -1 || !elementIsSame(&record->scene, &root, &record->root)) return 0;
    return record->rigReady ? undoPivotRelations(record, &root) : dismantleSetup(record, &root);
}

HostStatus teardownPivotRig(CustomContext context, int16_t cancel)
{
    HostStatus st = SAA_errorSetFilter(5);
    if (st != 0) return st;
    PivotDriftInstance* record = NULL;
    st = fetchRecord(context, &record);
    if (st != 0 || !record) return st;
    st = teardownScene(context, record, cancel);
    // Nothing is left to work on after a teardown, whatever it managed: the arrays go on every
    // path, and after the cancel the instance only waits for cleanup.
    releasePivotArrays(record);
    if (cancel) record->tornDown = 1;
    return st;
}

HostStatus applyDialog(CustomContext context, PivotDriftInstance* record)
{
    SceneHandle* scene = &record->scene;
    int32_t frame = 0;
    HostStatus st = SAA_sceneGetPlayCtrlCurrentFrame(scene, &frame);
    if (st != 0) return st;
    int32_t k = 0;
    st = readIndexItem(context, record, &k);
    if (st != 0) return st;
    st = SAA_dialogitemGetStateValue(context, kItemActive, &record->active);
    if (st != 0) return st;
    int16_t plotBefore = record->plot;
    st = SAA_dialogitemGetStateValue(context, kItemPlot, &record->plot);
    if (st != 0) return st;

    // Before init the relations do not exist yet: the root is only placed, and init ties it.
    if (!record->rigReady) {
        st = moveRigOnto(record, k, frame, kSwitchPlace);
        if (st != 0) return st;
        record->current = k;
        return selectCurrentCandidate(record);
    }
    st = switchParent(record, k, frame, kSwitchPlace);
    if (st != 0) return st;
    record->current = k;
    if (record->plot && record->plot != plotBefore) {
        if (record->needReplot) {
            st = replotFromStart(context, record, frame);
            if (st != 0) return st;
            record->needReplot = 0;
        } else {
            st = rebuildPlot(context, record, frame);
            if (st != 0) return st;
        }
    }
    st = setPivotRelationsActive(record, &record->candidates[record->current], &record->root, record->active);
    if (st != 0) return st;
    st = selectCurrentCandidate(record);
    if (st != 0) return st;
    // The rig now stands at this frame; the next update walks on from here.
    record->lastFrame = frame;
    return 0;
}

HostStatus onPivotDialogButton(CustomContext context, int32_t item, void* data)
{
    PivotDriftInstance* record = (PivotDriftInstance*)data;
    if (!record || record->tornDown) return 0;
    if (item == kItemApply) return applyDialog(context, record);
    if (item == kItemCancel) return teardownPivotRig(context, 1);
    return 0;
}

HostStatus onCandidateListItem(CustomContext context, int32_t item, void* data)
{
    PivotDriftInstance* record = (PivotDriftInstance*)data;
    if (!record || record->tornDown) return 0;
    HostStatus st = 0;
    if (item == kItemCandidateList) {
        int32_t n = 0;
        st = SAA_textlistGetNbSelected(context, kItemCandidateList, &n);
        if (st != 0) return st;
        if (n == 1) {
            int32_t id = 0;
            st = SAA_textlistGetSelected(context, kItemCandidateList, 1, &id);
            if (st != 0) return st;
            st = SAA_dialogitemSetFloatValue(context, kItemIndex, (float)id);
            if (st != 0) return st;
        }
    } else if (item == kItemIndex) {
        int32_t k = 0;
        st = readIndexItem(context, record, &k);
        if (st != 0) return st;
        st = SAA_dialogitemSetFloatValue(context, kItemIndex, (float)k);
        if (st != 0) return st;
        st = SAA_textlistSetSelected(context, kItemCandidateList, 1, 1, &k);
        if (st != 0) return st;
    }
    int32_t k = 0;
    st = readIndexItem(context, record, &k);
    if (st != 0) return st;
    st = SAA_selectlistSetElements(&record->scene, 1, 1, &record->candidates[k]);
    if (st != 0) return st;
    return SAA_sceneRefresh(context);
}

// Setup and edit call it with no record; as a callback it gets the record, which it leaves alone.
HostStatus onPlotToggled(CustomContext context, int32_t item, void* data)
{
    PivotDriftInstance* record = (PivotDriftInstance*)data;
    if (item != kItemPlot || (record && record->tornDown)) return 0;
    int16_t plot = 0;
    HostStatus st = SAA_dialogitemGetStateValue(context, kItemPlot, &plot);
    if (st != 0) return st;
    st = SAA_dialogitemSetEnabledState(context, kItemActive, plot == 0 ? 1 : 0);
    if (st != 0) return st;
    if (plot) return SAA_dialogitemSetStateValue(context, kItemActive, plot);
    return 0;
}

// The dialog as setup and edit open it: the list, the current centre selected, the toggles,
// and the callbacks.
HostStatus showPivotDialog(CustomContext context, PivotDriftInstance* record, int32_t skippedItem)
{
    HostStatus st = fillParentList(context, record);
    if (st != 0) return st;
    st = selectCurrentCandidate(record);
    if (st != 0) return st;
    st = onPlotToggled(context, kItemPlot, NULL);
    if (st != 0) return st;
    return registerBindings(context, record, skippedItem);
}

HostStatus checkRootUnconstrained(PivotDriftInstance* record)
{
    constexpr int32_t kConstraintTypes[] = {kRelationPosition, kRelationRotation, kRelationScaling};
    for (int32_t type : kConstraintTypes) {
        int32_t cursor = 0;
        int32_t count = 0;
        HostStatus st =
            SAA_relationGetNbElementsExtended(&record->scene, &record->root, 0, type, 0, 0, &cursor, &count);
        if (st != 0) return st;
        if (count > 0) return refuse(kStatusError, "Hierarchy has constraints");
    }
    return 0;
}

// The record of a new instance: banner, filter (init has set it already), revision, allocation
// and the current scene.
HostStatus createInstance(CustomContext context, PivotDriftInstance** record, bool setFilter)
{
    HostStatus st = showBanner("ZR_PivotDrift", "Motion", "2.00");
    if (st != 0) return st;
    if (setFilter && (st = SAA_errorSetFilter(5)) != 0) return st;
    st = SAA_sceneInitInternal("SDKv1.82.1");
    if (st != 0) return st;
    *record = newPivotDriftInstance(context);
    if (!*record) return kPivotFailure;
    return SAA_sceneGetCurrent(&(*record)->scene);
}

HostStatus readCustomValues(CustomContext context, PivotDriftInstance* record)
{
    CustomValueList values;
    HostStatus st = SAA_customContextGetCustomValueList(context, &values);
    if (st != 0) return st;
    st = SAA_cusvalGetStateValue(values, "Active", &record->active);
    if (st != 0) return st;
    st = SAA_cusvalGetStateValue(values, "Plot", &record->plot);
    if (st != 0) return st;
    float parent = 0.0f;
    st = SAA_cusvalGetFloatValue(values, "Parent", &parent);
    if (st != 0) return st;
    record->current = roundPivotIndex(parent, record->candidateCount);
    return 0;
}

HostStatus readStartAndCurrentPoses(PivotDriftInstance* record)
{
    const int32_t frames[2] = {record->startFrame, record->lastFrame};
    TransformSRT* poses[2] = {record->startPose, record->pose};
    for (int32_t p = 0; p < 2; ++p) {
        float time = 0.0f;
        HostStatus st = SAA_frame2Seconds(&record->scene, frames[p], &time);
        if (st != 0) return st;
        for (int32_t i = 0; i < record->childCount; ++i) {
            st = getModelTransformAt(record, &record->children[i], time, &poses[p][i], &record->updateArmed);
            if (st != 0) return st;
        }
    }
    return 0;
}

// The first init: the ties made, the current centre's switched on with a mode, and "Parent" down
// to one key at the current frame.
HostStatus buildRig(PivotDriftInstance* record)
{
    SceneHandle* scene = &record->scene;
    HostStatus st = createPivotRelations(record);
    if (st != 0) return st;
    int16_t on = (record->active || record->plot) ? 1 : 0;
    float time = 0.0f;
    st = SAA_frame2Seconds(scene, record->lastFrame, &time);
    if (st != 0) return st;
    if (on) {
        TransformSRT t;
        st = getModelTransformAt(record, &record->candidates[record->current], time, &t, &record->updateArmed);
        if (st != 0) return st;
        st = setModelTransform(record, &record->root, &t, 0);
        if (st != 0) return st;
    }
    st = setPivotRelationsActive(record, &record->candidates[record->current], &record->root, on);
    if (st != 0) return st;
    FcurveSnapshot parent;
    fcurveSnapshotInit(&parent);
    parent.curve = record->parentCurve;
    st = fcurveSnapshotClear(scene, &parent);
    fcurveSnapshotFree(&parent);
    if (st != 0) return st;
    return fcurveKeyAdd(scene, &record->parentCurve, time, (float)record->current);
}

// A loaded scene: the plot is walked again, or the centre is the first one whose position tie
// the scene saved active.
HostStatus resumeRig(CustomContext context, PivotDriftInstance* record)
{
    if (record->plot) return rebuildPlot(context, record, record->lastFrame);
    if (!record->active) return 0;
    for (int32_t i = 0; i < record->candidateCount; ++i) {
        int16_t active = 0;
        HostStatus st = SAA_relationGetActive(&record->scene, 1, &record->candidates[i], 1, &record->root,
                                              kRelationPosition, &active);
        if (st != 0) return st;
        if (active) {
            record->current = i;
            break;
        }
    }
    return 0;
}

HostStatus initRecord(CustomContext context, int32_t state, PivotDriftInstance** out)
{
    if (state == kContextLoadedScene) {
        HostStatus st = createInstance(context, out, false);
        if (st != 0) return st;
        return readPivotSelection(context, *out, kFindRoot);
    }
    if (state != kContextFirstInit) return kPivotFailure;
    return fetchWorkingRecord(context, out);
}

}  // namespace

extern "C" ZR_EXPORT HostStatus setupZR_PivotDrift(CustomContext context)
{
    PivotDriftInstance* record = NULL;
    HostStatus st = createInstance(context, &record, true);
    if (st != 0) return st;
    st = readPivotSelection(context, record, kMakeRoot);
    if (st != 0) return st;
    st = checkRootUnconstrained(record);
    if (st != 0) return st;
    record->current = 0;
    return showPivotDialog(context, record, 0);
}

extern "C" ZR_EXPORT HostStatus initZR_PivotDrift(CustomContext context)
{
    HostStatus st = SAA_errorSetFilter(5);
    if (st != 0) return st;
    int32_t state = 0;
    st = SAA_customContextGetState(context, &state);
    if (st != 0) return st;
    PivotDriftInstance* record = NULL;
    st = initRecord(context, state, &record);
    if (st != 0) return st;
    SceneHandle* scene = &record->scene;

    record->curveCallbackArmed = 0;
    ElementHandle icon = presetHandle();
    st = SAA_customContextGetIcon(context, &icon);
    if (st != 0) return st;
    st = SAA_cusOperatorFcurveGet(scene, &icon, "Parent", &record->parentCurve);
    if (st != 0) return st;
    st = SAA_cusOperatorAddFcurveCallback(0, 0, "Parent", context, onParentCurveEdited, record);
    if (st != 0) return st;
    st = SAA_fcurveSetInterpolation(scene, &record->parentCurve, 0);
    if (st != 0) return st;
    st = SAA_sceneGetPlayCtrlStartFrame(scene, &record->startFrame);
    if (st != 0) return st;
    st = SAA_sceneGetPlayCtrlCurrentFrame(scene, &record->lastFrame);
    if (st != 0) return st;
    record->needReplot = 0;
    st = readCustomValues(context, record);
    if (st != 0) return st;
    st = readStartAndCurrentPoses(record);
    if (st != 0) return st;
    // Only now may a teardown restore the start poses and look for the relations.
    record->rigReady = 1;
    return state == kContextFirstInit ? buildRig(record) : resumeRig(context, record);
}

extern "C" ZR_EXPORT HostStatus updateZR_PivotDrift(CustomContext context)
{
    PivotDriftInstance* record = NULL;
    HostStatus st = enterWithRecord(context, &record);
    if (st != 0) return st;
    if (!record->updateArmed) {
        record->updateArmed = 1;
        return 0;
    }
    if (!record->active && !record->plot) return 0;
    int32_t frame = 0;
    st = SAA_sceneGetPlayCtrlCurrentFrame(&record->scene, &frame);
    if (st != 0) return st;
    if (record->plot) {
        if (frame == record->lastFrame) return 0;
        st = plotToFrame(context, record, frame);
    } else {
        st = followSelection(record, frame);
        if (st == 0 && frame != record->lastFrame) record->needReplot = 1;
    }
    if (st != 0) return st;
    record->lastFrame = frame;
    return 0;
}

extern "C" ZR_EXPORT HostStatus editZR_PivotDrift(CustomContext context)
{
    PivotDriftInstance* record = NULL;
    HostStatus st = enterWithRecord(context, &record);
    if (st != 0) return st;
    return showPivotDialog(context, record, kItemCancel);
}

extern "C" ZR_EXPORT HostStatus cleanupZR_PivotDrift(CustomContext context)
{
    PivotDriftInstance* record = NULL;
    HostStatus st = fetchRecord(context, &record);
    if (st != 0) return st;
    if (!record) return 0;
    // The scene is put back as far as it can be; the record goes whatever that returned.
    if (!record->tornDown) (void)teardownPivotRig(context, 0);
    releasePivotArrays(record);
    free(record);
    return 0;
}
