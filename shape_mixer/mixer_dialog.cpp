// The mixer dialog: its rows filled from the instance and read back, the weight and intensity
// sliders, the expressions, the page toggle and the dialog's close.
#include "shape_mixer/mixer_dialog.h"
#include "shape_mixer/weight_keys.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "curve_library/status_bar.h"

namespace {

// The keys of the dialog are open in the setup dialog (1) and the edit dialog (2). After a shape
// list editor that failed to reopen the dialog (3), or once it was closed (0), no key is open and
// the dialog's buttons must leave the curves alone.
bool keysOpen(const BlendInstance* instance)
{
    return instance->mode == 1 || instance->mode == 2;
}

// Folds a failing host status into badResult(), so callers have one non-zero outcome to test for.
HostStatus setEnabled(CustomContext context, int32_t item, bool enabled)
{
    return SAA_dialogitemSetEnabledState(context, item, enabled ? 1 : 0) == 0 ? 0 : badResult();
}

// The expression row whose item in the given column is the item; -1 for none.
int32_t expressionRowOf(int32_t item, int32_t column)
{
    // The column matters: an item that sits in another column of a row is not found and gives -1.
    // Callers rely on this to ignore items that are not theirs.
    for (int32_t k = 0; k < kExpressionSlots; ++k)
        if (expressionRows.rows[k][column] == item) return k;
    return -1;
}

// The expression row of an intensity item 1, 2 or 3; -1 for none.
int32_t intensityRowOf(int32_t item)
{
    for (int32_t c = kExpressionIntensity1; c <= kExpressionIntensity3; ++c) {
        int32_t k = expressionRowOf(item, c);
        if (k >= 0) return k;
    }
    return -1;
}

// A slot always owns its name: a free slot a new empty text.
HostStatus setSlotName(ExpressionSlot* slot, const char* text)
{
    // The copy is made before the old name is freed. A failed allocation therefore leaves the slot
    // with its old name, and text may even point at that name.
    char* name = duplicateText(text);
    if (name == NULL) return allocFailure();
    free(slot->name);
    slot->name = name;
    return 0;
}

// An active row is usable but for its create button, and in the setup dialog its set-keys
// button; a free row offers its create button alone.
HostStatus enableExpressionRow(CustomContext context, const BlendInstance* instance, int32_t k, bool active)
{
    // The order of the steps counts. The loop gives the whole row one state, create button
    // included; the next step turns the create button the other way, and the setup dialog then
    // takes back the set-keys button the loop may have enabled.
    const int32_t* row = expressionRows.rows[k];
    for (int32_t i = 0; i < kExpressionRowItems; ++i)
        if (setEnabled(context, row[i], active) != 0) return badResult();
    if (setEnabled(context, row[kExpressionCreate], !active) != 0) return badResult();
    if (instance->mode == 1 && setEnabled(context, row[kExpressionSetKeys], false) != 0) return badResult();
    return 0;
}

// An item's text, read in two calls into a new buffer; NULL when it cannot be allocated, with
// *status 0, or when a call fails, with its status.
char* readItemText(CustomContext context, int32_t item, HostStatus* status)
{
    int32_t length = 0;
    *status = SAA_dialogitemGetStringLength(context, item, 0, &length);
    if (*status != 0) return NULL;
    // A negative length would turn into a huge or zero buffer size below, so it is refused here.
    if (length < 0) {
        *status = kMixerRefused;
        return NULL;
    }
    // One byte more than the length for the NUL; an empty item still gets a one-byte buffer
    // holding "". The caller owns the result and frees it.
    char* text = (char*)malloc((size_t)length + 1);
    if (text == NULL) return NULL;
    *status = SAA_dialogitemGetStringValue(context, item, 0, length + 1, text);
    if (*status != 0) {
        free(text);
        return NULL;
    }
    // Ends the text at the announced length whatever the second call wrote there.
    text[length] = '\0';
    return text;
}

// Replaces *name by the item's text when they differ. A failed allocation gives kMixerFailed
// without a message.
HostStatus takeItemName(CustomContext context, int32_t item, char** name)
{
    HostStatus st = 0;
    char* text = readItemText(context, item, &st);
    // Both failures come back as NULL. Only the status tells them apart: 0 means the buffer could
    // not be allocated.
    if (text == NULL) return st != 0 ? badResult() : kMixerFailed;
    // An unchanged name keeps its old buffer, so pointers to it stay valid; only the new copy is
    // dropped.
    if (*name != NULL && strcmp(*name, text) == 0) {
        free(text);
        return 0;
    }
    // From here *name owns the buffer that was read. An earlier NULL name is fine, since free
    // accepts NULL.
    free(*name);
    *name = text;
    return 0;
}

// The play control counts in frames while the weight curves are evaluated in seconds, so the
// current frame is converted on the way out.
HostStatus currentTime(BlendInstance* instance, float* t)
{
    int32_t frame = 0;
    if (SAA_sceneGetPlayCtrlCurrentFrame(&instance->scene, &frame) != 0) return badResult();
    if (SAA_frame2Seconds(&instance->scene, frame, t) != 0) return badResult();
    return 0;
}

// Shows or hides every item of one page's rows: the shape rows, the expression rows and the
// radios.
HostStatus showRows(CustomContext context, int32_t first, int32_t end, int16_t shown)
{
    // The range is half open: row end is not touched. The same index r picks the shape row, the
    // expression row and the radio, so the range must be valid in all three tables.
    for (int32_t r = first; r < end; ++r) {
        for (int32_t i = 0; i < kShapeRowItems; ++i)
            if (SAA_dialogitemSetVisibility(context, shapeRows.rows[r][i], shown) != 0) return badResult();
        for (int32_t i = 0; i < kExpressionRowItems; ++i)
            if (SAA_dialogitemSetVisibility(context, expressionRows.rows[r][i], shown) != 0) return badResult();
        if (SAA_dialogitemSetVisibility(context, currentShapeRadios.items[r], shown) != 0) return badResult();
    }
    return 0;
}

// An expression created or deleted: its row's intensity and name, the slot, the row's items.
HostStatus setExpressionRow(CustomContext context, BlendInstance* instance, int32_t k, float intensity,
                            const char* name, bool active)
{
    // The dialog items are written first and the slot after them. A host failure in the first two
    // calls therefore leaves the slot's name and active flag as they were, though the row may
    // already show the new values.
    const int32_t* row = expressionRows.rows[k];
    if (SAA_dialogitemSetFloatValue(context, row[kExpressionIntensity1], intensity) != 0) return badResult();
    if (SAA_dialogitemSetStringValue(context, row[kExpressionName], 0, name) != 0) return badResult();
    // Whatever setSlotName returned, the caller sees kMixerRefused, and the active flag keeps its
    // old value.
    if (setSlotName(&instance->expressions[k], name) != 0) return kMixerRefused;
    instance->expressions[k].active = active ? 1 : 0;
    return enableExpressionRow(context, instance, k, active);
}

}  // namespace

