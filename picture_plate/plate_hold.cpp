// The picture plate operator: a grid held in front of a camera at a chosen depth, sized to its
// view, showing a still picture or a numbered sequence fitted to the camera's aspect.
#include "picture_plate/plate_hold.h"

#include <stdlib.h>
#include <string.h>

#include "curve_library/array_alloc.h"
#include "curve_library/status_bar.h"

#ifndef ZR_EXPORT
#define ZR_EXPORT
#endif

extern "C" {
// C linkage keeps these names unmangled, so the host can find the entry points by name.
ZR_EXPORT HostStatus setupPlateHold(CustomContext context);
ZR_EXPORT HostStatus editPlateHold(CustomContext context);
ZR_EXPORT HostStatus initPlateHold(CustomContext context);
ZR_EXPORT HostStatus updatePlateHold(CustomContext context);
ZR_EXPORT HostStatus cleanupPlateHold(CustomContext context);
}

namespace {

// Declared ahead of their bodies because the binding table below needs their addresses.
HostStatus onPlateDialogButton(CustomContext context, int32_t item, void* record);
HostStatus onPlateScanButton(CustomContext context, int32_t item, void* record);
HostStatus onPlateAspectToggle(CustomContext context, int32_t item, void* record);

// Two terminators end the table: a 0 closes the items of a row and a NULL callback closes the
// rows. bindPlateDialog relies on both, so new rows go above the last one.
constexpr CallbackBinding kPlateBindings[] = {
    {onPlateDialogButton, {kItemOk, kItemCancel, 0}},
    {onPlateScanButton, {kItemScan, 0}},
    {onPlateAspectToggle, {kItemKeepAspectRatio, 0}},
    {NULL, {0}},
};

// An empty handle is not all zero bytes: its third word is -1. Memory from calloc is therefore not
// enough, and each handle has to pass through here.
void setEmptyHandle(ElementHandle* handle)
{
    memset(handle, 0, sizeof *handle);
    handle->words[2] = -1;
}

HostStatus showPlateBanner()
{
    return showBanner("ZR_PlateHold", "Motion", "1.10");
}

// Success does not promise a record: with status 0, *record may still be null when nothing is
// attached. Cleanup accepts that, while the other callers go through fetchExistingPlate, which
// turns it into kPlateFailed.
HostStatus fetchPlate(CustomContext context, PlateHoldInstance** record)
{
    void* attached = NULL;
    HostStatus st = SAA_customContextGetInstanceData(context, &attached);
    *record = (PlateHoldInstance*)attached;
    return st;
}

// The entry points that work on an existing plate: no record is a failure.
HostStatus fetchExistingPlate(CustomContext context, PlateHoldInstance** record)
{
    HostStatus st = fetchPlate(context, record);
    if (st != 0) return st;
    return *record ? 0 : kPlateFailed;
}

// Edit and update start alike: the error filter, then the plate they work on.
HostStatus enterExistingPlate(CustomContext context, PlateHoldInstance** record)
{
    HostStatus st = SAA_errorSetFilter(5);
    if (st != 0) return st;
    return fetchExistingPlate(context, record);
}

// Setup ignores the binding statuses; edit stops at the first failing one.
HostStatus bindPlateDialog(CustomContext context, PlateHoldInstance* record, bool stopOnFailure)
{
    // The record goes along as the callback's user data and comes back as the handlers' last
    // argument, so it must stay alive as long as the dialog can call them.
    for (const CallbackBinding* row = kPlateBindings; row->callback; ++row) {
        for (int32_t i = 0; i < 39 && row->items[i] != 0; ++i) {
            HostStatus st = SAA_dialogitemAddCallback(context, row->items[i], row->callback, record);
            if (st != 0 && stopOnFailure) return st;
        }
    }
    return 0;
}

// The camera is the effect's first argument; its chapter is not tested.
HostStatus readCamera(CustomContext context, PlateHoldInstance* record)
{
    int32_t count = 0;
    HostStatus st = SAA_customContextGetNbArguments(context, &count);
    if (st != 0) return st;
    // Tested before the scratch array is made, so arguments[0] below exists whenever it is read.
    if (count < 1) {
        showStatus(kStatusError, "You must pick the camera");
        return kPlateFailed;
    }
    ScratchArray<ElementHandle> arguments(count);
    if (!arguments) return kPlateFailed;
    st = SAA_customContextGetArguments(context, count, arguments.data);
    if (st != 0) return st;
    // Only the first handle is kept, copied into the record because the scratch array ends with
    // this function.
    record->camera = arguments[0];
    return 0;
}

// A text of kPlateNameSize characters or more is not read at all: it reads as empty with
// *tooLong set, and every scan refuses it.
HostStatus readItemText(CustomContext context, int32_t item, char* text, bool* tooLong)
{
    // Emptied first, so a failed length query or an overlong text leaves a valid empty string. The
    // buffer must hold kPlateNameSize characters.
    text[0] = '\0';
    int32_t length = 0;
    HostStatus st = SAA_dialogitemGetStringLength(context, item, 0, &length);
    if (st != 0) return st;
    *tooLong = length < 0 || length >= kPlateNameSize;
    if (*tooLong) return 0;
    // The length leaves out the terminator, hence the + 1. The longest text accepted has
    // kPlateNameSize - 1 characters, which with its terminator fills the buffer exactly.
    st = SAA_dialogitemGetStringValue(context, item, 0, length + 1, text);
    text[kPlateNameSize - 1] = '\0';
    return st;
}

// The counterpart of readItemText for a loaded scene, with the same limit and the same empty
// result for a text that is too long.
HostStatus readValueText(CustomValueList list, const char* keyword, char* text, bool* tooLong)
{
    text[0] = '\0';
    int32_t length = 0;
    HostStatus st = SAA_cusvalGetStringLength(list, keyword, &length);
    if (st != 0) return st;
    *tooLong = length < 0 || length >= kPlateNameSize;
    if (*tooLong) return 0;
    st = SAA_cusvalGetStringValue(list, keyword, length + 1, text);
    text[kPlateNameSize - 1] = '\0';
    return st;
}

// A name too long to hold stands for no sequence at all.
bool findNamedSequence(const char* name, bool tooLong, PictureSequence* found)
{
    // The length test comes first, so an overlong name, which reads as empty, never reaches the
    // search. *found may be used only after a true result.
    return !tooLong && findPictureSequence(name, found);
}

HostStatus readFitMode(CustomContext context, int16_t keepAspectRatio, int32_t* fitMode)
{
    *fitMode = kFitNone;
    // Without a kept aspect ratio the Fit X item is not read at all and the mode stays kFitNone.
    // With it, Fit X off means along Y, so the Fit Y item never needs reading.
    if (!keepAspectRatio) return 0;
    int16_t fitX = 0;
    HostStatus st = SAA_dialogitemGetStateValue(context, kItemFitX, &fitX);
    if (st != 0) return st;
    *fitMode = fitX ? kFitAlongX : kFitAlongY;
    return 0;
}

// Texture settings for the picture or for none: no picture shows blending 0 and no name.
HostStatus showPictureOnTexture(PlateHoldInstance* record, const char* name)
{
    // Returns before the name is touched: blending 0 alone hides the picture, and the name
    // argument is ignored.
    if (record->noPicture) return SAA_texture2DSetBlending(&record->scene, &record->texture, 0.0f);
    HostStatus st = SAA_texture2DSetPicName(&record->scene, &record->texture, name);
    if (st != 0) return st;
    // Blending is raised only after the name was accepted, so a failed name does not make the
    // texture visible.
    return SAA_texture2DSetBlending(&record->scene, &record->texture, 1.0f);
}

HostStatus readDialogNumbers(CustomContext context, int32_t* first, int32_t* last, int32_t* step)
{
    HostStatus st = SAA_dialogitemGetIntValue(context, kItemFirstPicture, first);
    if (st != 0) return st;
    st = SAA_dialogitemGetIntValue(context, kItemLastPicture, last);
    if (st != 0) return st;
    st = SAA_dialogitemGetIntValue(context, kItemStep, step);
    if (st != 0) return st;
    // The first number is clamped before the last is compared with it. Entering -3, -5 and 0 for
    // first, last and step gives 0, 0 and 1; entering 10, 4 and 2 gives 10, 10 and 2.
    if (*first < 0) *first = 0;
    if (*step <= 0) *step = 1;
    if (*last < *first) *last = *first;
    // The corrected numbers go back into the items, so the dialog shows the values that are really
    // used.
    st = SAA_dialogitemSetIntValue(context, kItemFirstPicture, *first);
    if (st != 0) return st;
    st = SAA_dialogitemSetIntValue(context, kItemLastPicture, *last);
    if (st != 0) return st;
    return SAA_dialogitemSetIntValue(context, kItemStep, *step);
}

// The settings after the picture: start frame, loop, ghost, depth, fit and distance.
HostStatus readDialogPlacement(CustomContext context, PlateHoldInstance* plate)
{
    HostStatus st = SAA_dialogitemGetIntValue(context, kItemStartFrame, &plate->startFrame);
    if (st != 0) return st;
    st = SAA_dialogitemGetStateValue(context, kItemLoop, &plate->loop);
    if (st != 0) return st;
    st = SAA_dialogitemGetStateValue(context, kItemGhost, &plate->ghost);
    if (st != 0) return st;
    int16_t flag = 0;
    st = SAA_dialogitemGetStateValue(context, kItemNear, &flag);
    if (st != 0) return st;
    // Near is asked first and wins. Far is read only when Near is off, and with both off the plate
    // stands at the typed distance.
    plate->depthMode = kDepthNearPlane;
    if (!flag) {
        st = SAA_dialogitemGetStateValue(context, kItemFar, &flag);
        if (st != 0) return st;
        plate->depthMode = flag ? kDepthNearFar : kDepthDistance;
    }
    st = SAA_dialogitemGetStateValue(context, kItemKeepAspectRatio, &plate->keepAspectRatio);
    if (st != 0) return st;
    st = readFitMode(context, plate->keepAspectRatio, &plate->fitMode);
    if (st != 0) return st;
    return SAA_dialogitemGetFloatValue(context, kItemDistance, &plate->distance);
}

HostStatus onPlateDialogButton(CustomContext context, int32_t item, void* attached)
{
    PlateHoldInstance* plate = (PlateHoldInstance*)attached;
    if (!plate) return 0;
    // Of the two items bound to this handler, Cancel takes this way out: it reads no item and only
    // marks the dialog closed.
    if (item != kItemOk) {
        plate->dialogMode = kDialogClosed;
        return 0;
    }
    // Kept before the item overwrites the field, because a rejected name in edit mode has to bring
    // the old choice back.
    int16_t shownNoPicture = plate->noPicture;
    HostStatus st = SAA_dialogitemGetStateValue(context, kItemNoPicture, &plate->noPicture);
    if (st != 0) return st;
    char name[kPlateNameSize];
    bool tooLong = false;
    st = readItemText(context, kItemPictureName, name, &tooLong);
    if (st != 0) return st;
    int32_t first = 0, last = 0, step = 0;
    // The numbers are clamped before the file check below, which therefore never sees a step of 0
    // or a last picture below the first.
    st = readDialogNumbers(context, &first, &last, &step);
    if (st != 0) return st;
    plate->firstPicture = first;
    plate->lastPicture = last;
    plate->step = step;

    // With no picture chosen the name is not checked, so leftover text in the item cannot block
    // OK.
    if (!plate->noPicture) {
        PictureSequence found;
        // The order matters: the file check uses the base name and digit count that
        // findNamedSequence fills in only on success.
        bool valid = findNamedSequence(name, tooLong, &found) &&
                     checkSequenceFiles(found.baseName, found.digitCountLessOne, first, last, step);
        if (valid) {
            commitPictureSequence(plate, &found, false);
            memcpy(plate->pictureName, name, sizeof plate->pictureName);
        } else {
            showStatus(kStatusError, "Invalid filename!");
            // During setup there is no earlier picture to fall back on, so OK fails. The mode
            // stays kDialogSetup, and another OK is handled the same way.
            if (plate->dialogMode != kDialogEdit) return kPlateFailed;
            // The rejected text would be saved with the scene and fail its reload: the picture
            // the plate shows, its name and whether it shows one, goes back into the items and
            // their custom values.
            st = SAA_dialogitemSetStringValue(context, kItemPictureName, 0, plate->pictureName);
            if (st != 0) return st;
            // The local copy is replaced as well, since the texture call below takes its name from
            // here and would otherwise be given the rejected text.
            memcpy(name, plate->pictureName, sizeof name);
            plate->noPicture = shownNoPicture;
            st = SAA_dialogitemSetStateValue(context, kItemNoPicture, plate->noPicture);
            if (st != 0) return st;
        }
    }
    // In setup mode the texture does not exist yet; createPlate applies the accepted name later.
    // In edit mode it exists and is changed at once.
    if (plate->dialogMode == kDialogEdit) {
        st = showPictureOnTexture(plate, name);
        if (st != 0) return st;
    }
    st = readDialogPlacement(context, plate);
    if (st != 0) return st;
    // Reached only when every read succeeded. An earlier error return leaves the mode as it was.
    plate->dialogMode = kDialogClosed;
    return 0;
}

HostStatus onPlateScanButton(CustomContext context, int32_t item, void* attached)
{
    (void)item;
    PlateHoldInstance* plate = (PlateHoldInstance*)attached;
    if (!plate) return 0;
    char name[kPlateNameSize];
    bool tooLong = false;
    HostStatus st = readItemText(context, kItemPictureName, name, &tooLong);
    if (st != 0) return st;
    if (tooLong) return 0;
    // A name equal to the last one scanned skips the search of the disk, and the range in the
    // record is simply written to the items again.
    if (strncmp(name, plate->lastScannedName, (size_t)kPlateNameSize) != 0) {
        // A failed scan counts as handled, not as an error, and leaves the number items alone. The
        // name is remembered only after success, so pressing Scan again retries a failed one.
        if (!scanPictureSequence(plate, name, true)) return 0;
        memcpy(plate->lastScannedName, name, sizeof plate->lastScannedName);
    }
    st = SAA_dialogitemSetIntValue(context, kItemFirstPicture, plate->firstPicture);
    if (st != 0) return st;
    return SAA_dialogitemSetIntValue(context, kItemLastPicture, plate->lastPicture);
}

HostStatus onPlateAspectToggle(CustomContext context, int32_t item, void* attached)
{
    (void)item;
    PlateHoldInstance* plate = (PlateHoldInstance*)attached;
    if (!plate) return 0;
    HostStatus st = SAA_dialogitemGetStateValue(context, kItemKeepAspectRatio, &plate->keepAspectRatio);
    if (st != 0) return st;
    // The item's state is reduced to exactly 0 or 1 before it is used as an enabled state.
    int16_t enabled = plate->keepAspectRatio ? 1 : 0;
    st = SAA_dialogitemSetEnabledState(context, kItemFitX, enabled);
    if (st != 0) return st;
    st = SAA_dialogitemSetEnabledState(context, kItemFitY, enabled);
    if (st != 0) return st;
    // The fit mode follows the toggle at once: switching it off gives kFitNone, and switching it
    // on takes up whatever Fit X holds.
    return readFitMode(context, plate->keepAspectRatio, &plate->fitMode);
}

// The first execution after setup: the grid, its material and its texture.
HostStatus createPlate(CustomContext context, PlateHoldInstance* plate)
{
    SceneHandle* scene = &plate->scene;
    // Each step stops at the first failing status, except for the calls whose result is cast away.
    // Elements already made are not deleted on failure; their handles stay in the record.
    HostStatus st = SAA_meshCreateGrid(scene, 1.0f, 1.0f, 1, 1, &plate->plate);
    if (st != 0) return st;
    st = SAA_modelSetRotation(scene, &plate->plate, 0, 0, kSpaceGlobal, -90.0f, 0.0f, 0.0f);
    if (st != 0) return st;
    st = SAA_elementSetName(scene, &plate->plate, "PlateHoldPanel");
    if (st != 0) return st;
    if (plate->ghost) {
        st = SAA_elementSetWireType(scene, &plate->plate, 1);
        if (st != 0) return st;
    }
    st = SAA_materialCreate(scene, &plate->material);
    if (st != 0) return st;
    (void)SAA_materialSetShadingModel(scene, &plate->material, 1);
    (void)SAA_modelRelationCreateMat(scene, &plate->plate, &plate->material);
    st = SAA_texture2DCreate(scene, &plate->texture);
    if (st != 0) return st;
    // The same routine the edit dialog uses, so a new plate and an edited one follow one rule for
    // the no-picture case.
    st = showPictureOnTexture(plate, plate->pictureName);
    if (st != 0) return st;
    st = SAA_texture2DSetMapping(scene, &plate->texture, 1);
    if (st != 0) return st;
    st = SAA_texture2DSetTransparency(scene, &plate->texture, 0.0f);
    if (st != 0) return st;
    st = SAA_texture2DSetReflection(scene, &plate->texture, 0.0f);
    if (st != 0) return st;
    st = SAA_texture2DSetRoughness(scene, &plate->texture, 0.0f);
    if (st != 0) return st;
    (void)SAA_modelRelationCreateT2DGlb(scene, &plate->plate, &plate->texture);
    // These positions are a contract: rebuildPlate reads result 0 as the plate and result 1 as the
    // texture, and updatePlateHold does its work for index 0. The material is not a result.
    st = SAA_customContextSetResult(context, 0, &plate->plate);
    if (st != 0) return st;
    return SAA_customContextSetResult(context, 1, &plate->texture);
}

// The thirteen custom values of a loaded scene, in the order the host stored them; nothing is
// clamped here.
HostStatus readStoredSettings(CustomValueList list, PlateHoldInstance* plate)
{
    // Read first because it decides whether the stored name has to be valid. With no picture, a
    // name that matches nothing does not stop the scene from loading.
    HostStatus st = SAA_cusvalGetStateValue(list, "NOPICTURE", &plate->noPicture);
    if (st != 0) return st;
    bool tooLong = false;
    st = readValueText(list, "PICTURE_NAME", plate->pictureName, &tooLong);
    if (st != 0) return st;
    if (!plate->noPicture) {
        PictureSequence found;
        if (!findNamedSequence(plate->pictureName, tooLong, &found)) {
            showStatus(kStatusError, "Invalid filename!");
            return kPlateFailed;
        }
        // Committed before the numbers are read, so the stored range and step have the last word
        // over anything the commit puts in those fields.
        commitPictureSequence(plate, &found, false);
    }
    // Pairs each keyword with the field it fills, so one loop reads all four whole numbers and
    // stops at the first failure.
    const struct {
        const char* keyword;
        int32_t* field;
    } numbers[] = {{"START_PIC", &plate->firstPicture}, {"END_PIC", &plate->lastPicture},
                   {"STEP", &plate->step}, {"START_FRAME", &plate->startFrame}};
    for (const auto& number : numbers) {
        st = SAA_cusvalGetIntValue(list, number.keyword, number.field);
        if (st != 0) return st;
    }
    st = SAA_cusvalGetStateValue(list, "LOOP", &plate->loop);
    if (st != 0) return st;
    st = SAA_cusvalGetStateValue(list, "GHOST", &plate->ghost);
    if (st != 0) return st;
    int16_t flag = 0;
    st = SAA_cusvalGetStateValue(list, "NEAR", &flag);
    if (st != 0) return st;
    // The same precedence as in readDialogPlacement: Near, then Far, then distance. The two must
    // stay alike, or a reloaded plate would stand elsewhere than the edited one.
    plate->depthMode = kDepthNearPlane;
    if (!flag) {
        st = SAA_cusvalGetStateValue(list, "FAR", &flag);
        if (st != 0) return st;
        plate->depthMode = flag ? kDepthNearFar : kDepthDistance;
    }
    st = SAA_cusvalGetStateValue(list, "KEEPASPECTRATIO", &plate->keepAspectRatio);
    if (st != 0) return st;
    plate->fitMode = kFitNone;
    if (plate->keepAspectRatio) {
        st = SAA_cusvalGetStateValue(list, "FITX", &flag);
        if (st != 0) return st;
        plate->fitMode = flag ? kFitAlongX : kFitAlongY;
    }
    // updatePlateHold reads this same keyword again on each full run, so the value taken here is
    // only the starting one.
    return SAA_cusvalGetFloatValue(list, "distance", &plate->distance);
}

// A scene that holds the effect was loaded: a new record from the two results, the custom values
// and the camera argument.
HostStatus rebuildPlate(CustomContext context, PlateHoldInstance** rebuilt)
{
    HostStatus st = showPlateBanner();
    if (st != 0) return st;
    ElementHandle results[2];
    // Prepared as empty handles, so a slot the host leaves unfilled does not hold stray stack
    // contents.
    setEmptyHandle(&results[0]);
    setEmptyHandle(&results[1]);
    st = SAA_customContextGetResults(context, 2, results);
    if (st != 0) return st;
    PlateHoldInstance* plate = plateHoldCreate();
    if (!plate) return kPlateFailed;
    st = SAA_sceneInitInternal("SDKv1.82.1");
    // The calls are chained on st so that one cleanup below serves all three. Attaching comes
    // last: until it succeeds, the record belongs to this function.
    if (st == 0) st = SAA_sceneGetCurrent(&plate->scene);
    if (st == 0) st = SAA_customContextSetInstanceData(context, plate);
    if (st != 0) {
        // Not attached: nobody else could free it.
        plateHoldFree(plate);
        return st;
    }
    *rebuilt = plate;
    // From here on the record is attached, so later failures return without freeing it;
    // cleanupPlateHold fetches it from the context and frees it. The material handle stays empty,
    // as no result carries it.
    plate->plate = results[0];
    plate->texture = results[1];
    plate->dialogMode = kDialogClosed;
    CustomValueList list = NULL;
    st = SAA_customContextGetCustomValueList(context, &list);
    if (st != 0) return st;
    st = readStoredSettings(list, plate);
    if (st != 0) return st;
    return readCamera(context, plate);
}

}  // namespace

