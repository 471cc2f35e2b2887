// The "Values" blob: per shape (shape 0 first) 30 float32 shares, an int16 stored flag, an int32
// length L counting the NUL and the name; then per slot L, the name and an int16 active flag.
// The older form, on the reference model, holds only the 120 bytes of shares per shape. Fields
// are written one by one in the machine's order; numbers are read with the blob's swap flag,
// names never.
#include "shape_mixer/blend_values.h"

#include <stdlib.h>
#include <string.h>

#include "curve_library/user_data.h"
#include "curve_library/array_alloc.h"
#include "curve_library/status_bar.h"

namespace {

constexpr int32_t kSharesBytes = kExpressionSlots * 4;
constexpr int32_t kShapeFixedBytes = kSharesBytes + 2 + 4;   // shares, stored flag, L
constexpr int32_t kSlotFixedBytes = 4 + 2;                    // L, active flag

int32_t textLength(const char* text)
{
    return (int32_t)strlen(text != NULL ? text : "") + 1;
}

unsigned char* writeText(unsigned char* cursor, const char* text, int32_t length)
{
    cursor = userDataWriteField(cursor, &length, 4);
    return userDataWriteField(cursor, text != NULL ? text : "", length);
}

// A length field of the blob: L from 1 to the bytes left, its text ending in its NUL.
bool textFits(const unsigned char* blob, int32_t size, int32_t* offset, int16_t swap)
{
    if (size - *offset < 4) return false;
    int32_t length = 0;
    userDataReadField(blob + *offset, &length, 4, swap);
    *offset += 4;
    if (length < 1 || length > size - *offset) return false;
    if (blob[*offset + length - 1] != '\0') return false;
    *offset += length;
    return true;
}

// A new text of the L bytes at the cursor, which end in their NUL.
HostStatus readText(const unsigned char** cursor, int16_t swap, char** text)
{
    int32_t length = 0;
    *cursor = userDataReadField(*cursor, &length, 4, swap);
    char* copy = (char*)allocArray(length, 1);
    if (copy == NULL) return allocFailure();
    *cursor = userDataReadField(*cursor, copy, length, 0);
    free(*text);
    *text = copy;
    return 0;
}

HostStatus readShares(const unsigned char** cursor, int16_t swap, ShapeChannel* record)
{
    for (int32_t k = 0; k < kExpressionSlots; ++k)
        *cursor = userDataReadField(*cursor, &record->expressionShares[k][0], 4, swap);
    return 0;
}

// Shape 0 after the reference, the others "shape%d", as for a reference that already had shapes.
HostStatus nameShapesByIndex(BlendInstance* instance)
{
    for (int32_t k = 0; k < instance->shapeCount; ++k) {
        ShapeChannel* record = &instance->shapes[k];
        record->storedFlag = 1;
        if (nameShapeChannel(instance, k == 0 ? &instance->reference : NULL, record, k) != 0) return badResult();
    }
    return 0;
}

HostStatus readValuesBlob(BlendInstance* instance, const unsigned char* cursor, int16_t swap, bool current)
{
    for (int32_t k = 0; k < instance->shapeCount; ++k) {
        ShapeChannel* record = &instance->shapes[k];
        readShares(&cursor, swap, record);
        if (!current) continue;
        cursor = userDataReadField(cursor, &record->storedFlag, 2, swap);
        HostStatus st = readText(&cursor, swap, &record->name);
        if (st != 0) return st;
    }
    if (!current && nameShapesByIndex(instance) != 0) return badResult();
    for (int32_t k = 0; k < kExpressionSlots; ++k) {
        ExpressionSlot* slot = &instance->expressions[k];
        HostStatus st = readText(&cursor, swap, &slot->name);
        if (st != 0) return st;
        cursor = userDataReadField(cursor, &slot->active, 2, swap);
    }
    return 0;
}

// A blob that does not fit the model's shapes is not refused, since a failed load drops the
// effect from the scene: every value starts afresh and the blob stays until the next save.
HostStatus startAfresh(BlendInstance* instance)
{
    for (int32_t k = 0; k < instance->shapeCount; ++k)
        memset(instance->shapes[k].expressionShares, 0, sizeof instance->shapes[k].expressionShares);
    HostStatus st = clearExpressionSlots(instance);
    if (st != 0) return st;
    if (nameShapesByIndex(instance) != 0) return badResult();
    showStatus(kStatusWarning, "Error loading old scene");
    return 0;
}

// A blob of this size, or none: a failed size query counts as none.
bool holdsValues(SceneHandle* scene, const ElementHandle* element)
{
    int32_t size = 0;
    return SAA_elementGetUserDataSize(scene, element, MIXER_VALUES_TAG, &size) == 0 && size > 0;
}

}  // namespace

