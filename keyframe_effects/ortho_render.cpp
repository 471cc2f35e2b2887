// The orthographic render effect: takes over the scene's first camera, rigs it square to a
// rectangle on the model, offers flips and quarter turns in its dialog, renders, and gives
// everything back on clean-up.
#include "keyframe_effects/ortho_render.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "curve_library/array_alloc.h"
#include "curve_library/status_bar.h"

#ifndef ZR_EXPORT
#define ZR_EXPORT
#endif

// Set-up allocates one record, attaches it to the custom context and fills it step by step: the
// camera is taken and freed, scene settings are saved, the rig is built and the camera tied to it.
// The dialog callbacks and the render entry fetch that record back from the context and steer the
// rig through its position and up indices. Saved settings are marked by bits in `saved`, curves by
// `recorded` flags and relations by their counts, so clean-up can undo a set-up that stopped
// half-way. Host status codes are passed up unchanged, and 95 stands for a failure found here.
extern "C" ZR_EXPORT HostStatus cleanupPR(CustomContext context);

namespace {

// The three getter shapes differ only in how many curve handles they fill; the scene and the
// camera come first in each.
typedef HostStatus (*SingleCurveGetter)(SceneHandle*, const ElementHandle*, ElementHandle*);
typedef HostStatus (*DoubleCurveGetter)(SceneHandle*, const ElementHandle*, ElementHandle*, ElementHandle*);
typedef HostStatus (*TripleCurveGetter)(SceneHandle*, const ElementHandle*, ElementHandle*, ElementHandle*,
                                        ElementHandle*);

// One group of the camera's curves that set-up switches off and clean-up switches back on. The
// flags found on them belong to the instance that found them, not to this table.
struct CameraFcurveGroup {
    // At most one of the three getters is set in a row, and it has to agree with `count`, because
    // `count` decides which pointer is called.
    SingleCurveGetter single;
    DoubleCurveGetter pair;
    TripleCurveGetter triple;
    // From 1 to 3: also the number of entries used in the row's saved flags, and bounded by the
    // three local handles in switchCameraFcurvesPR.
    int32_t count;
    int32_t curveType;    // for SAA_fcurveGet when a single group has no getter
};

// The host's functions are imported, so their addresses are known once the library is loaded:
// the table is filled then and never written again.
const CameraFcurveGroup cameraFcurveGroups[kCameraFcurveGroupCount] = {
    {SAA_cameraFcurveGetCoc, NULL, NULL, 1, 0},
    {SAA_cameraFcurveGetFStop, NULL, NULL, 1, 0},
    {SAA_cameraFcurveGetFar, NULL, NULL, 1, 0},
    {SAA_cameraFcurveGetFarFocus, NULL, NULL, 1, 0},
    {SAA_cameraFcurveGetFieldOfView, NULL, NULL, 1, 0},
    {SAA_cameraFcurveGetFocalLength, NULL, NULL, 1, 0},
    {SAA_cameraFcurveGetNear, NULL, NULL, 1, 0},
    {SAA_cameraFcurveGetNearFocus, NULL, NULL, 1, 0},
    {SAA_cameraFcurveGetOutOfFocus, NULL, NULL, 1, 0},
    {SAA_cameraFcurveGetProjPlaneActive, NULL, NULL, 1, 0},
    {SAA_cameraFcurveGetProjPlaneDistance, NULL, NULL, 1, 0},
    {SAA_cameraFcurveGetRoll, NULL, NULL, 1, 0},
    {SAA_cameraFcurveGetVisible, NULL, NULL, 1, 0},
    {NULL, SAA_cameraFcurveGetProjPlaneOffset, NULL, 2, 0},
    {NULL, SAA_cameraFcurveGetProjPlaneSize, NULL, 2, 0},
    {NULL, NULL, SAA_cameraFcurveGetInterest, 3, 0},
    {NULL, NULL, SAA_cameraFcurveGetPosition, 3, 0},
    {NULL, NULL, NULL, 1, 9},
    {NULL, NULL, NULL, 1, 10},
};

HostStatus onFlipSidePR(CustomContext context, int32_t item, void* record);
HostStatus onRotateViewPR(CustomContext context, int32_t item, void* record);
HostStatus onRunCleanupPR(CustomContext context, int32_t item, void* record);

// Two end marks matter to the loops in setupPR: a 0 closes each item list and a null callback
// closes the table. A new row goes before the last one.
constexpr CallbackBinding kOrthoRenderBindings[] = {
    {onFlipSidePR, {3, 0}},
    {onRotateViewPR, {6, 0}},
    {onRunCleanupPR, {2, 0}},
    {NULL, {0}},
};

// An empty handle is not a zero-filled one: its third word is -1. Handles are put in this state
// before a getter fills them and again once their element has been destroyed.
void emptyHandle(ElementHandle* handle)
{
    memset(handle, 0, sizeof *handle);
    handle->words[2] = -1;
}

// Handles one table row in both directions. With `restore` 0 it notes each valid curve's active
// flag and switches the curve off; otherwise it writes the noted flag back. The curves are fetched
// anew on each call, so clean-up works on the curves the camera has at that moment.
HostStatus switchCameraFcurvesPR(OrthoRenderInstance* record, int32_t row, int16_t restore)
{
    SceneHandle* scene = &record->scene;
    const CameraFcurveGroup& group = cameraFcurveGroups[row];
    ElementHandle curves[3];
    // Emptied first, so that no uninitialised handle reaches the validity test if a getter leaves
    // one alone.
    for (ElementHandle& c : curves) emptyHandle(&c);
    HostStatus st = 0;
    if (group.count == 1 && group.single)
        st = group.single(scene, &record->camera, &curves[0]);
    else if (group.count == 1)
        st = SAA_fcurveGet(scene, &record->camera, group.curveType, &curves[0]);
    else if (group.count == 2)
        st = group.pair(scene, &record->camera, &curves[0], &curves[1]);
    else if (group.count == 3)
        st = group.triple(scene, &record->camera, &curves[0], &curves[1], &curves[2]);
    if (st != 0) return st;

    OrthoCurveFlags* flags = &record->curveFlags[row];
    for (int32_t i = 0; i < group.count; ++i) {
        int16_t valid = 0;
        st = SAA_elementIsValid(scene, &curves[i], &valid);
        if (st != 0) return st;
        // A camera need not have every curve. `recorded` then stays 0 from the record's zero fill,
        // and the restoring pass leaves that curve alone too.
        if (!valid) continue;
        if (restore) {
            // A curve this instance did not switch off is not its to switch on.
            if (!flags->recorded[i]) continue;
            // Writes the flag as found, not simply 1: with flags 1, 0, 1 on the three position
            // curves, the middle one stays off after clean-up.
            st = SAA_fcurveSetActive(scene, &curves[i], flags->active[i]);
            if (st != 0) return st;
            continue;
        }
        int16_t active = 0;
        st = SAA_fcurveGetActive(scene, &curves[i], &active);
        if (st != 0) return st;
        // Noted before the curve is switched off, so that clean-up knows the old flag even when
        // the switch itself fails.
        flags->active[i] = active;
        flags->recorded[i] = 1;
        if (active) {
            st = SAA_fcurveSetActive(scene, &curves[i], 0);
            if (st != 0) return st;
        }
    }
    return 0;
}

// Chooses the camera and cuts it loose from what drives it, in a fixed order: snapshot, curves,
// relations. It has to run before the other set-up steps, which all work on the camera handle
// stored here.
HostStatus detachCameraPR(OrthoRenderInstance* record)
{
    SceneHandle* scene = &record->scene;
    int32_t n = 0;
    HostStatus st = SAA_sceneGetNbCameras(scene, &n);
    if (st != 0) return st;
    if (n < 1) {
        showStatus(kStatusError, "No camera to render through");
        return 95;
    }
    ScratchArray<ElementHandle> cameras(n);
    if (!cameras) return 95;
    st = SAA_sceneGetCameras(scene, n, cameras.data);
    if (st != 0) return st;
    record->camera = cameras[0];

    // Without the snapshot the camera could not be given back: nothing is taken before it.
    st = SAA_cameraStoreAttributes(scene, &record->camera);
    if (st != 0) return st;
    // Set only after the host has taken the snapshot; clean-up asks for the attributes back only
    // when it finds this bit.
    record->saved |= kSavedAttributes;

    for (int32_t row = 0; row < kCameraFcurveGroupCount; ++row) {
        st = switchCameraFcurvesPR(record, row, 0);
        if (st != 0) return st;
    }

    // Slot i of `savedRelations` belongs to entry i of `kCameraRelationTypes`. Clean-up relies on
    // the same pairing to re-create each relation with its own type.
    for (int32_t i = 0; i < 3; ++i) {
        int32_t type = kCameraRelationTypes[i];
        // Filled by the counting call and handed on to the fetching call, so the two calls belong
        // together and each type starts again from 0.
        int32_t cursor = 0;
        int32_t count = 0;
        st = SAA_relationGetNbElements(scene, &record->camera, 0, type, &cursor, &count);
        if (st != 0) return st;
        // The saved count stays 0 for this type, which makes clean-up skip it.
        if (count <= 0) continue;
        ScratchArray<ElementHandle> related(count);
        if (!related) return 95;
        st = SAA_relationGetElements(scene, &record->camera, type, cursor, count, related.data);
        if (st != 0) return st;
        // The related elements come first and the camera second, the same order in which clean-up
        // passes them to SAA_relationCreate.
        st = SAA_relationDestroy(scene, count, related.data, 1, &record->camera, type);
        if (st != 0) return st;
        // Saved only once they are gone, so that clean-up re-creates exactly what it removed.
        record->savedRelations[i].count = count;
        // Ownership moves from the scratch array to the record. The array is freed after the
        // relation is re-created, or with the record if that never happens.
        record->savedRelations[i].elements = related.release();
    }
    return 0;
}

// Reads what the rig and the render will overwrite, setting each bit directly after its own read,
// so that a failure part-way never makes clean-up write back a value that was not read. It needs
// the camera chosen by detachCameraPR, and must run before the model is hidden and the resolution
// changed.
HostStatus saveSceneStatePR(OrthoRenderInstance* record)
{
    SceneHandle* scene = &record->scene;
    HostStatus st = SAA_selectlistGetMode(scene, &record->savedSelectionMode);
    if (st != 0) return st;
    // An element is remembered only in mode 0. With nothing selected the bit stays clear, so
    // clean-up does not try to select an empty handle.
    if (record->savedSelectionMode == 0) {
        int32_t selected = 0;
        st = SAA_selectlistGetNbElements(scene, &selected);
        if (st != 0) return st;
        if (selected > 0) {
            st = SAA_selectlistGetElements(scene, 1, &record->savedSelection);
            if (st != 0) return st;
            record->saved |= kSavedSelection;
        }
    }
    st = SAA_modelGetNodeVisibility(scene, &record->model, &record->savedModelVisibility);
    if (st != 0) return st;
    record->saved |= kSavedVisibility;

    st = SAA_sceneGetRenCtrlXRes(scene, &record->savedXRes);
    if (st != 0) return st;
    record->saved |= kSavedXRes;
    st = SAA_sceneGetRenCtrlYRes(scene, &record->savedYRes);
    if (st != 0) return st;
    record->saved |= kSavedYRes;
    st = SAA_sceneGetRenCtrlYResAutoFlag(scene, &record->savedYResAutoFlag);
    if (st != 0) return st;
    record->saved |= kSavedAutoFlag;

    int32_t length = 0;
    st = SAA_sceneGetRenCtrlRlePrefixLength(scene, &length);
    if (st != 0) return st;
    // Keeps both sizes below within range: length + 7 is at most INT32_MAX, and length + 1 still
    // fits the 32-bit size passed to the host.
    if (length < 0 || length > INT32_MAX - 7) return 95;
    record->savedRenderPrefix = (char*)malloc((size_t)length + 1);
    if (!record->savedRenderPrefix) return 95;
    record->savedRenderPrefix[0] = '\0';
    // Seven more bytes hold the six characters of the suffix and the terminator: the prefix "shot"
    // needs 11 bytes for "shot_ortho".
    record->outputName = (char*)malloc((size_t)length + 7);
    if (!record->outputName) return 95;
    record->outputName[0] = '\0';
    st = SAA_sceneGetRenCtrlRlePrefix(scene, length + 1, record->savedRenderPrefix);
    if (st != 0) return st;
    record->saved |= kSavedPrefix;
    snprintf(record->outputName, (size_t)length + 7, "%s%s", record->savedRenderPrefix, "_ortho");

    st = SAA_sceneGetPlayCtrlCurrentFrame(scene, &record->currentFrame);
    if (st != 0) return st;
    st = SAA_sceneGetPlayCtrlStartFrame(scene, &record->startFrame);
    if (st != 0) return st;
    st = SAA_sceneGetPlayCtrlEndFrame(scene, &record->endFrame);
    if (st != 0) return st;
    st = SAA_cameraGetAspectRatio(scene, &record->camera, &record->aspect);
    if (st != 0) return st;
    float nearPlane = 0.0f, farPlane = 0.0f;
    st = SAA_cameraGetNear(scene, &record->camera, &nearPlane);
    if (st != 0) return st;
    st = SAA_cameraGetFar(scene, &record->camera, &farPlane);
    if (st != 0) return st;
    // Measured on the camera's planes as they are before the rig is built: near 1 and far 101 give
    // a depth of 100.
    record->depth = farPlane - nearPlane;
    return 0;
}

// Ties the camera to the rig by three relations: 1117 to an up null, 1116 to the centre null and
// 1111 to a position null. The nulls must exist by now. Later flips and turns replace the 1117 and
// 1111 relations, while the one to the centre stays.
HostStatus attachCameraPR(OrthoRenderInstance* record)
{
    SceneHandle* scene = &record->scene;
    HostStatus st = SAA_relationCreate(scene, 1, &record->upNulls[0], 1, &record->camera, 1117, 0);
    if (st != 0) return st;
    st = SAA_relationCreate(scene, 1, &record->centreNull, 1, &record->camera, 1116, 0);
    if (st != 0) return st;
    return SAA_relationCreate(scene, 1, &record->positionNulls[0], 1, &record->camera, 1111, 0);
}

// Sets the scene up for the dialog by changing the selection, the model's visibility and the
// camera's field of view. The old values must already be held in the record or in the camera
// snapshot.
HostStatus prepareViewPR(CustomContext context, OrthoRenderInstance* record)
{
    SceneHandle* scene = &record->scene;
    HostStatus st = SAA_selectlistSetElements(scene, 1, 1, &record->frameRectangle);
    if (st != 0) return st;
    st = SAA_elementSetWireColor(scene, &record->frameRectangle, 5);
    if (st != 0) return st;
    st = SAA_cameraSetVisible(scene, &record->camera, 1);
    if (st != 0) return st;
    st = SAA_modelSetNodeVisibility(scene, &record->model, 0);
    if (st != 0) return st;
    // With an angle this narrow the lines of sight are almost parallel, which brings a perspective
    // camera close to an orthographic view.
    st = SAA_cameraSetFieldOfView(scene, &record->camera, 0.006f);
    if (st != 0) return st;
    st = SAA_dialogitemSetIntValue(context, 12, record->savedYRes);
    if (st != 0) return st;
    st = SAA_dialogitemSetStringValue(context, 15, 0, record->outputName);
    if (st != 0) return st;
    // Both indices must name the nulls attachCameraPR used, number 0 of each set, because the
    // callbacks destroy the relation to the null the index names.
    record->positionIndex = 0;
    record->upIndex = 0;
    return 0;
}

// Puts the camera where the rig holds it at the current frame, without waiting for the host to
// evaluate the relations.
HostStatus jumpCameraPR(CustomContext context, OrthoRenderInstance* record)
{
    SceneHandle* scene = &record->scene;
    float x = 0, y = 0, z = 0;
    HostStatus st = SAA_modelGetTranslation(scene, &record->positionNulls[record->positionIndex], 1, &x, &y, &z);
    if (st != 0) return st;
    st = SAA_cameraSetPosition(scene, &record->camera, x, y, z);
    if (st != 0) return st;
    // Read again on each jump, since the current frame may have changed since set-up.
    st = SAA_sceneGetPlayCtrlCurrentFrame(scene, &record->currentFrame);
    if (st != 0) return st;
    float t = 0.0f;
    // The curves are evaluated in seconds, not frames.
    st = SAA_frame2Seconds(scene, record->currentFrame, &t);
    if (st != 0) return st;
    float v = 0.0f;
    st = SAA_fcurveEval(scene, &record->nearCurve, t, &v);
    if (st != 0) return st;
    st = SAA_cameraSetNear(scene, &record->camera, v);
    if (st != 0) return st;
    st = SAA_fcurveEval(scene, &record->farCurve, t, &v);
    if (st != 0) return st;
    st = SAA_cameraSetFar(scene, &record->camera, v);
    if (st != 0) return st;
    return SAA_sceneRefresh(context);
}

// The record the context holds now. After item 2 has cleaned up, the dialog may still call back
// with the record it was given, which is gone.
HostStatus attachedRecord(CustomContext context, OrthoRenderInstance** record)
{
    // Stays null if the host call fails, so the caller's pointer is never left unset.
    void* attached = NULL;
    HostStatus st = SAA_customContextGetInstanceData(context, &attached);
    *record = (OrthoRenderInstance*)attached;
    return st;
}

// Moves the camera to the opposite position null and leaves the up direction as it is. The record
// argument is ignored in favour of the one the context holds.
HostStatus onFlipSidePR(CustomContext context, int32_t item, void*)
{
    OrthoRenderInstance* record = NULL;
    HostStatus st = attachedRecord(context, &record);
    // With no record left the status is 0, so a late call ends quietly as a success.
    if (st != 0 || !record) return st;
    SceneHandle* scene = &record->scene;
    if (item == 3) {
        int32_t p = record->positionIndex;
        // The old relation has to go while `p` still names its null.
        st = SAA_relationDestroy(scene, 1, &record->positionNulls[p], 1, &record->camera, 1111);
        if (st != 0) return st;
        // Swaps 0 with 2 and 1 with 3, so flipping twice returns to the first side.
        p = p <= 1 ? p + 2 : p - 2;
        record->positionIndex = p;
        st = SAA_relationCreate(scene, 1, &record->positionNulls[p], 1, &record->camera, 1111, 0);
        if (st != 0) return st;
    }
    return jumpCameraPR(context, record);
}

// Turns the view by a quarter: the up null moves on by one, the position null changes within its
// pair, and the near and far curves get the keys that suit the new orientation. Both old relations
// are removed before either index changes.
HostStatus onRotateViewPR(CustomContext context, int32_t item, void*)
{
    OrthoRenderInstance* record = NULL;
    HostStatus st = attachedRecord(context, &record);
    if (st != 0 || !record) return st;
    SceneHandle* scene = &record->scene;
    if (item == 6) {
        int32_t u = record->upIndex;
        int32_t p = record->positionIndex;
        st = SAA_relationDestroy(scene, 1, &record->upNulls[u], 1, &record->camera, 1117);
        if (st != 0) return st;
        st = SAA_relationDestroy(scene, 1, &record->positionNulls[p], 1, &record->camera, 1111);
        if (st != 0) return st;
        // Runs 0, 1, 2, 3 and back to 0, so four turns restore the first up direction.
        u = u == 3 ? 0 : u + 1;
        record->upIndex = u;
        st = SAA_relationCreate(scene, 1, &record->upNulls[u], 1, &record->camera, 1117, 0);
        if (st != 0) return st;
        // Swaps 0 with 1 and 2 with 3. Flips move between these two pairs, so a turn keeps the
        // side that a flip has chosen.
        p = (p == 0 || p == 2) ? p + 1 : p - 1;
        record->positionIndex = p;
        st = SAA_relationCreate(scene, 1, &record->positionNulls[p], 1, &record->camera, 1111, 0);
        if (st != 0) return st;
        // Up directions half a turn apart share their framing: 0 and 2 give 0, while 1 and 3 give
        // 1. The keys are rewritten before jumpCameraPR evaluates these curves.
        int32_t o = u < 2 ? u : u - 2;
        st = setOrthoCurveKeys(record, &record->nearCurve, record->fitArrays[o == 0 ? kFitNear0 : kFitNear1]);
        if (st != 0) return st;
        st = setOrthoCurveKeys(record, &record->farCurve, record->fitArrays[o == 0 ? kFitFar0 : kFitFar1]);
        if (st != 0) return st;
    }
    return jumpCameraPR(context, record);
}

// Runs the whole clean-up from the dialog. A missing record is caught here and passed over with
// status 0, where cleanupPR would return 95. The record is freed by that call, so nothing may use
// it afterwards.
HostStatus onRunCleanupPR(CustomContext context, int32_t item, void*)
{
    if (item != 2) return 0;
    OrthoRenderInstance* record = NULL;
    HostStatus st = attachedRecord(context, &record);
    if (st != 0 || !record) return st;
    return cleanupPR(context);
}

// Whether a rig element made by set-up is still there: another instance on the same camera may
// have removed the near and far curves it shares with this one.
HostStatus isStillMade(SceneHandle* scene, const ElementHandle* element, bool* made)
{
    *made = false;
    // A handle that set-up never filled counts as not made, and the host is not asked about it.
    if (!isMadeHandle(element)) return 0;
    int16_t valid = 0;
    HostStatus st = SAA_elementIsValid(scene, element, &valid);
    if (st != 0) return st;
    *made = valid != 0;
    return 0;
}

// Treats an element that is already gone as done. The handle is emptied only after success, so a
// repeated clean-up tries again what failed and skips what was removed.
HostStatus destroyIfMade(SceneHandle* scene, ElementHandle* element)
{
    bool made = false;
    HostStatus st = isStillMade(scene, element, &made);
    if (st != 0) return st;
    if (made && (st = SAA_elementDestroy(scene, element)) != 0) return st;
    emptyHandle(element);
    return 0;
}

// The curve on the camera's channel is the rig's, whichever element it is now: a later set-up on
// the same camera takes this instance's curve off and, at its own clean-up, puts a copy back.
HostStatus destroyRigCurve(OrthoRenderInstance* record, ElementHandle* rigCurve,
                           HostStatus (*getter)(SceneHandle*, const ElementHandle*, ElementHandle*))
{
    // The stored handle serves only as a mark that set-up made a curve here; the curve destroyed
    // is the one the camera's getter returns now.
    if (!isMadeHandle(rigCurve)) return 0;
    ElementHandle current;
    emptyHandle(&current);
    HostStatus st = getter(&record->scene, &record->camera, &current);
    if (st != 0) return st;
    bool made = false;
    // The channel may hold no curve by now. Then there is nothing to destroy, and the mark is
    // still cleared below.
    if ((st = isStillMade(&record->scene, &current, &made)) != 0) return st;
    if (made && (st = SAA_fcurveDestroy(&record->scene, &current)) != 0) return st;
    emptyHandle(rigCurve);
    return 0;
}

// The steps of clean-up, each skipping what set-up never made or saved; a host failure stops it
// with the record still attached, so that a later clean-up can go on from there.
HostStatus restoreScenePR(OrthoRenderInstance* record)
{
    SceneHandle* scene = &record->scene;
    HostStatus st = 0;
    for (int k = 0; k < 4; ++k) {
        if ((st = destroyIfMade(scene, &record->upNulls[k])) != 0) return st;
        if ((st = destroyIfMade(scene, &record->positionNulls[k])) != 0) return st;
    }
    if ((st = destroyIfMade(scene, &record->centreNull)) != 0) return st;
    if ((st = destroyIfMade(scene, &record->frameRectangle)) != 0) return st;

    // The `saved` bits are not cleared, so a clean-up repeated after a failure writes the same
    // saved values once more.
    if (record->saved & kSavedVisibility) {
        st = SAA_modelSetNodeVisibility(scene, &record->model, record->savedModelVisibility);
        if (st != 0) return st;
    }
    if (record->saved & kSavedXRes) {
        if ((st = SAA_sceneSetRenCtrlXRes(scene, record->savedXRes)) != 0) return st;
    }
    if (record->saved & kSavedYRes) {
        if ((st = SAA_sceneSetRenCtrlYRes(scene, record->savedYRes)) != 0) return st;
    }
    if (record->saved & kSavedAutoFlag) {
        if ((st = SAA_sceneSetRenCtrlYResAutoFlag(scene, record->savedYResAutoFlag)) != 0) return st;
    }
    if (record->saved & kSavedPrefix) {
        if ((st = SAA_sceneSetRenCtrlRlePrefix(scene, record->savedRenderPrefix)) != 0) return st;
    }
    // The rig's curves must leave the near and far channels before the camera's own curves are put
    // back there. Index 0 stands for near and 1 for far.
    if ((st = destroyRigCurve(record, &record->nearCurve, SAA_cameraFcurveGetNear)) != 0) return st;
    if ((st = destroyRigCurve(record, &record->farCurve, SAA_cameraFcurveGetFar)) != 0) return st;
    if ((st = giveBackOwnCurve(record, 0, SAA_cameraFcurveCreateNear)) != 0) return st;
    if ((st = giveBackOwnCurve(record, 1, SAA_cameraFcurveCreateFar)) != 0) return st;

    if (record->saved & kSavedAttributes) {
        // The plain attribute values return while the curves noted at set-up are still switched
        // off; the loop over the curve groups below activates them afterwards.
        if ((st = SAA_cameraRestoreAttributes(scene, &record->camera)) != 0) return st;
    }
    if (record->savedSelectionMode == 0 && (record->saved & kSavedSelection)) {
        if ((st = SAA_selectlistSetElements(scene, 1, 1, &record->savedSelection)) != 0) return st;
    }
    // Set-up can fail before a camera is chosen, and then there are no curves to look up.
    if (isMadeHandle(&record->camera)) {
        for (int32_t row = 0; row < kCameraFcurveGroupCount; ++row) {
            if ((st = switchCameraFcurvesPR(record, row, 1)) != 0) return st;
        }
    }
    for (int32_t i = 0; i < 3; ++i) {
        OrthoCameraRelations* saved = &record->savedRelations[i];
        if (saved->count <= 0) continue;
        st = SAA_relationCreate(scene, saved->count, saved->elements, 1, &record->camera, kCameraRelationTypes[i], 0);
        if (st != 0) return st;
        // Freed and zeroed per type: if a later type fails, the next clean-up does not create this
        // relation twice, and freeing the record meets a null pointer.
        free(saved->elements);
        saved->elements = NULL;
        saved->count = 0;
    }
    return 0;
}

}  // namespace

