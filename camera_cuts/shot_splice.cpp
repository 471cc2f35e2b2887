// The camera-cut effect's entry points: setup makes the instance and its "CamData" null and opens
// the dialog, init tells the first execution from a scene load by the context's result element,
// update follows the camera in edit mode and the playing cut in play mode, edit reopens the dialog.
#include <stdlib.h>
#include <string.h>

#include "camera_cuts/cut_dialog.h"
#include "camera_cuts/shot_splice.h"
#include "curve_library/array_alloc.h"
#include "curve_library/status_bar.h"

#ifndef ZR_EXPORT
#define ZR_EXPORT
#endif

namespace {

// Both setup and init pass this to the host, because a scene load runs init without setup.
constexpr int32_t kErrorFilter = 5;
constexpr int32_t kPathTranslationCurves[] = {kFcurvePathTranslationX, kFcurvePathTranslationY};

// Tests only the third word, so code that prepares an empty handle must put -1 there. Zeroing the
// handle is not enough, since a zero third word counts as filled.
bool isEmptyHandle(const ElementHandle* handle)
{
    return handle->words[2] == -1;
}

HostStatus showShotSpliceBanner()
{
    return showBanner("ZR_ShotSplice", "Motion", "2.00");
}

// A successful host call that yields a null record still becomes kShotSpliceFailure, so a caller
// that gets 0 may use the instance without a null test.
HostStatus fetchInstance(CustomContext context, ShotSpliceInstance** instance)
{
    void* record = NULL;
    HostStatus st = SAA_customContextGetInstanceData(context, &record);
    if (st != 0) return st;
    *instance = (ShotSpliceInstance*)record;
    return record ? 0 : kShotSpliceFailure;
}

// Attaches a new record, or frees it when the host refuses it: nobody else could.
HostStatus attachInstance(CustomContext context, ShotSpliceInstance* instance)
{
    HostStatus st = SAA_customContextSetInstanceData(context, instance);
    if (st != 0) freeInstance(instance);
    return st;
}

// The context's first result element, or an empty handle when it has none.
HostStatus firstResult(CustomContext context, ElementHandle* element)
{
    memset(element, 0, sizeof *element);
    // Set before the host is asked anything, so the returns below that carry status 0 leave a
    // handle isEmptyHandle recognises.
    element->words[2] = -1;
    int32_t lines = 0;
    HostStatus st = SAA_customContextGetNbResultLines(context, &lines);
    if (st != 0 || lines < 1) return st;
    ScratchArray<int32_t> occurrences(lines);
    if (!occurrences) return kShotSpliceFailure;
    st = SAA_customContextGetResultOccurrences(context, lines, occurrences.data);
    if (st != 0) return st;
    // Only the first line counts. With two lines and occurrences of 0 and 3, the function returns
    // 0 and the handle stays empty.
    if (occurrences[0] < 1) return 0;
    return SAA_customContextGetResults(context, 1, element);
}

// Every proxy but the current cut's shows its cut's stored animation; the current one follows the
// camera, whose curves came back with the scene.
HostStatus showStoredAnimation(ShotSpliceInstance* instance)
{
    for (CutEntry* cut = instance->head; cut; cut = cut->next) {
        // Clearing comes before the current-cut test, so the current cut's proxy also loses its
        // mirrored animation and can follow the camera.
        HostStatus st = clearProxyAnimation(instance, cut->proxy, kProxyRelationType);
        if (st != 0) return st;
        if (cut == instance->currentCut) continue;
        st = mirrorCutOnProxy(instance, cut, kProxyRelationType);
        if (st != 0) return st;
    }
    return 0;
}

HostStatus updateEditMode(ShotSpliceInstance* instance)
{
    SceneHandle* scene = &instance->scene;
    CutEntry* picked = pickSelectedProxy(instance);
    // A selected proxy that already belongs to the current cut falls through to the following
    // code, so the switch runs once per change of cut.
    if (picked && picked != instance->currentCut) {
        HostStatus st = switchCurrentCut(instance, picked);
        if (st != 0) return st;
        // The selection moves from the proxy to the camera. A proxy left selected would be picked
        // again as soon as another cut became current, and would pull the switch back.
        for (const ElementHandle& part : picked->proxy) {
            if (isEmptyHandle(&part)) continue;
            st = SAA_selectlistSetElements(scene, 0, 1, &part);
            if (st != 0) return st;
        }
        return SAA_selectlistSetElements(scene, 1, 1, &instance->camera);
    }
    CutEntry* current = instance->currentCut;
    if (!current) return 0;
    // Icon and interest are tested separately, so a cut that lacks one of them still has the other
    // follow the camera.
    if (!isEmptyHandle(&current->proxy[kProxyIcon])) {
        HostStatus st = followCameraIcon(instance, &current->proxy[kProxyIcon]);
        if (st != 0) return st;
    }
    if (isEmptyHandle(&current->proxy[kProxyInterest])) return 0;
    return followCameraInterest(instance, &current->proxy[kProxyInterest], &cameraChannels[instance->interestRow]);
}

HostStatus updatePlayMode(ShotSpliceInstance* instance, int32_t frame)
{
    if (!instance->head || !instance->sortedCuts) return 0;
    CutEntry* cut = playingCutAt(instance, frame);
    if (!cut) return 0;
    // With no cut recorded as shown, the playing one is only recorded and no wire type changes.
    // For example, if A plays first and B later, the first update records A, and the update that
    // reaches B unmarks A and marks B.
    if (!instance->shownCut) instance->shownCut = cut;
    if (instance->shownCut == cut) return 0;
    // With the dialog open, the change of cut goes through showCutSelection and the wire types
    // below are left alone.
    if (instance->dialogMode != kDialogClosed) return showCutSelection(instance, 0, instance->shownCut, cut);
    HostStatus st = setCutProxyWireType(&instance->scene, instance->shownCut->proxy, kWireTypeOther);
    if (st != 0) return st;
    st = setCutProxyWireType(&instance->scene, cut->proxy, kWireTypeMarked);
    if (st != 0) return st;
    // Recorded only after both wire types are set. If either call fails, the old cut stays
    // recorded and the next update tries again.
    instance->shownCut = cut;
    return 0;
}

}  // namespace

