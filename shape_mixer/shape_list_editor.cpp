// The shape list editor popup and the re-synchronisation of the shape records with the reference
// model's shapes.
#include "shape_mixer/shape_list_editor.h"
#include "shape_mixer/blend_entry.h"
#include "shape_mixer/mixer_dialog.h"
#include "shape_mixer/shape_candidates.h"
#include "shape_mixer/weight_keys.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "curve_library/array_alloc.h"
#include "curve_library/status_bar.h"

namespace {

constexpr CallbackBinding kListEditorBindings[] = {
    {onListEditorItem, {kListShapes, kListCandidates, kListAdd, kListColourFilter, 0}},
    {NULL, {0}},
};

// A list entry: the text cut to its first kListEntryLength characters.
struct ListEntry {
    char text[kListEntryLength + 1];
};

ListEntry listEntry(const char* text)
{
    ListEntry entry;
    snprintf(entry.text, sizeof entry.text, "%s", text != NULL ? text : "");
    return entry;
}

void dropCandidates(BlendInstance* instance)
{
    free(instance->candidates);
    instance->candidates = NULL;
    instance->candidateCount = 0;
}

// The candidates shrunk to their count; a count of 0 holds none. A shrink the allocator refuses
// keeps the larger block, which still holds every candidate.
void fitCandidates(BlendInstance* instance)
{
    if (instance->candidateCount == 0) {
        dropCandidates(instance);
        return;
    }
    void* fitted = realloc(instance->candidates, (size_t)instance->candidateCount * sizeof(ElementHandle));
    if (fitted != NULL) instance->candidates = (ElementHandle*)fitted;
}

bool sameElement(BlendInstance* instance, const ElementHandle* a, const ElementHandle* b)
{
    int16_t equal = 0;
    SAA_elementIsEqual(&instance->scene, a, b, &equal);
    return equal != 0;
}

// The one entry a single-selection list has selected: false when it has none. *status carries a
// failed call.
bool selectedEntry(CustomContext context, int32_t item, int32_t* entry, HostStatus* status)
{
    int32_t n = 0;
    *status = SAA_textlistGetNbSelected(context, item, &n);
    if (*status != 0 || n < 1) return false;
    *entry = -1;
    *status = SAA_textlistGetSelected(context, item, 1, entry);
    return *status == 0;
}

// Takes the selection off the other list, so that one list at a time shows a choice.
HostStatus unselectList(CustomContext context, int32_t item)
{
    int32_t entry = -1;
    HostStatus st = 0;
    if (!selectedEntry(context, item, &entry, &st)) return st;
    return SAA_textlistSetSelected(context, item, 0, 1, &entry);
}

// *added tells whether a candidate became a shape: with none selected, or a selection outside the
// candidates, the add does nothing, not even a refresh.
HostStatus addSelectedCandidate(CustomContext context, BlendInstance* instance, bool* added)
{
    *added = false;
    int32_t k = -1;
    HostStatus st = 0;
    if (!selectedEntry(context, kListCandidates, &k, &st)) return st != 0 ? badResult() : 0;
    int32_t length = 0;
    if (SAA_dialogitemGetStringLength(context, kListCandidates, k, &length) != 0) return badResult();
    if (length < 0) return badResult();
    ScratchArray<char> text(length + 1);
    if (!text) return kMixerFailed;
    if (SAA_dialogitemGetStringValue(context, kListCandidates, k, length + 1, text.data) != 0) return badResult();
    text[length] = '\0';
    if (k < 0 || k >= instance->candidateCount) return 0;

    if (addShapeFromModel(instance, &instance->reference, &instance->candidates[k]) != 0) return badResult();
    if (SAA_textlistDestroyItem(context, kListCandidates, k) != 0) return badResult();
    int32_t n = 0;
    if (SAA_textlistGetNb(context, kListShapes, &n) != 0) return badResult();
    ListEntry entry = listEntry(text.data);
    if (SAA_textlistCreateItem(context, kListShapes, n, entry.text) != 0) return badResult();
    if (SAA_textlistSetSelected(context, kListShapes, 1, 1, &n) != 0) return badResult();
    if (SAA_dialogitemSetEnabledState(context, kListAdd, 0) != 0) return badResult();
    memmove(&instance->candidates[k], &instance->candidates[k + 1],
            (size_t)(instance->candidateCount - k - 1) * sizeof(ElementHandle));
    --instance->candidateCount;
    fitCandidates(instance);
    *added = true;
    return 0;
}

// One pass of the re-synchronisation over the model's present curves: removes the first record
// whose curve is gone or gives the first new curve a record, and says so, or renames the default
// names after their shapes' places when nothing was left to remove or add.
HostStatus syncOnce(BlendInstance* instance, bool* changed)
{
    *changed = false;
    int32_t n = 0;
    if (SAA_modelGetNbShapes(&instance->scene, &instance->reference, &n) != 0) return badResult();
    if (n <= 0) {
        showStatus(kStatusError, "All shapes have been removed");
        return kMixerRefused;
    }
    ScratchArray<ElementHandle> curves(n);
    if (!curves) return allocFailure();
    if (SAA_modelFcurveGetShapeWeights(&instance->scene, &instance->reference, n, curves.data) != 0)
        return badResult();

    for (int32_t i = 0; i < instance->shapeCount; ++i) {
        bool found = false;
        for (int32_t j = 0; j < n && !found; ++j) found = sameElement(instance, &instance->shapes[i].weightCurve, &curves[j]);
        if (found) continue;
        *changed = true;
        return removeShapeChannel(instance, i) == 0 ? 0 : badResult();
    }
    for (int32_t j = 0; j < n; ++j) {
        bool found = false;
        for (int32_t i = 0; i < instance->shapeCount && !found; ++i)
            found = sameElement(instance, &instance->shapes[i].weightCurve, &curves[j]);
        if (found) continue;
        *changed = true;
        return appendShapeChannel(instance, &curves[j], j) == 0 ? 0 : badResult();
    }
    for (int32_t i = 0; i < instance->shapeCount; ++i) {
        ShapeChannel* record = &instance->shapes[i];
        if (defaultShapeNumber(record->name) == 0) continue;
        for (int32_t j = 0; j < n; ++j) {
            if (!sameElement(instance, &record->weightCurve, &curves[j])) continue;
            char name[32];
            snprintf(name, sizeof name, "shape%d", (int)j);
            if (strcmp(name, record->name) != 0) {
                char* renamed = duplicateText(name);
                if (renamed == NULL) return allocFailure();
                free(record->name);
                record->name = renamed;
            }
            break;
        }
    }
    return 0;
}

}  // namespace