// The text must not be NULL, as strlen reads it at once. The copied length counts the NUL, so the
// result is a complete string that the caller frees.
char* duplicateText(const char* text)
{
    size_t length = strlen(text);
    char* copy = (char*)malloc(length + 1);
    if (copy != NULL) memcpy(copy, text, length + 1);
    return copy;
}

// Shape 0 has no row; shape s is shown in row s - 1. With 30 rows, a shapeCount of 12 gives 12, so
// shapes 1 to 11 are handled, while a shapeCount of 40 gives 31, so the last one is shape 30. A
// count of 0 or 1 makes every loop that starts at 1 run zero times.
int32_t dialogShapeEnd(const BlendInstance* instance)
{
    return instance->shapeCount < kShapeRows + 1 ? instance->shapeCount : kShapeRows + 1;
}

// ---- Filling and reading the dialog -------------------------------------------------------------

HostStatus clearMixerDialog(CustomContext context, BlendInstance* instance)
{
    // Only dialog items are written here: the names, shares and curves of the instance stay, so
    // the dialog can be filled from them afterwards.
    for (int32_t r = 0; r < kShapeRows; ++r) {
        if (SAA_dialogitemSetFloatValue(context, shapeRows.rows[r][kShapeWeight1], 0.0f) != 0) return badResult();
        if (SAA_dialogitemSetStringValue(context, shapeRows.rows[r][kShapeName], 0, "") != 0) return badResult();
    }
    for (int32_t k = 0; k < kExpressionSlots; ++k) {
        if (SAA_dialogitemSetFloatValue(context, expressionRows.rows[k][kExpressionIntensity1], 0.0f) != 0)
            return badResult();
        if (SAA_dialogitemSetStringValue(context, expressionRows.rows[k][kExpressionName], 0, "") != 0)
            return badResult();
    }
    // currentShape counts from 1 along the rows, so shape 1 is radio 0. A value of 0 or one past
    // the last row selects no radio instead of reading outside the table.
    int32_t radio = instance->currentShape - 1;
    if (radio >= 0 && radio < kShapeRows &&
        SAA_dialogitemSetStateValue(context, currentShapeRadios.items[radio], 1) != 0)
        return badResult();
    if (SAA_dialogitemSetStateValue(context, kItemNormals, instance->normalsFlag) != 0) return badResult();
    if (setEnabled(context, kItemShapeListEditor, true) != 0) return badResult();
    if (SAA_dialogitemSetVisibility(context, kItemShapeListEditor, 1) != 0) return badResult();
    return 0;
}

