// The cut dialog. It shows the cut list as text-list item 13, one line per cut addressed by the
// cut's list position, and every action works on the cuts whose entries are selected there. The
// list reaches the scene's user data only when the dialog is closed.
#include "camera_cuts/cut_dialog.h"

#include <stdlib.h>
#include <string.h>

#include "camera_cuts/shot_splice.h"
#include "curve_library/array_alloc.h"
#include "curve_library/status_bar.h"

namespace {

constexpr CallbackBinding kCutDialogBindings[] = {
    {closeCutDialog, {kItemClose, kItemCancel, 0}},
    {onNewCut, {kItemNewCutReset, kItemNewCutKeep, 0}},
    {onDeleteCuts, {kItemDeleteCuts, 0}},
    {onMakeCurrent, {kItemMakeCurrent, 0}},
    {onToggleCuts, {kItemToggleCuts, 0}},
    {onRenameCut, {kItemRenameCut, 0}},
    {onSetStartFrame, {kItemSetStartFrame, 0}},
    {onPlayMode, {kItemPlayMode, 0}},
    {NULL, {0}},
};

// Greyed out in play mode: the splice was built from the cuts as they were, so they stay so.
constexpr int32_t kEditItems[] = {kItemNewCutReset, kItemNewCutKeep, kItemDeleteCuts, kItemMakeCurrent,
                                  kItemToggleCuts, kItemSetStartFrame, kItemRenameCut, kItemNameValue};

// The callback's instance, or none when the context no longer holds it: after the setup dialog's
// cancel the record is freed while the dialog is still up, and its items still call back.
HostStatus callbackInstance(CustomContext context, void* record, ShotSpliceInstance** instance)
{
    *instance = NULL;
    void* held = NULL;
    HostStatus st = SAA_customContextGetInstanceData(context, &held);
    if (st != 0) return st;
    if (held != NULL && held == record) *instance = (ShotSpliceInstance*)record;
    return 0;
}

HostStatus storeCurrentTime(ShotSpliceInstance* instance)
{
    int32_t frame = 0;
    HostStatus st = SAA_sceneGetPlayCtrlCurrentFrame(&instance->scene, &frame);
    if (st != 0) return st;
    return SAA_frame2Seconds(&instance->scene, frame, &instance->currentTime);
}

HostStatus selectEntry(CustomContext context, int32_t position)
{
    return SAA_textlistSetSelected(context, kItemCutList, 1, 1, &position);
}

// The start of every callback that acts on the selected entries: the instance (none when the
// context no longer holds it) and the selection marked on the cuts, 95 when it cannot be read.
HostStatus selectedCuts(CustomContext context, void* record, ShotSpliceInstance** instance, int32_t* count,
                        CutEntry** first)
{
    *count = 0;
    *first = NULL;
    HostStatus st = callbackInstance(context, record, instance);
    if (st != 0 || !*instance) return st;
    *first = markSelectedCuts(context, *instance, count);
    return *count < 0 ? kShotSpliceFailure : 0;
}

// A failed play-mode build keeps its sorted cuts with the editing items still usable, so a cut
// deleted then must leave them too: every evaluation in play mode reads them.
void forgetSortedCut(ShotSpliceInstance* instance, const CutEntry* cut)
{
    CutEntry** sorted = instance->sortedCuts;
    if (!sorted) return;
    int32_t kept = 0;
    for (int32_t i = 0; sorted[i]; ++i)
        if (sorted[i] != cut) sorted[kept++] = sorted[i];
    sorted[kept] = NULL;
    if (kept == 0)
        keepSortedCuts(instance, NULL);
    else
        instance->sortedCount = kept;
}

// The cut that stops being current keeps what the camera carries now, shown on its proxy.
HostStatus retireCurrentCut(CustomContext context, ShotSpliceInstance* instance, CutEntry* old)
{
    formatCutLine(instance, old);
    refreshCutLine(context, 0, old);
    HostStatus st = setCutProxyWireType(&instance->scene, old->proxy, kWireTypeOther);
    if (st != 0) return st;
    return storeCameraInCut(instance, old);
}

// The cut that becomes current goes onto the camera; its proxy follows the camera from now on.
HostStatus bringCutIntoCamera(CustomContext context, ShotSpliceInstance* instance, CutEntry* cut, int32_t select)
{
    instance->currentCut = cut;
    formatCutLine(instance, cut);
    refreshCutLine(context, select, cut);
    HostStatus st = clearProxyAnimation(instance, cut->proxy, kProxyRelationType);
    if (st != 0) return st;
    st = setCutProxyWireType(&instance->scene, cut->proxy, kWireTypeMarked);
    if (st != 0) return st;
    st = loadCutIntoCamera(instance, cut);
    if (st != 0) return st;
    st = showCutSelection(instance, 0, NULL, cut);
    if (st != 0) return st;
    return SAA_sceneRefresh(context);
}

}  // namespace

