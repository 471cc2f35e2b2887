// The shape mixer's entry points: setup from the selection, init for a loaded scene, the
// normals at every evaluation, the reopened dialog, the save of the settings and the cleanup.
#include "shape_mixer/blend_entry.h"
#include "shape_mixer/blend_values.h"
#include "shape_mixer/mixer_dialog.h"
#include "shape_mixer/shape_candidates.h"
#include "shape_mixer/shape_list_editor.h"
#include "shape_mixer/weight_keys.h"

#include <stdlib.h>
#include <string.h>

#include "curve_library/array_alloc.h"
#include "curve_library/status_bar.h"

namespace {

constexpr int32_t kBindingItems = 39;   // item words of a row before its terminating 0

// A row bound to one column of the shape rows, in row order.
constexpr CallbackBinding shapeColumn(DialogCallback callback, int32_t column)
{
    CallbackBinding row{};
    row.callback = callback;
    for (int32_t r = 0; r < kShapeRows; ++r) row.items[r] = shapeRows.rows[r][column];
    return row;
}

constexpr CallbackBinding expressionColumn(DialogCallback callback, int32_t column)
{
    CallbackBinding row{};
    row.callback = callback;
    for (int32_t k = 0; k < kExpressionSlots; ++k) row.items[k] = expressionRows.rows[k][column];
    return row;
}

constexpr CallbackBinding radioColumn(DialogCallback callback)
{
    CallbackBinding row{};
    row.callback = callback;
    for (int32_t r = 0; r < kShapeRows; ++r) row.items[r] = currentShapeRadios.items[r];
    return row;
}

constexpr CallbackBinding items(DialogCallback callback, int32_t a, int32_t b = 0, int32_t c = 0, int32_t d = 0)
{
    CallbackBinding row{};
    row.callback = callback;
    row.items[0] = a;
    row.items[1] = b;
    row.items[2] = c;
    row.items[3] = d;
    return row;
}

HostStatus fetchInstance(CustomContext context, BlendInstance** instance)
{
    void* record = NULL;
    if (SAA_customContextGetInstanceData(context, &record) != 0 || record == NULL) return kMixerFailed;
    *instance = (BlendInstance*)record;
    return 0;
}

HostStatus showBlendBanner(void)
{
    return showBanner(MIXER_EFFECT_NAME, MIXER_MODULE, "3.00");
}

// The reference and the further selected models become the shape records; steps 4 to 11 of
// the setup.
HostStatus buildShapesFromSelection(BlendInstance* instance, CustomContext context, const ElementHandle* selected,
                                    int32_t n, int32_t* existing, int32_t* firstNew)
{
    SceneHandle* scene = &instance->scene;
    instance->reference = selected[0];
    int32_t chapter = 0;
    if (SAA_elementGetChapter(scene, &instance->reference, &chapter) != 0) return badResult();
    if (chapter != kChapterModel) {
        showStatus(kStatusError, "Selected element is not a model object");
        return kMixerRefused;
    }
    int32_t s = 0;
    if (SAA_modelGetNbShapes(scene, &instance->reference, &s) != 0) return badResult();
    if (s < 0) return badResult();
    *existing = s;
    if ((int64_t)n + s > INT32_MAX) return allocFailure();
    // Zeroed, so that a cleanup after any later failure finds plain records.
    if (allocShapeChannels(instance, n + s) != 0) return kMixerRefused;
    instance->shapeCount = 0;
    if (initBlendInstance(instance, n + s) != 0) return badResult();
    if (SAA_modelGetType(scene, &instance->reference, &instance->modelKind) != 0) return badResult();

    initShapeChannel(&instance->shapes[0]);
    if (nameShapeChannel(instance, &instance->reference, &instance->shapes[0], 0) != 0) return badResult();
    // Record 0 owns its name from here on, so the count takes it in before anything can fail.
    instance->shapeCount = 1;
    showStatusFormat(kStatusInformation, "Model %s is the reference model", instance->shapes[0].name);
    if (s > 0) {
        while (instance->shapeCount < s) {
            ShapeChannel* record = &instance->shapes[instance->shapeCount];
            initShapeChannel(record);
            if (nameShapeChannel(instance, NULL, record, instance->shapeCount) != 0) return badResult();
            ++instance->shapeCount;
        }
    } else {
        if (addShapeFromModel(instance, &instance->reference, &instance->reference) != 0) return badResult();
    }
    *firstNew = instance->shapeCount;
    if (SAA_customContextAddResult(context, 0, &instance->reference) != 0) return badResult();

    for (int32_t i = 1; i < n; ++i) {
        int16_t accepted = 0;
        if (checkShapeModel(instance, &instance->reference, &selected[i], 1, &accepted) != 0) return badResult();
        if (accepted == 0) continue;
        if (addShapeFromModel(instance, &instance->reference, &selected[i]) != 0) return badResult();
        ShapeChannel* record = &instance->shapes[instance->shapeCount];
        initShapeChannel(record);
        if (nameShapeChannel(instance, &selected[i], record, instance->shapeCount) != 0) return badResult();
        ++instance->shapeCount;
    }
    if (instance->shapeCount < instance->capacity) {
        // A shrink the allocator refuses keeps the larger block, which holds every record.
        void* fitted = realloc(instance->shapes, (size_t)instance->shapeCount * sizeof(ShapeChannel));
        if (fitted != NULL) instance->shapes = (ShapeChannel*)fitted;
        instance->capacity = instance->shapeCount;
    }
    return 0;
}

// Steps 12 to 17 of the setup: the shape animation, the first keys, the dialog and its bindings.
HostStatus openSetupDialog(BlendInstance* instance, CustomContext context, int32_t existing, int32_t firstNew)
{
    if (prepareShapeAnimation(instance) != 0) return badResult();
    if (existing == 0) {
        if (clearWeightKeys(instance, 0) != 0) return badResult();
        int32_t frame = 0;
        float t = 0.0f;
        if (SAA_sceneGetPlayCtrlCurrentFrame(&instance->scene, &frame) != 0) return badResult();
        if (SAA_frame2Seconds(&instance->scene, frame, &t) != 0) return badResult();
        if (createTempKey(instance, 0, t, 1.0f) != 0) return badResult();
    }
    for (int32_t s = firstNew; s < instance->shapeCount; ++s)
        if (clearWeightKeys(instance, s) != 0) return badResult();
    if (openTempKeys(instance) != 0) return badResult();
    buildItemRowMap();
    if (selectAndFrame(instance, &instance->reference) != 0) return badResult();
    if (clearMixerDialog(context, instance) != 0) return badResult();
    if (updateDialogEnabling(context, instance) != 0) return badResult();
    if (fillDialogNames(context, instance) != 0) return badResult();
    if (refreshWeightSliders(context, instance) != 0) return badResult();
    if (SAA_dialogitemSetStateValue(context, kItemPageFirst, 1) != 0) return badResult();
    if (onPageToggle(context, kItemPageFirst, NULL) != 0) return badResult();
    if (registerBindings(context, blendBindings, instance) != 0) return badResult();
    return 0;
}

// Init for a loaded scene: the instance rebuilt from the reference model and the stored settings.
HostStatus rebuildInstance(CustomContext context)
{
    showBlendBanner();
    BlendInstance* instance = newBlendInstance(context);
    if (instance == NULL) return kMixerFailed;
    SceneHandle* scene = &instance->scene;
    int32_t results = 0;
    if (SAA_customContextGetNbResults(context, &results) != 0) return badResult();
    if (results < 1) {
        showStatus(kStatusError, "Select model objects as arguments");
        return 0;
    }
    if (SAA_customContextGetResults(context, 1, &instance->reference) != 0) return badResult();
    if (SAA_modelGetType(scene, &instance->reference, &instance->modelKind) != 0) return badResult();
    int32_t count = 0;
    if (SAA_modelGetNbShapes(scene, &instance->reference, &count) != 0) return badResult();
    if (count < 2) {
        showStatus(kStatusError, "No valid basic shapes selected");
        return kMixerFailed;
    }
    // The records exist, zeroed, before the count says so: a cleanup after a failure below walks
    // only records that are there.
    if (allocShapeChannels(instance, count) != 0) return kMixerRefused;
    if (prepareShapeAnimation(instance) != 0) return badResult();
    if (initBlendInstance(instance, instance->shapeCount) != 0) return badResult();
    ElementHandle icon;
    if (SAA_customContextGetIcon(context, &icon) != 0) return badResult();
    if (loadBlendValues(instance, &icon) != 0) return badResult();
    buildItemRowMap();
    if (SAA_cusOperatorSetAutoUpdate(0) != 0) return badResult();
    instance->complete = 1;
    return 0;
}

}  // namespace

