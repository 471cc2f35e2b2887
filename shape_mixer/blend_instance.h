// The shape mixer's records: the instance, its shape records with their key backups, the
// expression slots, the dialog's item tables and the process-wide map from dialog item to shape
// row. Also the failure convention every operation of the library follows.
#ifndef ZR_SHAPE_MIXER_BLEND_INSTANCE_H
#define ZR_SHAPE_MIXER_BLEND_INSTANCE_H

#include <stdint.h>

#include "saa.h"

// Statuses of the library's own failures. A refusal or failure already shown on the status bar
// ("Bad Result", "Cannot alloc memory" and the mixer's other level-3 messages) reaches the host as
// kMixerRefused; a missing instance, a failed instance creation and a few allocations as
// kMixerFailed, without a message.
enum : HostStatus {
    kMixerFailed = 95,
    kMixerRefused = 124
};

enum : int32_t {
    kExpressionSlots = 30,   // expression slots of an instance, and share pairs per shape
    kShapeRows = 30,         // dialog rows: shapes 1 to 30; shape 0 has none
    kShapeRowItems = 5,      // weight items 1 to 3, name field, set-key button
    kExpressionRowItems = 7, // intensity items 1 to 3, set-keys button, name field, create, delete
    kRowsPerPage = 15
};

// Dialog items outside the row tables.
enum MixerItem : int32_t {
    kItemOk = 1,
    kItemCancel = 2,
    kItemFrame = 7,
    kItemResetWeights = 93,
    kItemCommitAll = 94,
    kItemPreviousKey = 96,
    kItemNextKey = 97,
    kItemDeleteKey = 98,
    kItemNormals = 231,
    kItemPageFirst = 233,
    kItemPageSecond = 234,
    kItemShapeListEditor = 435
};

// The weight curve's keys as they were when the backup was taken, in the curve's key order.
struct KeyBackup {
    int32_t keyCount;
    float* times;
    float* values;
    int32_t* interpolations;
    float* inSlopes;
    float* outSlopes;
    int32_t* slopeTypes;
    int32_t* keyTypes;
    int16_t* tagged;
};

// One shape of the reference model; record k holds the host's shape k.
struct ShapeChannel {
    ElementHandle weightCurve;
    KeyHandle currentKey;
    float expressionShares[kExpressionSlots][2];  // per slot: share, intensity
    char* name;
    int16_t storedFlag;
    // Index of the current key in the backup; -1 for a temporary key or none.
    int32_t keyIndex;
    KeyBackup backup;
    // "Temporary" and "none" share key index -1, and a backup may be left half filled by a
    // failure; these two flags tell the states apart so that nothing destroys a key it does not
    // hold or writes back a backup it did not finish.
    int16_t backupComplete;
    int16_t currentKeyLive;
};

struct ExpressionSlot {
    char* name;   // "" while the slot is free
    int16_t active;
};

struct BlendInstance {
    SceneHandle scene;
    int32_t shapeCount;
    int32_t capacity;
    ShapeChannel* shapes;
    ExpressionSlot* expressions;   // exactly kExpressionSlots
    ElementHandle reference;
    int32_t currentShape;          // from 1
    int32_t mode;                  // 1 setup dialog, 2 edit dialog, 3 shape list editor, 0 closed
    int16_t normalsFlag;
    int32_t modelKind;
    ElementHandle* candidates;
    int32_t candidateCount;
};

// ---- Item tables --------------------------------------------------------------------------------

// Row r's first item: rows 0 to 14 from 12, rows 15 to 29 from 236, five items a row.
constexpr int32_t shapeRowBase(int32_t r)
{
    return r < kRowsPerPage ? 12 + kShapeRowItems * r : 236 + kShapeRowItems * (r - kRowsPerPage);
}

// Row k's base item b: rows 0 to 14 from 99, rows 15 to 29 from 326, seven items a row.
constexpr int32_t expressionRowBase(int32_t k)
{
    return k < kRowsPerPage ? 99 + kExpressionRowItems * k : 326 + kExpressionRowItems * (k - kRowsPerPage);
}

struct ShapeRowTable {
    int32_t rows[kShapeRows + 1][kShapeRowItems];
};
struct ExpressionRowTable {
    int32_t rows[kExpressionSlots + 1][kExpressionRowItems];
};
struct RadioTable {
    int32_t items[kShapeRows + 1];
};

constexpr ShapeRowTable makeShapeRows()
{
    ShapeRowTable t{};
    for (int32_t r = 0; r < kShapeRows; ++r)
        for (int32_t i = 0; i < kShapeRowItems; ++i) t.rows[r][i] = shapeRowBase(r) + i;
    return t;
}