bool valuesBlobFits(const unsigned char* blob, int32_t size, int16_t swap, int32_t shapeCount, bool current)
{
    if (blob == NULL || size < 0 || shapeCount < 0) return false;
    int32_t offset = 0;
    for (int32_t k = 0; k < shapeCount; ++k) {
        if (size - offset < (current ? kShapeFixedBytes : kSharesBytes)) return false;
        if (!current) {
            offset += kSharesBytes;
            continue;
        }
        offset += kSharesBytes + 2;
        if (!textFits(blob, size, &offset, swap)) return false;
    }
    for (int32_t k = 0; k < kExpressionSlots; ++k) {
        if (!textFits(blob, size, &offset, swap)) return false;
        if (size - offset < 2) return false;
        offset += 2;
    }
    return offset == size;
}

HostStatus saveBlendValues(BlendInstance* instance, const ElementHandle* icon)
{
    SceneHandle* scene = &instance->scene;
    ScratchArray<int32_t> lengths(instance->shapeCount + kExpressionSlots);
    if (!lengths) return kMixerFailed;
    int64_t total = 0;
    for (int32_t k = 0; k < instance->shapeCount; ++k) {
        lengths[k] = textLength(instance->shapes[k].name);
        total += kShapeFixedBytes + (int64_t)lengths[k];
    }
    for (int32_t k = 0; k < kExpressionSlots; ++k) {
        lengths[instance->shapeCount + k] = textLength(instance->expressions[k].name);
        total += kSlotFixedBytes + (int64_t)lengths[instance->shapeCount + k];
    }
    if (total > INT32_MAX) return kMixerFailed;
    ScratchArray<unsigned char> blob((int32_t)total);
    if (!blob) return kMixerFailed;

    unsigned char* cursor = blob.data;
    for (int32_t k = 0; k < instance->shapeCount; ++k) {
        const ShapeChannel* record = &instance->shapes[k];
        for (int32_t e = 0; e < kExpressionSlots; ++e) cursor = userDataWriteField(cursor, &record->expressionShares[e][0], 4);
        cursor = userDataWriteField(cursor, &record->storedFlag, 2);
        cursor = writeText(cursor, record->name, lengths[k]);
    }
    for (int32_t k = 0; k < kExpressionSlots; ++k) {
        const ExpressionSlot* slot = &instance->expressions[k];
        cursor = writeText(cursor, slot->name, lengths[instance->shapeCount + k]);
        cursor = userDataWriteField(cursor, &slot->active, 2);
    }

    // The older form on the reference goes only once the new one is stored: a failed set must not
    // leave the scene without its settings.
    if (holdsValues(scene, icon) && SAA_elementDestroyUserData(scene, icon, MIXER_VALUES_TAG) != 0) return badResult();
    if (SAA_elementSetUserData(scene, icon, MIXER_VALUES_TAG, (int32_t)total, 0, blob.data) != 0) return badResult();
    if (holdsValues(scene, &instance->reference) &&
        SAA_elementDestroyUserData(scene, &instance->reference, MIXER_VALUES_TAG) != 0)
        return badResult();
    return 0;
}

HostStatus loadBlendValues(BlendInstance* instance, const ElementHandle* icon)
{
    SceneHandle* scene = &instance->scene;
    int16_t swap = 0;
    int32_t size = 0;
    bool current = true;
    unsigned char* blob = (unsigned char*)userDataFetch(scene, icon, &swap, &size, MIXER_VALUES_TAG);
    if (blob == NULL || size < 1) {
        free(blob);
        current = false;
        blob = (unsigned char*)userDataFetch(scene, &instance->reference, &swap, &size, MIXER_VALUES_TAG);
    }
    if (blob == NULL || size < 1) {
        free(blob);
        showStatus(kStatusError, "Error loading old scene");
        return kMixerRefused;
    }
    HostStatus st = valuesBlobFits(blob, size, swap, instance->shapeCount, current)
                        ? readValuesBlob(instance, blob, swap, current)
                        : startAfresh(instance);
    free(blob);
    return st;
}