CutEntry* pickSelectedProxy(ShotSpliceInstance* instance)
{
    // An open dialog marks cuts by selecting them, so reading the selection then would mistake its
    // marks for the user's picks.
    if (instance->dialogMode != kDialogClosed) return NULL;
    for (CutEntry* cut = instance->head; cut; cut = cut->next) {
        for (const ElementHandle& part : cut->proxy) {
            if (isEmptyHandle(&part)) continue;
            int32_t type = 0;
            // A failed query counts as not selected. When proxies of several cuts are selected,
            // the first cut in list order wins.
            if (SAA_elementGetSelectionType(&instance->scene, &part, &type) == 0 && type != 0) return cut;
        }
    }
    return NULL;
}

HostStatus switchCurrentCut(ShotSpliceInstance* instance, CutEntry* cut)
{
    if (!cut || cut == instance->currentCut) return 0;
    SceneHandle* scene = &instance->scene;
    HostStatus st = 0;
    // There may be no current cut yet. Then nothing is unmarked or stored, and the new cut is
    // simply loaded.
    if (instance->currentCut) {
        st = setCutProxyWireType(scene, instance->currentCut->proxy, kWireTypeOther);
        if (st != 0) return st;
    }
    st = setCutProxyWireType(scene, cut->proxy, kWireTypeMarked);
    if (st != 0) return st;
    CutEntry* old = instance->currentCut;
    instance->currentCut = cut;
    if (old) {
        formatCutLine(instance, old);
        // The camera still carries the old cut's animation here. Storing must precede
        // loadCutIntoCamera, which puts the new cut's animation on the camera; otherwise the old
        // cut would receive the wrong keys.
        st = storeCameraInCut(instance, old);
        if (st != 0) return st;
    }
    formatCutLine(instance, cut);
    // The new current proxy is about to follow the camera, so its mirrored animation goes first,
    // the same rule showStoredAnimation applies after a load.
    st = clearProxyAnimation(instance, cut->proxy, kProxyRelationType);
    if (st != 0) return st;
    st = loadCutIntoCamera(instance, cut);
    if (st != 0) return st;
    return saveCutList(instance);
}

// Runs at each update and returns no status. A failed lookup merely moves on to the next curve
// type, and one warning is enough even when both curves exist.
void warnPathTranslation(SceneHandle* scene, const ElementHandle* camera)
{
    for (int32_t type : kPathTranslationCurves) {
        ElementHandle curve;
        memset(&curve, 0, sizeof curve);
        curve.words[2] = -1;
        if (SAA_fcurveGet(scene, camera, type, &curve) != 0) continue;
        int16_t valid = 0;
        if (SAA_elementIsValid(scene, &curve, &valid) != 0 || !valid) continue;
        showStatus(kStatusWarning, "Path translation fcurve is not supported");
        return;
    }
}