// Releases memory only and leaves the scene as it is, so restoreScenePR has to come first if the
// scene is to be given back. Arrays never allocated are null, which free ignores.
void freeOrthoRenderInstance(OrthoRenderInstance* record)
{
    if (!record) return;
    for (int a = 0; a < 4; ++a) free(record->fitArrays[a]);
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 3; ++c) free(record->exactPositions[k][c]);
    for (int a = 0; a < 4; ++a) free(record->exactNearFar[a]);
    free(record->keyHandles);
    free(record->keyTimes);
    for (int i = 0; i < 3; ++i) free(record->savedRelations[i].elements);
    free(record->savedRenderPrefix);
    free(record->outputName);
    for (int i = 0; i < 2; ++i)
        if (record->ownNearFarTaken[i]) fcurveSnapshotFree(&record->ownNearFar[i]);
    free(record);
}

// Restores, detaches and frees, in that order. Called without a set-up, or again after a success,
// it finds no record and returns 95.
extern "C" ZR_EXPORT HostStatus cleanupPR(CustomContext context)
{
    OrthoRenderInstance* record = NULL;
    HostStatus st = attachedRecord(context, &record);
    if (st != 0) return st;
    if (!record) return 95;
    st = restoreScenePR(record);
    if (st != 0) return st;
    // Detached before it is freed: whatever the host calls on this context later finds no record.
    st = SAA_customContextSetInstanceData(context, NULL);
    // If detaching fails the record must stay alive, because the context still points to it.
    if (st != 0) return st;
    freeOrthoRenderInstance(record);
    return 0;
}