// Reads instance->mode, here and through enableExpressionRow, so the mode must be set before this
// is called.
HostStatus updateDialogEnabling(CustomContext context, BlendInstance* instance)
{
    bool setupDialog = instance->mode == 1;
    for (int32_t r = 0; r < kShapeRows; ++r) {
        // Row r stands for shape r + 1. With a shapeCount of 4, rows 0, 1 and 2 are enabled for
        // shapes 1, 2 and 3, and the rest are disabled.
        bool exists = r < instance->shapeCount - 1;
        for (int32_t i = 0; i < kShapeRowItems; ++i)
            if (setEnabled(context, shapeRows.rows[r][i], exists) != 0) return badResult();
        if (setEnabled(context, currentShapeRadios.items[r], exists) != 0) return badResult();
        // Must follow the loop above, which has just enabled the set-key button along with the
        // rest of the row.
        if (exists && setupDialog && setEnabled(context, shapeRows.rows[r][kShapeSetKey], false) != 0)
            return badResult();
    }
    for (int32_t k = 0; k < kExpressionSlots; ++k) {
        bool active = instance->expressions[k].active != 0;
        if (enableExpressionRow(context, instance, k, active) != 0) return badResult();
    }
    const int32_t keyButtons[] = {kItemPreviousKey, kItemNextKey, kItemDeleteKey};
    for (int32_t item : keyButtons)
        if (setEnabled(context, item, !setupDialog) != 0) return badResult();
    // Normals apply to polygon meshes alone. For another kind the toggle is shown as off before it
    // is disabled; instance->normalsFlag is not written here.
    bool mesh = instance->modelKind == kModelPolygonMesh;
    if (!mesh && SAA_dialogitemSetStateValue(context, kItemNormals, 0) != 0) return badResult();
    if (setEnabled(context, kItemNormals, mesh) != 0) return badResult();
    return 0;
}

// A name that is still NULL is shown as an empty text, so the host is never handed a null string
// from here.
HostStatus fillDialogNames(CustomContext context, BlendInstance* instance)
{
    for (int32_t s = 1; s < dialogShapeEnd(instance); ++s) {
        const char* name = instance->shapes[s].name != NULL ? instance->shapes[s].name : "";
        if (SAA_dialogitemSetStringValue(context, shapeRows.rows[s - 1][kShapeName], 0, name) != 0) return badResult();
    }
    for (int32_t k = 0; k < kExpressionSlots; ++k) {
        const char* name = instance->expressions[k].name != NULL ? instance->expressions[k].name : "";
        if (SAA_dialogitemSetStringValue(context, expressionRows.rows[k][kExpressionName], 0, name) != 0)
            return badResult();
    }
    return 0;
}