int32_t defaultShapeNumber(const char* name)
{
    if (name == NULL || strncmp(name, "shape", 5) != 0) return 0;
    const char* p = name + 5;
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '+') ++p;
    if (*p < '0' || *p > '9') return 0;
    int32_t n = 0;
    // Past two digits beyond the leading zeros no number can lie within 1 to 30; stopping there
    // keeps the value from overflowing on a long run of digits.
    for (; *p >= '0' && *p <= '9'; ++p) {
        n = n * 10 + (*p - '0');
        if (n > kShapeRows) return 0;
    }
    return n >= 1 ? n : 0;
}

// ---- Re-synchronisation -------------------------------------------------------------------------

HostStatus syncShapeChannels(BlendInstance* instance)
{
    // Each pass that changes something removes or adds one record, so the passes end once the
    // records match the model's shapes.
    for (;;) {
        bool changed = false;
        HostStatus st = syncOnce(instance, &changed);
        if (st != 0) return st;
        if (!changed) return 0;
    }
}

HostStatus removeShapeChannel(BlendInstance* instance, int32_t index)
{
    if (index < 0 || index >= instance->shapeCount) return kMixerFailed;
    if (index == 0) {
        showStatus(kStatusError, "Reference shape has been removed");
        return kMixerRefused;
    }
    ShapeChannel* record = &instance->shapes[index];
    freeShapeBackup(record);
    free(record->name);
    memmove(record, record + 1, (size_t)(instance->shapeCount - index - 1) * sizeof(ShapeChannel));
    --instance->shapeCount;
    // The slot past the count still holds a copy of the last record's pointers; nothing walks it.
    memset(&instance->shapes[instance->shapeCount], 0, sizeof(ShapeChannel));
    return 0;
}