// Builds the whole rig and then opens the dialog to callbacks. From the moment the record is
// attached, a failure returns without freeing it: cleanupPR needs it to undo the steps already
// done.
extern "C" ZR_EXPORT HostStatus setupPR(CustomContext context)
{
    HostStatus st = showBanner("ZR_OrthoRender", "Matter", "1.00");
    if (st != 0) return st;
    if ((st = SAA_errorSetFilter(5)) != 0) return st;
    if ((st = SAA_sceneInitInternal("SDKv1.82.1")) != 0) return st;

    // The zero fill is relied on throughout: null pointers, zero counts and clear flags all mean
    // "nothing to undo".
    OrthoRenderInstance* record = (OrthoRenderInstance*)calloc(1, sizeof(OrthoRenderInstance));
    if (!record) return 95;
    // Needed after the zero fill, since an empty handle has -1 in its third word.
    clearOrthoHandles(record);
    st = SAA_customContextSetInstanceData(context, record);
    if (st != 0) {
        // The one failure after which set-up frees the record itself: the context did not accept
        // it, so clean-up could not find it.
        free(record);
        return st;
    }
    if ((st = SAA_sceneGetCurrent(&record->scene)) != 0) return st;
    if ((st = SAA_customContextGetArguments(context, 1, &record->model)) != 0) return st;
    // Each step needs the earlier ones: saving reads the chosen camera, and attaching needs the
    // nulls of the rig.
    if ((st = detachCameraPR(record)) != 0) return st;
    if ((st = saveSceneStatePR(record)) != 0) return st;
    if ((st = buildFrameRectPR(record)) != 0) return st;
    if ((st = bakeFramingPR(record)) != 0) return st;
    if ((st = attachCameraPR(record)) != 0) return st;
    if ((st = prepareViewPR(context, record)) != 0) return st;

    // Callbacks are registered last, so none is bound while the rig is incomplete.
    for (const CallbackBinding* row = kOrthoRenderBindings; row->callback; ++row)
        for (const int32_t* item = row->items; *item != 0; ++item)
            SAA_dialogitemAddCallback(context, *item, row->callback, record);
    return SAA_sceneRefresh(context);
}