// Moves the sliders to the curves' values at the current frame. It goes from curve to dialog only
// and sets no key.
HostStatus refreshWeightSliders(CustomContext context, BlendInstance* instance)
{
    float t = 0.0f;
    if (currentTime(instance, &t) != 0) return badResult();
    for (int32_t s = 1; s < dialogShapeEnd(instance); ++s) {
        float value = 0.0f;
        if (SAA_fcurveEval(&instance->scene, &instance->shapes[s].weightCurve, t, &value) != 0) return badResult();
        if (SAA_dialogitemSetFloatValue(context, shapeRows.rows[s - 1][kShapeWeight1], value) != 0) return badResult();
    }
    return 0;
}

// Stops at the first failure and passes its status on unchanged; names taken before that point
// stay replaced. Free slots are skipped, so their empty names are left alone.
HostStatus readDialogNames(CustomContext context, BlendInstance* instance)
{
    for (int32_t s = 1; s < dialogShapeEnd(instance); ++s) {
        HostStatus st = takeItemName(context, shapeRows.rows[s - 1][kShapeName], &instance->shapes[s].name);
        if (st != 0) return st;
    }
    for (int32_t k = 0; k < kExpressionSlots; ++k) {
        if (instance->expressions[k].active == 0) continue;
        HostStatus st = takeItemName(context, expressionRows.rows[k][kExpressionName], &instance->expressions[k].name);
        if (st != 0) return st;
    }
    return 0;
}

// All intensities are read before a record is changed, so a failed read leaves every share
// untouched. Only shapes with a positive share take the new intensity; the others keep what they
// hold.
HostStatus readExpressionIntensities(CustomContext context, BlendInstance* instance)
{
    float shown[kExpressionSlots];
    for (int32_t k = 0; k < kExpressionSlots; ++k) {
        shown[k] = 0.0f;
        if (SAA_dialogitemGetFloatValue(context, expressionRows.rows[k][kExpressionIntensity1], &shown[k]) != 0)
            return badResult();
    }
    for (int32_t s = 1; s < dialogShapeEnd(instance); ++s)
        for (int32_t k = 0; k < kExpressionSlots; ++k)
            if (instance->shapes[s].expressionShares[k][0] > 0.0f) instance->shapes[s].expressionShares[k][1] = shown[k];
    return 0;
}

// The order is fixed by what each step needs: clearing blanks the names and sliders, so it comes
// before they are filled, and the intensities are read last, from items that clearing has set to
// 0.
HostStatus openEditDialog(CustomContext context, BlendInstance* instance)
{
    if (openTempKeys(instance) != 0) return badResult();
    if (clearMixerDialog(context, instance) != 0) return badResult();
    // Set only once the temporary keys are open, because this value lets the callbacks change
    // curves, and before the enabling, which depends on it.
    instance->mode = 2;
    if (updateDialogEnabling(context, instance) != 0) return badResult();
    if (fillDialogNames(context, instance) != 0) return badResult();
    if (refreshWeightSliders(context, instance) != 0) return badResult();
    if (readExpressionIntensities(context, instance) != 0) return badResult();
    return 0;
}

// Setting an item's value is followed by a direct call of the slider's callback, which reads the
// value back and writes it to the shape's current key. While no key is open the callback returns
// 0, and just the sliders change.
HostStatus resetAllWeights(CustomContext context, BlendInstance* instance)
{
    for (int32_t s = 1; s < dialogShapeEnd(instance); ++s) {
        int32_t item = shapeRows.rows[s - 1][kShapeWeight1];
        if (SAA_dialogitemSetFloatValue(context, item, 0.0f) != 0) return badResult();
        if (onShapeWeightSlider(context, item, instance) != 0) return badResult();
    }
    for (int32_t k = 0; k < kExpressionSlots; ++k)
        if (SAA_dialogitemSetFloatValue(context, expressionRows.rows[k][kExpressionIntensity1], 0.0f) != 0)
            return badResult();
    return 0;
}