HostStatus appendShapeChannel(BlendInstance* instance, const ElementHandle* weightCurve, int32_t curveIndex)
{
    if (instance->capacity <= instance->shapeCount) {
        int32_t grown = instance->shapeCount + 1;
        if (grown < 1 || (size_t)grown > SIZE_MAX / sizeof(ShapeChannel)) return allocFailure();
        void* records = realloc(instance->shapes, (size_t)grown * sizeof(ShapeChannel));
        if (records == NULL) return allocFailure();
        instance->shapes = (ShapeChannel*)records;
        instance->capacity = grown;
    }
    ShapeChannel* record = &instance->shapes[instance->shapeCount];
    memset(record, 0, sizeof *record);
    initShapeChannel(record);
    if (nameShapeChannel(instance, NULL, record, curveIndex) != 0) return badResult();
    record->weightCurve = *weightCurve;
    ++instance->shapeCount;
    return 0;
}

// ---- The popup ----------------------------------------------------------------------------------

HostStatus fillShapeNameList(CustomContext context, BlendInstance* instance)
{
    if (SAA_textlistClear(context, kListShapes) != 0) return badResult();
    if (SAA_textlistSetSelectionMode(context, kListShapes, kListSelectOne) != 0) return badResult();
    for (int32_t i = 0; i < instance->shapeCount; ++i) {
        ListEntry entry = listEntry(instance->shapes[i].name);
        if (SAA_textlistCreateItem(context, kListShapes, i, entry.text) != 0) return badResult();
    }
    return 0;
}

HostStatus fillCandidateList(CustomContext context, BlendInstance* instance)
{
    SceneHandle* scene = &instance->scene;
    if (SAA_textlistClear(context, kListCandidates) != 0) return badResult();
    if (SAA_textlistSetSelectionMode(context, kListCandidates, kListSelectOne) != 0) return badResult();
    dropCandidates(instance);
    int32_t n = 0;
    if (SAA_sceneGetNbModels(scene, &n) != 0) return badResult();
    if (n < 2) return 0;
    int32_t filter = 0;
    if (SAA_pulldownGetSelected(context, kListColourFilter, &filter) != 0) return badResult();
    ScratchArray<ElementHandle> models(n);
    ScratchArray<ElementHandle> candidates(n);
    ScratchArray<int16_t> accepted(n);
    if (!models || !candidates || !accepted) return allocFailure();
    if (SAA_sceneGetModels(scene, n, models.data) != 0) return badResult();

    // The models of the chosen colour but the reference, in scene order, then tested all at once
    // against the reference, whose topology is read once however many models the scene holds:
    // the reference, never a candidate, is left out first, so its own topology is not read again
    // as a candidate's.
    int32_t considered = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (filter != 0) {
            int32_t colour = 0;
            if (SAA_elementGetWireColor(scene, &models[i], &colour) != 0) return badResult();
            if (colour + 1 != filter) continue;
        }
        if (sameElement(instance, &models[i], &instance->reference)) continue;
        models[considered++] = models[i];
    }
    if (checkShapeModels(instance, &instance->reference, models.data, considered, accepted.data) != 0)
        return badResult();

    int32_t count = 0;
    for (int32_t i = 0; i < considered; ++i) {
        const ElementHandle* model = &models[i];
        if (accepted[i] == 0) continue;
        char* name = NULL;
        if (readElementName(instance, model, &name) != 0) return kMixerRefused;
        ListEntry entry = listEntry(name);
        free(name);
        if (SAA_textlistCreateItem(context, kListCandidates, count, entry.text) != 0) return badResult();
        candidates[count++] = *model;
    }
    if (count > 0) {
        instance->candidates = candidates.release();
        instance->candidateCount = count;
        fitCandidates(instance);
    }
    return 0;
}