PlateHoldInstance* plateHoldCreate(void)
{
    // calloc gives zeros for every field not set below, such as the names, the flags and the step.
    // The caller owns the record until it is attached to a context.
    PlateHoldInstance* record = (PlateHoldInstance*)calloc(1, sizeof(PlateHoldInstance));
    if (!record) return NULL;
    setEmptyHandle(&record->plate);
    setEmptyHandle(&record->material);
    setEmptyHandle(&record->texture);
    setEmptyHandle(&record->camera);
    // A fresh record counts as being in setup, which makes the OK handler refuse a bad name
    // outright. rebuildPlate changes this to closed, since no setup dialog runs there.
    record->dialogMode = kDialogSetup;
    record->startFrame = 1;
    record->firstPicture = 1;
    record->lastPicture = 1;
    record->digitCountLessOne = 0;
    return record;
}

void plateHoldFree(PlateHoldInstance* record)
{
    // A null record is fine here, as free ignores it. The scene elements behind the handles are
    // not touched.
    free(record);
}

extern "C" ZR_EXPORT HostStatus setupPlateHold(CustomContext context)
{
    // Prepares the record and the dialog only; no scene element is made until initPlateHold runs
    // createPlate.
    HostStatus st = showPlateBanner();
    if (st != 0) return st;
    st = SAA_sceneInitInternal("SDKv1.82.1");
    if (st != 0) return st;
    PlateHoldInstance* plate = plateHoldCreate();
    if (!plate) return kPlateFailed;
    st = SAA_customContextSetInstanceData(context, plate);
    // A record that could not be attached is freed here. Once attached it is left to
    // cleanupPlateHold, even when a later step of setup fails.
    if (st != 0) {
        plateHoldFree(plate);
        return st;
    }
    st = SAA_sceneGetCurrent(&plate->scene);
    if (st != 0) return st;
    // The camera is checked before any callback is bound, so a missing camera ends setup with its
    // message.
    st = readCamera(context, plate);
    if (st != 0) return st;
    return bindPlateDialog(context, plate, false);
}