// ---- Expressions --------------------------------------------------------------------------------

HostStatus expressionWeight(const BlendInstance* instance, int32_t shape, float* weight)
{
    // The weight is the average of share * intensity over the active expressions, weighted by
    // intensity. Shares 0.8 and 0.4 at intensities 1.0 and 0.5 give a sum of 0.8 + 0.1 = 0.9 and a
    // total of 1.5, so the weight is 0.6. One expression alone gives share * intensity: 0.8 at 0.5
    // gives 0.2 / 0.5 = 0.4.
    const ShapeChannel* record = &instance->shapes[shape];
    float sum = 0.0f;
    float total = 0.0f;
    for (int32_t k = 0; k < kExpressionSlots; ++k) {
        if (instance->expressions[k].active == 0) continue;
        float share = record->expressionShares[k][0];
        float intensity = record->expressionShares[k][1];
        sum += share * intensity * intensity;
        // Expressions the shape has no positive share in must not dilute the average. If the total
        // stays at 0, the plain sum is returned and nothing is divided by zero.
        if (share > 0.0f) total += intensity;
    }
    *weight = total > 0.0f ? sum / total : sum;
    return 0;
}

// ---- Callbacks ----------------------------------------------------------------------------------

HostStatus onShapeWeightSlider(CustomContext context, int32_t item, void* record)
{
    BlendInstance* instance = (BlendInstance*)record;
    if (instance == NULL) return kMixerFailed;
    ItemRow row;
    // An item outside the shape rows, a row without a shape and a dialog without open keys are all
    // ignored with status 0, not reported as errors.
    if (!itemShapeRow(item, &row) || row.shape >= instance->shapeCount || !keysOpen(instance)) return 0;
    float value = 0.0f;
    // The value comes from the row's first weight item, whichever item of the row triggered the
    // call.
    if (SAA_dialogitemGetFloatValue(context, row.firstWeightItem, &value) != 0) return badResult();
    ShapeChannel* shape = &instance->shapes[row.shape];
    if (setCurrentKeyValue(instance, &instance->reference, row.shape, &shape->currentKey, value) != 0)
        return badResult();
    // The frame is set to the very value just read, so the time does not move; the scene is then
    // refreshed with the changed key.
    int32_t frame = 0;
    if (SAA_sceneGetPlayCtrlCurrentFrame(&instance->scene, &frame) != 0) return badResult();
    if (SAA_sceneSetPlayCtrlCurrentFrame(&instance->scene, frame) != 0) return badResult();
    if (SAA_sceneRefresh(context) != 0) return badResult();
    return 0;
}

HostStatus onExpressionIntensitySlider(CustomContext context, int32_t item, void* record)
{
    BlendInstance* instance = (BlendInstance*)record;
    if (instance == NULL) return kMixerFailed;
    // Any of the row's three intensity items may trigger the call, but the value is read from the
    // first.
    int32_t k = intensityRowOf(item);
    if (k < 0 || instance->expressions[k].active == 0 || !keysOpen(instance)) return 0;
    float v = 0.0f;
    if (SAA_dialogitemGetFloatValue(context, expressionRows.rows[k][kExpressionIntensity1], &v) != 0)
        return badResult();
    for (int32_t s = 1; s < dialogShapeEnd(instance); ++s) {
        ShapeChannel* shape = &instance->shapes[s];
        // A shape without a share in this expression keeps its slider and its key, even if other
        // expressions use it.
        if (shape->expressionShares[k][0] == 0.0f) continue;
        // Stored before expressionWeight runs, since that reads the intensity from the record. The
        // result also includes the shape's shares in the other active expressions.
        shape->expressionShares[k][1] = v;
        float w = 0.0f;
        expressionWeight(instance, s, &w);
        if (SAA_dialogitemSetFloatValue(context, shapeRows.rows[s - 1][kShapeWeight1], w) != 0) return badResult();
        if (setCurrentKeyValue(instance, &instance->reference, s, &shape->currentKey, w) != 0) return badResult();
    }
    if (SAA_sceneRefresh(context) != 0) return badResult();
    return 0;
}