// The set-keys button (b + 4) stands before the name field (b + 3): the column order is
// intensity 1 to 3, set-keys, name, create, delete.
constexpr ExpressionRowTable makeExpressionRows()
{
    ExpressionRowTable t{};
    constexpr int32_t kOffsets[kExpressionRowItems] = {0, 1, 2, 4, 3, 5, 6};
    for (int32_t k = 0; k < kExpressionSlots; ++k)
        for (int32_t i = 0; i < kExpressionRowItems; ++i) t.rows[k][i] = expressionRowBase(k) + kOffsets[i];
    return t;
}

constexpr RadioTable makeCurrentShapeRadios()
{
    RadioTable t{};
    for (int32_t r = 0; r < kShapeRows; ++r) t.items[r] = r < kRowsPerPage ? 213 + r : 311 + (r - kRowsPerPage);
    return t;
}

// Columns of the row tables.
enum : int32_t {
    kShapeWeight1 = 0, kShapeWeight2, kShapeWeight3, kShapeName, kShapeSetKey
};
enum : int32_t {
    kExpressionIntensity1 = 0, kExpressionIntensity2, kExpressionIntensity3, kExpressionSetKeys,
    kExpressionName, kExpressionCreate, kExpressionDelete
};

constexpr ShapeRowTable shapeRows = makeShapeRows();
constexpr ExpressionRowTable expressionRows = makeExpressionRows();
constexpr RadioTable currentShapeRadios = makeCurrentShapeRadios();

// ---- Item to shape row --------------------------------------------------------------------------

// One entry of the map: the row's first weight item and its shape index (row + 1); 0 and 0 for
// an item of no shape row.
struct ItemRow {
    int32_t firstWeightItem;
    int32_t shape;
};

constexpr int32_t kItemRowMapSize = 311;   // items 0 to 310: the highest shape-row item is 310
static_assert(shapeRows.rows[kShapeRows - 1][kShapeSetKey] == kItemRowMapSize - 1,
              "the map covers exactly the items of the shape rows");

struct ItemRowTable {
    ItemRow entries[kItemRowMapSize];
};

constexpr ItemRowTable makeItemRowMap()
{
    ItemRowTable t{};
    for (int32_t r = 0; shapeRows.rows[r][0] != 0; ++r)
        for (int32_t i = 0; i < kShapeRowItems; ++i)
            t.entries[shapeRows.rows[r][i]] = ItemRow{shapeRows.rows[r][kShapeWeight1], r + 1};
    return t;
}

// The process-wide map, shared by every instance; buildItemRowMap writes it, always with the
// same content.
extern ItemRowTable ItemRowMap;

// The shape row of a dialog item: false for an item outside the map or of no shape row, which
// the callbacks then leave alone.
bool itemShapeRow(int32_t item, ItemRow* row);

// ---- Operations ---------------------------------------------------------------------------------

// A new instance attached to the context with its scene filled, or null (nothing attached, no
// message) when any step fails.
BlendInstance* newBlendInstance(CustomContext context);
// Releases everything the instance owns and the instance itself.
void freeBlendInstance(BlendInstance* instance);
// n zeroed shape records for a new instance; capacity := n. "Cannot alloc memory" and
// kMixerRefused when they cannot be had.
HostStatus allocShapeChannels(BlendInstance* instance, int32_t n);
// Resets the first n shape records, the 30 expression slots and the dialog fields.
HostStatus initBlendInstance(BlendInstance* instance, int32_t n);
// Every expression slot free: a new empty name, inactive.
HostStatus clearExpressionSlots(BlendInstance* instance);
HostStatus buildItemRowMap(void);
HostStatus prepareShapeAnimation(BlendInstance* instance);
HostStatus fetchWeightCurves(BlendInstance* instance);
// Makes the element the selection and fits the scene's first camera to it.
HostStatus selectAndFrame(BlendInstance* instance, const ElementHandle* element);
HostStatus initShapeChannel(ShapeChannel* record);
// Names a record that has no name yet: after the model, or "shape%d" with the index when model
// is null.
HostStatus nameShapeChannel(BlendInstance* instance, const ElementHandle* model, ShapeChannel* record, int32_t index);

// The element's name in a new text the caller releases, read in two calls.
HostStatus readElementName(BlendInstance* instance, const ElementHandle* element, char** name);

// Shows "Bad Result" at level 3 and gives kMixerRefused: the step every failure passes through.
HostStatus badResult(void);
// Shows "Cannot alloc memory" at level 3 and gives kMixerRefused.
HostStatus allocFailure(void);

#endif  // ZR_SHAPE_MIXER_BLEND_INSTANCE_H