extern "C" ZR_EXPORT HostStatus editPlateHold(CustomContext context)
{
    PlateHoldInstance* plate = NULL;
    HostStatus st = enterExistingPlate(context, &plate);
    if (st != 0) return st;
    // Set before the callbacks are bound, so that OK takes the edit path: it updates the existing
    // texture and restores the old picture when a name is rejected.
    plate->dialogMode = kDialogEdit;
    return bindPlateDialog(context, plate, true);
}

extern "C" ZR_EXPORT HostStatus initPlateHold(CustomContext context)
{
    HostStatus st = SAA_errorSetFilter(5);
    if (st != 0) return st;
    int32_t state = 0;
    st = SAA_customContextGetState(context, &state);
    if (st != 0) return st;
    PlateHoldInstance* plate = NULL;
    // The first execution follows setup, so a record must already be attached. Any other state is
    // taken as a loaded scene, where the record has to be built anew.
    if (state == kContextFirstInit) {
        st = fetchExistingPlate(context, &plate);
        if (st == 0) st = createPlate(context, plate);
    } else {
        st = rebuildPlate(context, &plate);
    }
    // One test serves both branches; past it, plate is not null.
    if (st != 0) return st;
    st = SAA_cusOperatorSetAutoUpdate(1);
    if (st != 0) return st;
    plate->dialogMode = kDialogClosed;
    return 0;
}