const CallbackBinding blendBindings[kBlendBindingRows + 1] = {
    shapeColumn(onShapeWeightSlider, kShapeWeight1),
    shapeColumn(onShapeWeightSlider, kShapeWeight2),
    shapeColumn(onShapeWeightSlider, kShapeWeight3),
    expressionColumn(onExpressionIntensitySlider, kExpressionIntensity1),
    expressionColumn(onExpressionIntensitySlider, kExpressionIntensity2),
    expressionColumn(onExpressionIntensitySlider, kExpressionIntensity3),
    shapeColumn(commitShapeKey, kShapeSetKey),
    expressionColumn(onExpressionSetKeys, kExpressionSetKeys),
    expressionColumn(onExpressionCreate, kExpressionCreate),
    expressionColumn(onExpressionDelete, kExpressionDelete),
    items(onAllShapesButton, kItemResetWeights, kItemCommitAll),
    radioColumn(onCurrentShapeRadio),
    items(navigateKeys, kItemFrame, kItemPreviousKey, kItemNextKey, kItemDeleteKey),
    items(onNormalsToggle, kItemNormals),
    items(closeBlendDialog, kItemOk, kItemCancel),
    items(onPageToggle, kItemPageFirst, kItemPageSecond),
    items(openShapeListEditor, kItemShapeListEditor),
    CallbackBinding{},
};