HostStatus onExpressionCreate(CustomContext context, int32_t item, void* record)
{
    BlendInstance* instance = (BlendInstance*)record;
    if (instance == NULL) return kMixerFailed;
    int32_t k = expressionRowOf(item, kExpressionCreate);
    if (k < 0) return 0;
    char name[32];
    // Slots count from 0 and names from 1: slot 0 becomes "exprex1". With 30 slots the longest
    // name is "exprex30", well within the buffer.
    snprintf(name, sizeof name, "exprex%d", (int)(k + 1));
    HostStatus st = setExpressionRow(context, instance, k, 1.0f, name, true);
    if (st != 0) return st;
    // The sliders show the weights at the current frame once; the new expression records them.
    if (refreshWeightSliders(context, instance) != 0) return badResult();
    // The current weight becomes the share at intensity 1, so this expression on its own gives the
    // same weight back: 0.7 * 1 * 1 / 1 = 0.7. A shape at weight 0 gets share 0 and is passed over
    // by the intensity slider and the set-keys button.
    for (int32_t s = 1; s < dialogShapeEnd(instance); ++s) {
        ShapeChannel* shape = &instance->shapes[s];
        float weight = 0.0f;
        if (SAA_dialogitemGetFloatValue(context, shapeRows.rows[s - 1][kShapeWeight1], &weight) != 0)
            return badResult();
        shape->expressionShares[k][0] = weight;
        shape->expressionShares[k][1] = 1.0f;
    }
    return 0;
}

HostStatus onExpressionDelete(CustomContext context, int32_t item, void* record)
{
    BlendInstance* instance = (BlendInstance*)record;
    if (instance == NULL) return kMixerFailed;
    int32_t k = expressionRowOf(item, kExpressionDelete);
    if (k < 0) return 0;
    HostStatus st = setExpressionRow(context, instance, k, 0.0f, "", false);
    if (st != 0) return st;
    // Runs over every shape, not just those with a dialog row. Creating an expression fills only
    // the rows' shapes, so a share left behind on a later shape would come back when the slot is
    // used again. No key is changed by the deletion.
    for (int32_t s = 0; s < instance->shapeCount; ++s) {
        instance->shapes[s].expressionShares[k][0] = 0.0f;
        instance->shapes[s].expressionShares[k][1] = 0.0f;
    }
    return 0;
}

HostStatus onExpressionSetKeys(CustomContext context, int32_t item, void* record)
{
    BlendInstance* instance = (BlendInstance*)record;
    if (instance == NULL) return kMixerFailed;
    int32_t k = expressionRowOf(item, kExpressionSetKeys);
    // Called with an item that is no set-keys button, this only refreshes the scene.
    if (k < 0) return SAA_sceneRefresh(context) == 0 ? 0 : badResult();
    if (!keysOpen(instance)) return 0;
    for (int32_t s = 1; s < dialogShapeEnd(instance); ++s) {
        // Only shapes that take part in the expression get a key; each is committed through its
        // own weight item, as if its row had been used.
        if (instance->shapes[s].expressionShares[k][0] <= 0.0f) continue;
        if (commitShapeKey(context, shapeRows.rows[s - 1][kShapeWeight1], instance) != 0) return badResult();
    }
    return 0;
}

// Also called by closeBlendDialog, which passes kItemResetWeights in place of its own item, so the
// test on the item must keep accepting that value.
HostStatus onAllShapesButton(CustomContext context, int32_t item, void* record)
{
    BlendInstance* instance = (BlendInstance*)record;
    if (instance == NULL) return kMixerFailed;
    if (item != kItemResetWeights && item != kItemCommitAll) return 0;
    if (!keysOpen(instance)) return 0;
    if (item == kItemResetWeights) {
        if (resetAllWeights(context, instance) != 0) return badResult();
    } else {
        for (int32_t s = 1; s < dialogShapeEnd(instance); ++s)
            if (commitShapeKey(context, shapeRows.rows[s - 1][kShapeWeight1], instance) != 0) return badResult();
    }
    if (SAA_sceneRefresh(context) != 0) return badResult();
    return 0;
}