HostStatus setEditItemsUsable(CustomContext context, int32_t usable)
{
    for (int32_t item : kEditItems) {
        HostStatus st = SAA_dialogitemSetSensitivity(context, item, usable ? 0 : 1);
        if (st != 0) return st;
    }
    return 0;
}

void refreshCutLine(CustomContext context, int32_t select, const CutEntry* cut)
{
    SAA_textlistDestroyItem(context, kItemCutList, cut->listPosition);
    SAA_textlistCreateItem(context, kItemCutList, cut->listPosition, cut->line);
    if (select) selectEntry(context, cut->listPosition);
}

HostStatus clearListSelection(CustomContext context)
{
    int32_t n = 0;
    if (SAA_textlistGetNbSelected(context, kItemCutList, &n) != 0 || n < 1) return 0;
    ScratchArray<int32_t> positions(n);
    if (!positions) return kShotSpliceFailure;
    if (SAA_textlistGetSelected(context, kItemCutList, n, positions.data) != 0) return 0;
    SAA_textlistSetSelected(context, kItemCutList, 0, n, positions.data);
    return 0;
}

CutEntry* markSelectedCuts(CustomContext context, ShotSpliceInstance* instance, int32_t* count)
{
    *count = 0;
    for (CutEntry* cut = instance->head; cut; cut = cut->next) cut->selected = 0;
    int32_t n = 0;
    if (SAA_textlistGetNbSelected(context, kItemCutList, &n) != 0 || n < 1) return NULL;
    ScratchArray<int32_t> positions(n);
    if (!positions) {
        *count = -1;
        return NULL;
    }
    if (SAA_textlistGetSelected(context, kItemCutList, n, positions.data) != 0) return NULL;
    for (int32_t i = 0; i < n; ++i) {
        CutEntry* cut = findCutAtPosition(instance, positions[i]);
        if (cut) cut->selected = 1;
    }
    *count = n;
    return findCutAtPosition(instance, positions[0]);
}

HostStatus openCutDialog(CustomContext context, ShotSpliceInstance* instance)
{
    HostStatus st = SAA_textlistClear(context, kItemCutList);
    if (st != 0) return st;
    st = SAA_textlistSetSelectionMode(context, kItemCutList, 1);
    if (st != 0) return st;
    st = storeCurrentTime(instance);
    if (st != 0) return st;
    st = SAA_dialogitemSetStateValue(context, kItemPlayMode, (int16_t)instance->playMode);
    if (st != 0) return st;
    st = setEditItemsUsable(context, instance->playMode == 0);
    if (st != 0) return st;
    st = showCutSelection(instance, 0, NULL, instance->currentCut);
    if (st != 0) return st;
    st = SAA_sceneRefresh(context);
    if (st != 0) return st;

    // From here on the dialog is usable as far as the host lets it be: a callback or an entry the
    // host refuses leaves an item dead or a line missing, which the user sees, not a failure.
    for (const CallbackBinding* row = kCutDialogBindings; row->callback; ++row)
        for (const int32_t* item = row->items; *item != 0; ++item)
            SAA_dialogitemAddCallback(context, *item, row->callback, instance);
    for (CutEntry* cut = instance->head; cut; cut = cut->next)
        SAA_textlistCreateItem(context, kItemCutList, cut->listPosition, cut->line);
    return 0;
}

HostStatus closeCutDialog(CustomContext context, int32_t item, void* record)
{
    ShotSpliceInstance* instance = NULL;
    HostStatus st = callbackInstance(context, record, &instance);
    if (st != 0 || !instance) return st;
    SceneHandle* scene = &instance->scene;

    // The cut marked while the dialog is closed: in play mode the one playing, else the current
    // one. Marking one and recording another as shown would leave the next frame change unable
    // to move the mark.
    CutEntry* marked = instance->playMode && instance->shownCut ? instance->shownCut : instance->currentCut;
    if (marked) {
        st = setCutProxyWireType(scene, marked->proxy, kWireTypeMarked);
        if (st != 0) return st;
    }

    if (item == kItemCancel && instance->dialogMode == kDialogFromSetup) {
        if (instance->playMode && instance->currentCut) {
            st = loadCutIntoCamera(instance, instance->currentCut);
            if (st != 0) return st;
        }
        SceneHandle sceneCopy = instance->scene;
        ElementHandle camData = instance->camData;
        st = cleanupShotSplice(context);
        if (st != 0) return st;
        return SAA_modelDestroyBranch(&sceneCopy, &camData);
    }

    st = saveCutList(instance);
    if (st != 0) return st;
    st = showCutSelection(instance, 1, NULL, marked);
    if (st != 0) return st;
    instance->dialogMode = kDialogClosed;
    return 0;
}