extern "C" ZR_EXPORT HostStatus setupShotSplice(CustomContext context)
{
    HostStatus st = showShotSpliceBanner();
    if (st != 0) return st;
    st = SAA_errorSetFilter(kErrorFilter);
    if (st != 0) return st;
    ShotSpliceInstance* instance = allocInstance(context, kDialogFromSetup, 0);
    if (!instance) return kShotSpliceFailure;
    st = attachInstance(context, instance);
    if (st != 0) return st;
    // The context already holds the record from here on, so the error returns below leave it
    // attached and do not free it.
    st = SAA_nullCreate(&instance->scene, &instance->camData);
    if (st != 0) return st;
    st = SAA_elementSetName(&instance->scene, &instance->camData, "CamData");
    if (st != 0) return st;
    return openCutDialog(context, instance);
}

extern "C" ZR_EXPORT HostStatus initShotSplice(CustomContext context)
{
    HostStatus st = SAA_errorSetFilter(kErrorFilter);
    if (st != 0) return st;
    ElementHandle camData;
    st = firstResult(context, &camData);
    if (st != 0) return st;

    ShotSpliceInstance* instance = NULL;
    if (isEmptyHandle(&camData)) {
        // The first execution after setup: the record and the null are setup's.
        st = fetchInstance(context, &instance);
        if (st != 0) return st;
        // This result is what a later init finds through firstResult, and so what sends a reloaded
        // scene down the other path.
        st = SAA_customContextSetResult(context, 0, &instance->camData);
        if (st != 0) return st;
        return SAA_cusOperatorSetAutoUpdate(1);
    }

    st = showShotSpliceBanner();
    if (st != 0) return st;
    instance = allocInstance(context, kDialogClosed, 1);
    if (!instance) return kShotSpliceFailure;
    st = attachInstance(context, instance);
    if (st != 0) return st;
    // The null came back with the scene, so the new record adopts its handle and creates none.
    instance->camData = camData;
    st = loadCutList(instance);
    if (st != 0) return st;
    // The order matters: the list must be loaded before its proxies can be resolved, and the
    // proxies resolved before animation is put on them.
    st = resolveCutProxies(instance);
    if (st != 0) return st;
    st = showStoredAnimation(instance);
    if (st != 0) return st;
    return SAA_cusOperatorSetAutoUpdate(1);
}

extern "C" ZR_EXPORT HostStatus updateShotSplice(CustomContext context)
{
    ShotSpliceInstance* instance = NULL;
    HostStatus st = fetchInstance(context, &instance);
    if (st != 0) return st;
    warnPathTranslation(&instance->scene, &instance->camera);
    PlayRange range;
    // Called in both modes because it also refreshes the instance's currentTime; the frame number
    // itself is used only in play mode.
    st = getPlayRange(&instance->scene, &range, &instance->currentTime);
    if (st != 0) return st;
    if (instance->playMode == 0) return updateEditMode(instance);
    return updatePlayMode(instance, range.current);
}

extern "C" ZR_EXPORT HostStatus editShotSplice(CustomContext context)
{
    ShotSpliceInstance* instance = NULL;
    HostStatus st = fetchInstance(context, &instance);
    if (st != 0) return st;
    // Any mode other than kDialogClosed stops pickSelectedProxy and sends play updates through
    // showCutSelection.
    instance->dialogMode = kDialogFromEdit;

    // Taken before the dialog opens, which records the current cut as shown: the cut that was
    // playing is the one whose mark goes while the dialog marks by selection.
    CutEntry* playing = instance->playMode ? instance->shownCut : NULL;
    st = openCutDialog(context, instance);
    if (st != 0) return st;
    if (playing) {
        st = setCutProxyWireType(&instance->scene, playing->proxy, kWireTypeOther);
        if (st != 0) return st;
    }
    if (instance->currentCut) {
        int32_t position = instance->currentCut->listPosition;
        // The status is ignored, so a list line that cannot be highlighted does not make the edit
        // fail.
        SAA_textlistSetSelected(context, kItemCutList, 1, 1, &position);
    }
    return 0;
}