// Renders with the side and turn chosen in the dialog. It takes the height and output name from
// the custom values, derives the width from the rectangle's proportions, and replaces the
// preview's near and far keys with the exact arrays before rendering.
extern "C" ZR_EXPORT HostStatus initPR(CustomContext context)
{
    OrthoRenderInstance* record = NULL;
    HostStatus st = attachedRecord(context, &record);
    if (st != 0) return st;
    if (!record) return 95;
    SceneHandle* scene = &record->scene;

    CustomValueList list = NULL;
    if ((st = SAA_customContextGetCustomValueList(context, &list)) != 0) return st;
    int32_t height = 0;
    if ((st = SAA_cusvalGetIntValue(list, "YRES", &height)) != 0) return st;
    int32_t length = 0;
    if ((st = SAA_cusvalGetStringLength(list, "DATA_FILE", &length)) != 0) return st;
    // Rules out a negative size and an overflow in length + 1.
    if (length < 0 || length == INT32_MAX) return 95;
    // The result goes to a separate pointer first: when realloc fails, the old block is still
    // valid and the record goes on owning it.
    char* resized = (char*)realloc(record->outputName, (size_t)length + 1);
    if (!resized) return 95;
    record->outputName = resized;
    record->outputName[0] = '\0';
    if ((st = SAA_cusvalGetStringValue(list, "DATA_FILE", length + 1, record->outputName)) != 0) return st;

    Matrix4f m;
    if ((st = SAA_modelGetMatrix(scene, &record->model, 1, m)) != 0) return st;
    setOrthoWorldPoints(record, m);
    double e = 0.0, f = 0.0;
    orthoEdgeLengths(record, &e, &f);
    // Up directions 0 and 2 leave the rectangle upright, 1 and 3 lay it on its side. With height
    // 480 and edges e = 4 and f = 3, the width is 640 upright and 360 turned.
    bool upright = record->upIndex == 0 || record->upIndex == 2;
    double width = upright ? ((double)height * e) / f : ((double)height * f) / e;
    // A rectangle with an edge of length 0 has no proportions to render at.
    if (!(width >= 0.0 && width < 2147483648.0)) return 95;
    int32_t xres = (int32_t)width;

    // Only the current position null holds the camera, so only its three curves, one for each
    // axis, need the exact keys.
    int32_t p = record->positionIndex;
    for (int c = 0; c < 3; ++c) {
        st = setOrthoCurveKeys(record, &record->positionCurves[p][c], record->exactPositions[p][c]);
        if (st != 0) return st;
    }
    st = setOrthoCurveKeys(record, &record->nearCurve, record->exactNearFar[upright ? kExactNear0 : kExactNear1]);
    if (st != 0) return st;
    st = setOrthoCurveKeys(record, &record->farCurve, record->exactNearFar[upright ? kExactFar0 : kExactFar1]);
    if (st != 0) return st;

    // These settings overwrite the scene's own and remain after the render; cleanupPR puts the
    // saved ones back.
    if ((st = SAA_sceneSetRenCtrlYResAutoFlag(scene, 0)) != 0) return st;
    if ((st = SAA_sceneSetRenCtrlXRes(scene, xres)) != 0) return st;
    if ((st = SAA_sceneSetRenCtrlYRes(scene, height)) != 0) return st;
    if ((st = SAA_sceneSetRenCtrlRlePrefix(scene, record->outputName)) != 0) return st;
    return SAA_sceneRender(scene);
}
