// The instance record, its reset, the shape records' names and weight curves, and the
// process-wide item map.
#include "shape_mixer/blend_instance.h"
#include "shape_mixer/weight_keys.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "curve_library/array_alloc.h"
#include "curve_library/status_bar.h"

ItemRowTable ItemRowMap;

HostStatus badResult(void)
{
    showStatus(kStatusError, "Bad Result");
    return kMixerRefused;
}

HostStatus allocFailure(void)
{
    showStatus(kStatusError, "Cannot alloc memory");
    return kMixerRefused;
}

bool itemShapeRow(int32_t item, ItemRow* row)
{
    if (item < 0 || item >= kItemRowMapSize) return false;
    if (ItemRowMap.entries[item].shape == 0) return false;
    *row = ItemRowMap.entries[item];
    return true;
}

HostStatus buildItemRowMap(void)
{
    ItemRowMap = makeItemRowMap();
    return 0;
}

// The record is attached last: a context that holds it must find it complete, and one whose
// attach failed holds nothing that could point at freed memory.
BlendInstance* newBlendInstance(CustomContext context)
{
    if (SAA_sceneInitInternal("SDKv1.82.0") != 0) return NULL;
    BlendInstance* instance = (BlendInstance*)calloc(1, sizeof(BlendInstance));
    if (instance == NULL) return NULL;
    instance->expressions = (ExpressionSlot*)calloc(kExpressionSlots, sizeof(ExpressionSlot));
    if (instance->expressions == NULL || SAA_sceneGetCurrent(&instance->scene) != 0 ||
        SAA_customContextSetInstanceData(context, instance) != 0) {
        freeBlendInstance(instance);
        return NULL;
    }
    return instance;
}

void freeBlendInstance(BlendInstance* instance)
{
    if (instance == NULL) return;
    if (instance->expressions != NULL)
        for (int32_t k = 0; k < kExpressionSlots; ++k) free(instance->expressions[k].name);
    free(instance->expressions);
    // Records past the capacity were never allocated, whatever the shape count says.
    int32_t records = instance->shapeCount < instance->capacity ? instance->shapeCount : instance->capacity;
    for (int32_t k = 0; instance->shapes != NULL && k < records; ++k) {
        freeShapeBackup(&instance->shapes[k]);
        free(instance->shapes[k].name);
    }
    free(instance->shapes);
    free(instance->candidates);
    free(instance);
}

HostStatus allocShapeChannels(BlendInstance* instance, int32_t n)
{
    ShapeChannel* records = (ShapeChannel*)allocArray(n, sizeof(ShapeChannel));
    if (records == NULL) return allocFailure();
    memset(records, 0, (size_t)(n > 0 ? n : 0) * sizeof(ShapeChannel));
    instance->shapes = records;
    instance->capacity = n;
    return 0;
}

HostStatus initShapeChannel(ShapeChannel* record)
{
    memset(record->expressionShares, 0, sizeof record->expressionShares);
    record->keyIndex = -1;
    record->storedFlag = 1;
    record->name = NULL;
    KeyBackup* b = &record->backup;
    b->times = b->values = b->inSlopes = b->outSlopes = NULL;
    b->interpolations = b->slopeTypes = b->keyTypes = NULL;
    b->tagged = NULL;
    record->backupComplete = 0;
    record->currentKeyLive = 0;
    return 0;
}

HostStatus clearExpressionSlots(BlendInstance* instance)
{
    for (int32_t k = 0; k < kExpressionSlots; ++k) {
        ExpressionSlot* slot = &instance->expressions[k];
        char* empty = (char*)calloc(1, 1);
        if (empty == NULL) return allocFailure();
        free(slot->name);
        slot->name = empty;
        slot->active = 0;
    }
    return 0;
}

HostStatus initBlendInstance(BlendInstance* instance, int32_t n)
{
    for (int32_t k = 0; k < n; ++k) initShapeChannel(&instance->shapes[k]);
    HostStatus st = clearExpressionSlots(instance);
    if (st != 0) return st;
    instance->mode = 1;
    instance->normalsFlag = 0;
    instance->currentShape = 1;
    return 0;
}

HostStatus fetchWeightCurves(BlendInstance* instance)
{
    ScratchArray<ElementHandle> curves(instance->shapeCount);
    if (!curves) return allocFailure();
    if (SAA_modelFcurveGetShapeWeights(&instance->scene, &instance->reference, instance->shapeCount, curves.data) != 0)
        return badResult();
    for (int32_t k = 0; k < instance->shapeCount; ++k) instance->shapes[k].weightCurve = curves[k];
    return 0;
}

// The host's count is stored only once it fits the records: fetchWeightCurves writes that many
// curves, and the instance's release walks that many records.
HostStatus prepareShapeAnimation(BlendInstance* instance)
{
    int32_t count = 0;
    if (SAA_modelGetNbShapes(&instance->scene, &instance->reference, &count) != 0) return badResult();
    if (count < 1) {
        showStatus(kStatusError, "No valid basic shapes selected");
        return kMixerRefused;
    }
    if (count > instance->capacity) return badResult();
    instance->shapeCount = count;
    if (SAA_modelSetShapeAnimMode(&instance->scene, &instance->reference, 1) != 0) return badResult();
    if (SAA_modelSetShapeInterpolation(&instance->scene, &instance->reference, 2) != 0) return badResult();
    if (fetchWeightCurves(instance) != 0) return badResult();
    return 0;
}

HostStatus selectAndFrame(BlendInstance* instance, const ElementHandle* element)
{
    SceneHandle* scene = &instance->scene;
    if (SAA_selectlistSetElements(scene, 1, 1, element) != 0) return badResult();
    int32_t n = 0;
    if (SAA_sceneGetNbCameras(scene, &n) != 0) return badResult();
    if (n < 1) return 0;
    ScratchArray<ElementHandle> cameras(n);
    if (!cameras) return kMixerFailed;
    if (SAA_sceneGetCameras(scene, n, cameras.data) != 0) return badResult();
    if (SAA_cameraFitElement(scene, &cameras[0], element) != 0) return badResult();
    return 0;
}

HostStatus readElementName(BlendInstance* instance, const ElementHandle* element, char** name)
{
    int32_t length = 0;
    if (SAA_elementGetNameLength(&instance->scene, element, &length) != 0 || length < 0) return badResult();
    if (length == INT32_MAX) return allocFailure();
    char* text = (char*)malloc((size_t)length + 1);
    if (text == NULL) return allocFailure();
    if (SAA_elementGetName(&instance->scene, element, length + 1, text) != 0) {
        free(text);
        return badResult();
    }
    text[length] = '\0';
    *name = text;
    return 0;
}

HostStatus nameShapeChannel(BlendInstance* instance, const ElementHandle* model, ShapeChannel* record, int32_t index)
{
    char* name = NULL;
    if (model != NULL) {
        HostStatus st = readElementName(instance, model, &name);
        if (st != 0) return st;
    } else {
        char text[32];
        int length = snprintf(text, sizeof text, "shape%d", (int)index);
        name = (char*)malloc((size_t)length + 1);
        if (name == NULL) return allocFailure();
        memcpy(name, text, (size_t)length + 1);
    }
    // Records are named once; a name left from earlier would otherwise be lost.
    free(record->name);
    record->name = name;
    return 0;
}