HostStatus prepareShapeListEditor(CustomContext context, BlendInstance* instance)
{
    if (fillShapeNameList(context, instance) != 0) return badResult();
    if (SAA_pulldownSetSelected(context, kListColourFilter, 0) != 0) return badResult();
    if (fillCandidateList(context, instance) != 0) return badResult();
    if (SAA_dialogitemSetEnabledState(context, kListUnused, 0) != 0) return badResult();
    if (SAA_dialogitemSetVisibility(context, kListUnused, 0) != 0) return badResult();
    if (SAA_dialogitemSetEnabledState(context, kListAdd, 0) != 0) return badResult();
    return 0;
}

HostStatus onListEditorItem(CustomContext context, int32_t item, void* record)
{
    BlendInstance* instance = (BlendInstance*)record;
    if (instance == NULL) return kMixerFailed;
    HostStatus st = 0;
    int32_t k = -1;
    bool added = false;
    switch (item) {
    case kListCandidates:
        if (!selectedEntry(context, kListCandidates, &k, &st)) return st != 0 ? badResult() : 0;
        if (SAA_selectlistClear(&instance->scene) != 0) return badResult();
        // The list and the candidates are filled together; an index outside them frames nothing.
        if (instance->candidates != NULL && k >= 0 && k < instance->candidateCount &&
            selectAndFrame(instance, &instance->candidates[k]) != 0)
            return badResult();
        if (unselectList(context, kListShapes) != 0) return badResult();
        if (SAA_dialogitemSetEnabledState(context, kListAdd, 1) != 0) return badResult();
        break;
    case kListShapes:
        if (!selectedEntry(context, kListShapes, &k, &st)) return st != 0 ? badResult() : 0;
        if (SAA_selectlistClear(&instance->scene) != 0) return badResult();
        if (unselectList(context, kListCandidates) != 0) return badResult();
        if (SAA_dialogitemSetEnabledState(context, kListAdd, 0) != 0) return badResult();
        break;
    case kListColourFilter:
        if (fillCandidateList(context, instance) != 0) return badResult();
        break;
    case kListAdd:
        st = addSelectedCandidate(context, instance, &added);
        if (st != 0 || !added) return st;
        break;
    default:
        return 0;
    }
    if (SAA_sceneRefresh(context) != 0) return badResult();
    return 0;
}

HostStatus openShapeListEditor(CustomContext context, int32_t item, void* record)
{
    BlendInstance* instance = (BlendInstance*)record;
    if (instance == NULL) return kMixerFailed;
    if (item != kItemShapeListEditor) return 0;
    if (closeBlendDialog(context, kItemOk, instance) != 0) return badResult();
    instance->mode = 3;
    int32_t before = instance->shapeCount;
    // The popup is modal: the call returns once it has closed, whatever it reports.
    SAA_dialogPopup(context, MIXER_LIST_EDITOR_POPUP);
    dropCandidates(instance);
    if (selectAndFrame(instance, &instance->reference) != 0) return badResult();
    if (syncShapeChannels(instance) != 0) return badResult();
    for (int32_t s = before; s < instance->shapeCount; ++s)
        if (clearWeightKeys(instance, s) != 0) return badResult();
    if (openEditDialog(context, instance) != 0) return badResult();
    if (SAA_sceneRefresh(context) != 0) return badResult();
    return 0;
}

extern "C" ZR_EXPORT HostStatus setupBdkEditList(CustomContext context)
{
    void* record = NULL;
    if (SAA_customContextGetInstanceData(context, &record) != 0 || record == NULL) return kMixerFailed;
    BlendInstance* instance = (BlendInstance*)record;
    if (prepareShapeListEditor(context, instance) != 0) return badResult();
    if (registerBindings(context, kListEditorBindings, instance) != 0) return badResult();
    return 0;
}