extern "C" ZR_EXPORT HostStatus updatePlateHold(CustomContext context)
{
    PlateHoldInstance* plate = NULL;
    HostStatus st = enterExistingPlate(context, &plate);
    if (st != 0) return st;
    // Both reads' statuses are not looked at; a failed read leaves state 0, which runs in full.
    int32_t state = 0;
    (void)SAA_customContextGetState(context, &state);
    // The effect has two results, and in these states the call may be for either. Only result 0
    // does the work, so the plate is not placed and fitted a second time for the texture. A failed
    // index read leaves 0 and also runs.
    if (state == kContextUpdate || state == kContextUpdatePerResult) {
        int32_t index = 0;
        (void)SAA_customContextGetCurrentResultIndex(context, &index);
        if (index != 0) return 0;
    }
    CustomValueList list = NULL;
    st = SAA_customContextGetCustomValueList(context, &list);
    if (st != 0) return st;
    // Read from the custom values on each full run, so a distance changed outside the dialog takes
    // effect. The other settings come from the record.
    st = SAA_cusvalGetFloatValue(list, "distance", &plate->distance);
    if (st != 0) return st;
    (void)placePlate(plate);
    // The current frame chooses the picture of the sequence, and framePicture writes its name.
    // Without a picture the frame is read but not used.
    int32_t frame = 0;
    st = SAA_sceneGetPlayCtrlCurrentFrame(&plate->scene, &frame);
    if (st != 0) return st;
    if (!plate->noPicture) {
        char name[kPlateNameSize];
        if (!framePicture(plate, frame, name)) return kPlateFailed;
        st = SAA_texture2DSetPicName(&plate->scene, &plate->texture, name);
        if (st != 0) return st;
    }
    // Comes last, after the plate is placed and the frame's picture name is set. It runs for a
    // plate without a picture too.
    return fitPictureToCamera(plate);
}

extern "C" ZR_EXPORT HostStatus cleanupPlateHold(CustomContext context)
{
    PlateHoldInstance* plate = NULL;
    // Uses fetchPlate rather than fetchExistingPlate, so a context without a record, as after a
    // setup that failed early, cleans up with success.
    HostStatus st = fetchPlate(context, &plate);
    if (st != 0) return st;
    plateHoldFree(plate);
    return 0;
}