HostStatus onNewCut(CustomContext context, int32_t item, void* record)
{
    ShotSpliceInstance* instance = NULL;
    HostStatus st = callbackInstance(context, record, &instance);
    if (st != 0 || !instance) return st;
    SceneHandle* scene = &instance->scene;

    if (instance->cutCount >= kMaxCuts) {
        showStatus(kStatusWarning, "Too many cameras");
        return 0;
    }
    CutEntry* cut = newCutEntry(instance, 1);
    if (!cut) return kShotSpliceFailure;

    CutEntry* old = instance->currentCut;
    instance->currentCut = cut;
    formatCutLine(instance, cut);
    st = setCutProxyWireType(scene, cut->proxy, kWireTypeMarked);
    if (st != 0) return st;

    st = SAA_textlistCreateItem(context, kItemCutList, cut->listPosition, cut->line);
    if (st != 0) return st;
    st = clearListSelection(context);
    if (st != 0) return st;
    st = selectEntry(context, cut->listPosition);
    if (st != 0) return st;

    if (old) {
        st = retireCurrentCut(context, instance, old);
        if (st != 0) return st;
    }

    if (item == kItemNewCutReset) {
        st = clearCameraAnimation(instance);
        if (st != 0) return st;
        st = SAA_cameraSetPosition(scene, &instance->camera, 0.0f, 2.0f, 20.0f);
        if (st != 0) return st;
        st = SAA_cameraSetInterest(scene, &instance->camera, 0.0f, 0.0f, 0.0f);
        if (st != 0) return st;
    }

    st = showCutSelection(instance, 0, old, cut);
    if (st != 0) return st;
    return SAA_sceneRefresh(context);
}

HostStatus onDeleteCuts(CustomContext context, int32_t, void* record)
{
    ShotSpliceInstance* instance = NULL;
    int32_t count = 0;
    CutEntry* first = NULL;
    HostStatus st = selectedCuts(context, record, &instance, &count, &first);
    if (st != 0 || count == 0) return st;

    CutEntry* cut = instance->head;
    while (cut) {
        // Removal frees the cut and renumbers the rest, so its successor is taken first.
        CutEntry* next = cut->next;
        if (cut->selected) {
            if (cut == instance->currentCut) instance->currentCut = NULL;
            if (cut == instance->shownCut) instance->shownCut = NULL;
            forgetSortedCut(instance, cut);
            SAA_textlistDestroyItem(context, kItemCutList, cut->listPosition);
            st = removeCutEntry(instance, cut, 1);
            if (st != 0) return st;
        }
        cut = next;
    }
    if (instance->currentCut || !instance->head) return 0;

    return bringCutIntoCamera(context, instance, instance->head, 0);
}

HostStatus onMakeCurrent(CustomContext context, int32_t, void* record)
{
    ShotSpliceInstance* instance = NULL;
    int32_t count = 0;
    CutEntry* cut = NULL;
    HostStatus st = selectedCuts(context, record, &instance, &count, &cut);
    if (st != 0 || count == 0 || !cut || cut == instance->currentCut) return st;
    if (count >= 2) {
        showStatus(kStatusWarning, "More than one camera selected");
        return 0;
    }
    st = storeCurrentTime(instance);
    if (st != 0) return st;

    CutEntry* old = instance->currentCut;
    instance->currentCut = cut;
    if (old) {
        st = retireCurrentCut(context, instance, old);
        if (st != 0) return st;
    }
    return bringCutIntoCamera(context, instance, cut, 1);
}

HostStatus onToggleCuts(CustomContext context, int32_t, void* record)
{
    ShotSpliceInstance* instance = NULL;
    int32_t count = 0;
    CutEntry* first = NULL;
    HostStatus st = selectedCuts(context, record, &instance, &count, &first);
    if (st != 0 || count == 0) return st;
    for (CutEntry* cut = instance->head; cut; cut = cut->next) {
        if (!cut->selected) continue;
        cut->on = !cut->on;
        formatCutLine(instance, cut);
        refreshCutLine(context, 1, cut);
    }
    return 0;
}