HostStatus registerBindings(CustomContext context, const CallbackBinding* table, BlendInstance* instance)
{
    for (const CallbackBinding* row = table; row->callback != NULL; ++row)
        for (int32_t i = 0; i < kBindingItems && row->items[i] != 0; ++i)
            if (SAA_dialogitemAddCallback(context, row->items[i], row->callback, instance) != 0) return badResult();
    return 0;
}

extern "C" ZR_EXPORT HostStatus setupBdk(CustomContext context)
{
    showBlendBanner();
    BlendInstance* instance = newBlendInstance(context);
    if (instance == NULL) return kMixerFailed;
    int32_t n = 0;
    if (SAA_selectlistGetNbElements(&instance->scene, &n) != 0) return badResult();
    if (n < 1) {
        showStatus(kStatusWarning, "Select model objects as arguments");
        return kMixerRefused;
    }
    int32_t existing = 0;
    int32_t firstNew = 0;
    {
        ScratchArray<ElementHandle> selected(n);
        if (!selected) return allocFailure();
        if (SAA_selectlistGetElements(&instance->scene, n, selected.data) != 0) return badResult();
        HostStatus st = buildShapesFromSelection(instance, context, selected.data, n, &existing, &firstNew);
        if (st != 0) return st;
    }
    HostStatus st = openSetupDialog(instance, context, existing, firstNew);
    if (st != 0) return st;
    instance->complete = 1;
    return 0;
}

extern "C" ZR_EXPORT HostStatus initBdk(CustomContext context)
{
    int32_t state = 0;
    if (SAA_customContextGetState(context, &state) != 0) return badResult();
    if (state == kContextLoadedScene) return rebuildInstance(context);
    BlendInstance* instance = NULL;
    if (fetchInstance(context, &instance) != 0) return kMixerFailed;
    if (SAA_cusOperatorSetAutoUpdate(0) != 0) return badResult();
    return 0;
}

extern "C" ZR_EXPORT HostStatus updateBdk(CustomContext context)
{
    BlendInstance* instance = NULL;
    if (fetchInstance(context, &instance) != 0) return kMixerFailed;
    if (instance->normalsFlag != 0 && SAA_meshComputeNormals(&instance->scene, &instance->reference, 2, 0) != 0)
        return badResult();
    return 0;
}

extern "C" ZR_EXPORT HostStatus editBdk(CustomContext context)
{
    BlendInstance* instance = NULL;
    if (fetchInstance(context, &instance) != 0) return kMixerFailed;
    if (selectAndFrame(instance, &instance->reference) != 0) return badResult();
    if (syncShapeChannels(instance) != 0) return badResult();
    if (openEditDialog(context, instance) != 0) return badResult();
    if (onPageToggle(context, kItemPageFirst, NULL) != 0) return badResult();
    if (registerBindings(context, blendBindings, instance) != 0) return badResult();
    if (SAA_sceneRefresh(context) != 0) return badResult();
    return 0;
}

extern "C" ZR_EXPORT HostStatus saveBdk(CustomContext context)
{
    int32_t state = 0;
    if (SAA_customContextGetState(context, &state) != 0) return badResult();
    if (state != kContextSave) return 0;
    BlendInstance* instance = NULL;
    if (fetchInstance(context, &instance) != 0) return kMixerFailed;
    // A half-built instance holds no settings of its own; the stored ones stay.
    if (instance->complete == 0) return 0;
    ElementHandle icon;
    if (SAA_customContextGetIcon(context, &icon) != 0) return badResult();
    if (saveBlendValues(instance, &icon) != 0) return badResult();
    return 0;
}

extern "C" ZR_EXPORT HostStatus cleanupBdk(CustomContext context)
{
    BlendInstance* instance = NULL;
    if (fetchInstance(context, &instance) != 0) return kMixerFailed;
    freeBlendInstance(instance);
    return 0;
}