HostStatus onCurrentShapeRadio(CustomContext context, int32_t item, void* record)
{
    BlendInstance* instance = (BlendInstance*)record;
    if (instance == NULL) return kMixerFailed;
    for (int32_t r = 0; r < kShapeRows; ++r) {
        if (currentShapeRadios.items[r] != item) continue;
        int16_t state = 0;
        if (SAA_dialogitemGetStateValue(context, item, &state) != 0) return badResult();
        // A radio that reports 0 changes nothing, so it does not matter whether the old radio's
        // switching off or the new one's switching on arrives first. Row r selects shape r + 1.
        if (state != 0) instance->currentShape = r + 1;
        return 0;
    }
    return 0;
}

HostStatus onNormalsToggle(CustomContext context, int32_t item, void* record)
{
    BlendInstance* instance = (BlendInstance*)record;
    if (instance == NULL) return kMixerFailed;
    if (item != kItemNormals) return 0;
    int16_t state = 0;
    if (SAA_dialogitemGetStateValue(context, kItemNormals, &state) != 0) return badResult();
    // The flag is stored before the normals are computed, so it follows the toggle even if the
    // computation fails. Switching it off computes nothing.
    instance->normalsFlag = state;
    if (state == 0) return 0;
    if (SAA_meshComputeNormals(&instance->scene, &instance->reference, 2, 0) != 0) return badResult();
    if (SAA_sceneRefresh(context) != 0) return badResult();
    return 0;
}

HostStatus closeBlendDialog(CustomContext context, int32_t item, void* record)
{
    BlendInstance* instance = (BlendInstance*)record;
    if (instance == NULL) return kMixerFailed;
    if (item != kItemOk && item != kItemCancel) return 0;
    // Makes a second close harmless: after the first one the mode is 0, and the keys are not
    // dropped or reverted again.
    if (!keysOpen(instance)) return 0;
    // Cancel in the setup dialog sets the weights to 0 and returns from here: no name is read, the
    // mode stays 1 and the keys stay open.
    if (item == kItemCancel && instance->mode == 1) return onAllShapesButton(context, kItemResetWeights, instance);
    // Names are taken on OK alone; a cancelled edit keeps the old ones. A failed read returns
    // before a key is dropped, so the dialog's keys are still open.
    if (item == kItemOk && readDialogNames(context, instance) != 0) return badResult();
    // Every shape with a key open, past the dialog's rows too: what openTempKeys placed goes.
    for (int32_t s = 1; s < instance->shapeCount; ++s) {
        // For each shape the temporary key goes first, then the keys are reverted, and the backup
        // is freed last. A failure returns at once with the mode unchanged, while the shapes
        // before it are already finished.
        if (dropTempKey(instance, s) != 0) return badResult();
        if (revertShapeKeys(instance, s) != 0) return badResult();
        freeShapeBackup(&instance->shapes[s]);
    }
    instance->mode = 0;
    return 0;
}

HostStatus onPageToggle(CustomContext context, int32_t, void*)
{
    int16_t state = 0;
    if (SAA_dialogitemGetStateValue(context, kItemPageFirst, &state) != 0) return badResult();
    // Any non-zero state is reduced to 1, because the value is passed on as a visibility.
    int16_t first = state != 0 ? 1 : 0;
    // The two ranges meet at kRowsPerPage and together cover all rows, and they get opposite
    // visibilities, so exactly one page shows once both calls succeed.
    if (showRows(context, 0, kRowsPerPage, first) != 0) return badResult();
    if (showRows(context, kRowsPerPage, kShapeRows, first ? 0 : 1) != 0) return badResult();
    return 0;
}