HostStatus onRenameCut(CustomContext context, int32_t, void* record)
{
    ShotSpliceInstance* instance = NULL;
    int32_t count = 0;
    CutEntry* cut = NULL;
    HostStatus st = selectedCuts(context, record, &instance, &count, &cut);
    if (st != 0 || count == 0 || !cut) return st;
    if (count >= 2) {
        showStatus(kStatusWarning, "More than one camera selected");
        return 0;
    }

    int32_t length = 0;
    st = SAA_dialogitemGetStringLength(context, kItemNameValue, 0, &length);
    if (st != 0) return st;
    if (length < 1) return 0;
    if (length == INT32_MAX) return kShotSpliceFailure;
    ScratchArray<char> text(length + 1);
    if (!text) return kShotSpliceFailure;
    text[0] = '\0';
    st = SAA_dialogitemGetStringValue(context, kItemNameValue, 0, length + 1, text.data);
    if (st != 0) return st;
    text[length] = '\0';

    // The text counts up to its first NUL, whatever length the host reported.
    size_t used = strlen(text.data);
    if (used == 0) return 0;
    if (used > (size_t)(kCutNameSize - 1)) {
        text[kCutNameSize - 1] = '\0';
        showStatus(kStatusWarning, "Name has been truncated");
    }
    if (!cutNameIsUnique(instance, text.data)) {
        showStatus(kStatusWarning, "Name already used");
        return 0;
    }
    memcpy(cut->name, text.data, strlen(text.data) + 1);
    formatCutLine(instance, cut);
    refreshCutLine(context, 1, cut);
    return nameCutProxy(&instance->scene, cut);
}

HostStatus onSetStartFrame(CustomContext context, int32_t, void* record)
{
    ShotSpliceInstance* instance = NULL;
    int32_t count = 0;
    CutEntry* first = NULL;
    HostStatus st = selectedCuts(context, record, &instance, &count, &first);
    if (st != 0 || count == 0 || !first) return st;
    int32_t frame = 0;
    st = SAA_dialogitemGetIntValue(context, kItemStartFrameValue, &frame);
    if (st != 0) return st;
    for (CutEntry* cut = instance->head; cut; cut = cut->next) {
        if (!cut->selected || cut->startFrame == frame) continue;
        cut->startFrame = frame;
        formatCutLine(instance, cut);
        refreshCutLine(context, 1, cut);
    }
    return 0;
}

HostStatus onPlayMode(CustomContext context, int32_t, void* record)
{
    ShotSpliceInstance* instance = NULL;
    HostStatus st = callbackInstance(context, record, &instance);
    if (st != 0 || !instance) return st;
    SceneHandle* scene = &instance->scene;

    int16_t state = 0;
    st = SAA_dialogitemGetStateValue(context, kItemPlayMode, &state);
    if (st != 0) return st;
    int32_t playMode = state != 0 ? 1 : 0;
    if (playMode == instance->playMode) return 0;
    instance->playMode = playMode;
    keepSortedCuts(instance, NULL);

    CutEntry* current = instance->currentCut;
    if (playMode) {
        if (current) {
            st = storeCameraInCut(instance, current);
            if (st != 0) return st;
            st = setCutProxyWireType(scene, current->proxy, kWireTypeOther);
            if (st != 0) return st;
        }
        st = buildPlayAnimation(instance);
        if (st != 0) return st;
        if (instance->playMode == 0) {
            // Refused with no cut on: the camera was never touched, so the current cut's proxy
            // goes back to following it, unanimated and marked, as on leaving play mode.
            st = SAA_dialogitemSetStateValue(context, kItemPlayMode, 0);
            if (st != 0) return st;
            if (current) {
                st = clearProxyAnimation(instance, current->proxy, kProxyRelationType);
                if (st != 0) return st;
                st = setCutProxyWireType(scene, current->proxy, kWireTypeMarked);
                if (st != 0) return st;
            }
        } else if (instance->shownCut) {
            st = settleCameraValues(instance, instance->shownCut);
            if (st != 0) return st;
        }
    } else if (current) {
        st = loadCutIntoCamera(instance, current);
        if (st != 0) return st;
        st = clearProxyAnimation(instance, current->proxy, kProxyRelationType);
        if (st != 0) return st;
        if (instance->shownCut) {
            st = setCutProxyWireType(scene, instance->shownCut->proxy, kWireTypeOther);
            if (st != 0) return st;
        }
        st = setCutProxyWireType(scene, current->proxy, kWireTypeMarked);
        if (st != 0) return st;
        st = showCutSelection(instance, 0, instance->shownCut, current);
        if (st != 0) return st;
    }

    st = setEditItemsUsable(context, instance->playMode == 0);
    if (st != 0) return st;
    return SAA_sceneRefresh(context);
}
