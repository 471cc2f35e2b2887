// The cut list kept with the scene: "CameraData03" on the CamData null (older forms read and
// rewritten), each group null's 4-byte cut number, and finding the stored relation elements and
// the proxies again in a loaded scene.
#include <stdlib.h>
#include <string.h>

#include "saa.h"
#include "curve_library/array_alloc.h"
#include "camera_cuts/key_arrays.h"
#include "camera_cuts/shot_splice.h"
#include "curve_library/element_info.h"
#include "curve_library/user_data.h"
#include "curve_library/status_bar.h"

// Each element's name, read once per load and hashed, so that a stored name finds its candidates
// without a pass over the whole scene. Entries of one name are chained in the host's list order.
struct SceneElementIndex {
    // Names its text by offset and its element by place in the scene list, so it makes sense only
    // beside the list it was built from. Elements without a readable name get no entry: with the
    // second of three unreadable, entries 0 and 1 hold positions 0 and 2.
    struct Entry {
        int32_t offset;     // into names
        int32_t length;
        int32_t position;   // in the host's list
        int32_t next;       // the next entry in the same bucket, -1 at the end
    };
    // Has room for every listed element; the first count entries are filled.
    Entry* entries;
    int32_t count;
    int32_t* buckets;       // first entry of each bucket, -1 when empty
    // The number of buckets, a power of two, less 1, so that hash & bucketMask picks a bucket: 8
    // buckets give the mask 7.
    uint32_t bucketMask;
    char* names;
};

namespace {

constexpr int32_t kFieldSize = 4;
// Stored when the host cannot tell an element's chapter; a later load then looks for that element
// among the models.
constexpr int32_t kChapterPlaceholder = kChapterModel;
// The lookups tried in turn: prefix, name and revision; prefix and name; the name alone.
constexpr int32_t kLookupFlags[] = {kIdentityPrefix | kIdentityName | kIdentityRevision,
                                    kIdentityPrefix | kIdentityName, kIdentityName};

// ---- reading, within the blob ----

int64_t bytesLeft(const BlobCursor* cursor)
{
    return cursor->end - cursor->at;
}

// Checks the room first, so a blob that ends early gives false and leaves the cursor where it was.
bool readField(BlobCursor* cursor, void* destination)
{
    if (bytesLeft(cursor) < kFieldSize) return false;
    cursor->at = userDataReadField(cursor->at, destination, kFieldSize, cursor->swap);
    return true;
}

// Passes the fields on one at a time, so that swapping works on single 4-byte values and not on
// the whole array. When the blob runs short the earlier fields are already written, so callers
// drop the destination on false.
bool readFields(BlobCursor* cursor, void* destination, int32_t n)
{
    unsigned char* to = static_cast<unsigned char*>(destination);
    for (int32_t i = 0; i < n; ++i)
        if (!readField(cursor, to + (size_t)i * kFieldSize)) return false;
    return true;
}

// The size of a stored curve without keys. Form 0 has just the key count and the constant, 2 * 4 =
// 8 bytes; later forms add the interpolation and both extrapolations.
int32_t keyCurveMinimum(int32_t form)
{
    return form == 0 ? 2 * kFieldSize : kKeyCurveFixedSize;
}

// Forms 0 and 1 store five fields per key, 20 bytes: interpolation, time, value, in slope and out
// slope. From form 2 on the key type and slope type are stored too.
int32_t bytesPerKey(int32_t form)
{
    return form >= 2 ? kKeyCurveBytesPerKey : 5 * kFieldSize;
}

// A pair is a value curve and its activation curve. Forms before the current one carry extra
// pairs, which readCutEntry reads and drops.
int32_t pairsPerCut(int32_t form)
{
    return kChannelCount + (form < kCurrentForm ? kLegacyExtraPairs : 0);
}

// The size of a cut without relations or keys, used by loadCutList to refuse a cut count the blob
// could not hold.
int64_t cutRecordMinimum(int32_t form)
{
    return kCutRecordFixedSize + kCategoryCount * kRelationSectionSize + 2 * pairsPerCut(form) * keyCurveMinimum(form);
}

// A count is refused before anything is allocated for it when the bytes left could not hold
// that many records of the smallest size.
bool countFits(const BlobCursor* cursor, int32_t count, int64_t minimumEach)
{
    // The product is formed in 64 bits, so a huge count cannot wrap round to a small one. With 100
    // bytes left and 20 per record, 5 pass and 6 are refused. Zero and negative counts pass, so
    // callers deal with those themselves.
    return (int64_t)count * minimumEach <= bytesLeft(cursor);
}

// ---- writing ----

unsigned char* writeField(unsigned char* cursor, const void* source)
{
    return userDataWriteField(cursor, source, kFieldSize);
}

unsigned char* writeFields(unsigned char* cursor, const void* source, int32_t n)
{
    const unsigned char* from = static_cast<const unsigned char*>(source);
    for (int32_t i = 0; i < n; ++i) cursor = writeField(cursor, from + (size_t)i * kFieldSize);
    return cursor;
}

// P or N: the host's length plus 1, or 0 when the query fails.
int32_t storedLength(HostStatus st, int32_t length)
{
    // The 1 is for the NUL: 4 characters give 5, an empty text gives 1, and 0 means that no text
    // is stored. INT32_MAX is turned away because adding 1 would overflow.
    if (st != 0 || length < 0 || length >= INT32_MAX) return 0;
    return length + 1;
}

// The lengths live from cutBlobSize to writeCutEntry within one save. The pointers are cleared so
// that a second release finds null.
void releaseLengths(RelationList* list)
{
    free(list->prefixLengths);
    free(list->nameLengths);
    list->prefixLengths = NULL;
    list->nameLengths = NULL;
}

// For a save that stops between measuring and writing: cuts already measured still hold lengths
// that writeCutEntry would have released.
void releaseAllLengths(ShotSpliceInstance* instance)
{
    for (CutEntry* cut = instance->head; cut; cut = cut->next)
        for (int32_t category = 0; category < instance->categoryCount; ++category)
            releaseLengths(&cut->relations[category]);
}

// ---- element lookup ----

const ElementHandle* candidatesOf(const SceneLists* lists, int32_t chapter, int32_t* n)
{
    if (chapter == kChapterLight) {
        *n = lists->lightCount;
        return lists->lights;
    }
    if (chapter == kChapterModel) {
        *n = lists->modelCount;
        return lists->models;
    }
    *n = 0;
    // Other chapters have no list, so a search there runs over zero candidates and ends as not
    // found.
    return NULL;
}

// Gives the address of the pointer so that prepareElementIndex can fill it. It must know the same
// chapters as candidatesOf, since an index's positions refer to that list.
SceneElementIndex** indexSlotOf(SceneLists* lists, int32_t chapter)
{
    if (chapter == kChapterLight) return &lists->lightIndex;
    if (chapter == kChapterModel) return &lists->modelIndex;
    return NULL;
}

const char* indexName(const SceneElementIndex* index, const SceneElementIndex::Entry& entry)
{
    return index->names + entry.offset;
}

// The lengths are compared first, so memcmp stays within both names.
bool sameName(const char* a, int32_t aLength, const char* b, int32_t bLength)
{
    return aLength == bLength && memcmp(a, b, (size_t)aLength) == 0;
}

// FNV-1a over the bytes without the NUL. The cast keeps characters above 127 from being
// sign-extended. The values are not stored in the scene, so the function may change as long as
// buildIndex and findSceneElement share it.
uint32_t hashName(const char* name, int32_t length)
{
    uint32_t hash = 2166136261u;
    for (int32_t i = 0; i < length; ++i) hash = (hash ^ (unsigned char)name[i]) * 16777619u;
    return hash;
}

// Also takes a partly built index: buildIndex starts from a zeroed struct, so arrays not yet
// allocated are null.
void freeIndex(SceneElementIndex* index)
{
    if (!index) return;
    free(index->entries);
    free(index->buckets);
    free(index->names);
    free(index);
}

// Works in three passes: measure the names, copy them into one block while filling the entries,
// then chain the entries into buckets. An unreadable name leaves its element out and is no
// failure; *out is set only on success.
HostStatus buildIndex(SceneHandle* scene, const ElementHandle* elements, int32_t n, SceneElementIndex** out)
{
    SceneElementIndex* index = (SceneElementIndex*)calloc(1, sizeof(SceneElementIndex));
    if (!index) return kShotSpliceFailure;
    // The smallest power of two not below n, up to 2^28: 5 elements give 8 buckets. No elements
    // give 1, so a lookup still has a bucket to look into.
    int32_t buckets = 1;
    while (buckets < n && buckets < (1 << 28)) buckets *= 2;
    index->bucketMask = (uint32_t)buckets - 1;
    ScratchArray<int32_t> lengths(n);
    index->entries = (SceneElementIndex::Entry*)allocArray(n, sizeof(SceneElementIndex::Entry));
    index->buckets = (int32_t*)allocArray(buckets, sizeof(int32_t));
    if (!lengths || !index->entries || !index->buckets) {
        freeIndex(index);
        return kShotSpliceFailure;
    }
    int64_t total = 0;
    for (int32_t i = 0; i < n; ++i) {
        // -1 marks an element without a readable name; it takes no room in the block and is
        // skipped below.
        if (SAA_elementGetNameLength(scene, &elements[i], &lengths[i]) != 0 || lengths[i] < 0) lengths[i] = -1;
        if (lengths[i] >= 0) total += (int64_t)lengths[i] + 1;
    }
    // Offsets are 32-bit, so a larger total is refused before the cast could cut it short.
    index->names = total <= INT32_MAX ? (char*)allocArray((int32_t)total, 1) : NULL;
    if (!index->names) {
        freeIndex(index);
        return kShotSpliceFailure;
    }
    for (int32_t b = 0; b < buckets; ++b) index->buckets[b] = -1;
    // Entries go in from the last element to the first, each at its bucket's head, so that every
    // chain lists its elements in the host's order.
    int32_t offset = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (lengths[i] < 0) continue;
        // On failure offset stays put, so the next name overwrites whatever the call left there.
        if (SAA_elementGetName(scene, &elements[i], lengths[i] + 1, index->names + offset) != 0) {
            lengths[i] = -1;
            continue;
        }
        SceneElementIndex::Entry& entry = index->entries[index->count++];
        entry.offset = offset;
        entry.length = lengths[i];
        entry.position = i;
        offset += lengths[i] + 1;
    }
    for (int32_t e = index->count - 1; e >= 0; --e) {
        SceneElementIndex::Entry& entry = index->entries[e];
        // Different names can share a bucket, so lookups must compare names as well. Of two
        // elements with one name at positions 3 and 7, 7 goes in first and 3 ahead of it, so the
        // walk meets 3 first, as a scan would.
        int32_t* bucket = &index->buckets[hashName(indexName(index, entry), entry.length) & index->bucketMask];
        entry.next = *bucket;
        *bucket = e;
    }
    *out = index;
    return 0;
}

// ---- blob fetching ----

// The first of the four names present on the element: its blob and its form, or null.
unsigned char* fetchNewestForm(SceneHandle* scene, const ElementHandle* element, int16_t* swap, int32_t* size,
                               int32_t* form)
{
    // Going from the newest name down lets the new form win when an old one is still beside it, as
    // after an upgrade that stopped halfway. The caller frees the blob; *form is left alone when
    // none is found.
    for (int32_t f = kCurrentForm; f >= 0; --f) {
        void* blob = userDataFetch(scene, element, swap, size, kCutListTags[f]);
        if (!blob) continue;
        *form = f;
        return static_cast<unsigned char*>(blob);
    }
    return NULL;
}

// Reads a record in the order writeCutEntry lays it down: four fields, the activation curve, the
// prefix and the name. All of it is consumed before the lookup, so the cursor reaches the next
// record whether or not the scene has the element.
HostStatus readStoredElement(BlobCursor* cursor, ShotSpliceInstance* instance, SceneLists* lists,
                             ElementHandle* element, KeyCurve* activation, bool* found)
{
    int32_t chapter = 0;
    int32_t prefixSize = 0;
    int32_t nameSize = 0;
    int32_t revision = 0;
    if (!readField(cursor, &chapter) || !readField(cursor, &prefixSize) || !readField(cursor, &nameSize) ||
        !readField(cursor, &revision))
        return kShotSpliceFailure;
    // A negative size would move the cursor backwards.
    if (prefixSize < 0 || nameSize < 0) return kShotSpliceFailure;
    HostStatus st = readKeyCurve(cursor, activation, 1);
    if (st != 0) return st;
    // Summed in 64 bits, since two large sizes could overflow 32 and slip through. Once this
    // passes, the 32-bit sum below is within the blob.
    if ((int64_t)prefixSize + nameSize > bytesLeft(cursor)) return kShotSpliceFailure;
    // The texts are used in place and last only as long as the blob does.
    char* prefix = reinterpret_cast<char*>(cursor->at);
    char* name = prefix + prefixSize;
    cursor->at += prefixSize + nameSize;
    // The stored size counts the NUL, so this byte is normally zero already; in a damaged blob it
    // keeps the text from running into what follows.
    if (prefixSize > 0) prefix[prefixSize - 1] = '\0';
    if (nameSize > 0) name[nameSize - 1] = '\0';

    SceneHandle* scene = &instance->scene;
    st = prepareElementIndex(scene, lists, chapter);
    if (st != 0) return st;
    *found = false;
    for (int32_t flags : kLookupFlags) {
        // The first hit ends the search, so an element whose revision changed can still be found
        // by prefix and name, and one whose prefix changed by name alone. The strictest lookup
        // needs both texts and is skipped without them.
        if (flags == kLookupFlags[0] && (prefixSize <= 0 || nameSize <= 0)) continue;
        if (findSceneElement(scene, element, chapter, prefixSize, prefix, nameSize, name, revision, lists, flags) == 0) {
            *found = true;
            return 0;
        }
    }
    // A miss is not a failure of its own: *found stays false and the status is that of the message
    // call.
    return showStatusFormat(kStatusWarning, "%s %s %s", "Can't retrieve element", prefixSize > 0 ? prefix : "",
                            nameSize > 0 ? name : "");
}

// Gathers the section in local arrays and hands them over in one step, so the list ends up either
// complete or as it was.
HostStatus readRelationSection(BlobCursor* cursor, ShotSpliceInstance* instance, RelationList* list,
                               SceneLists* lists)
{
    int32_t count = 0;
    if (!readField(cursor, &count)) return kShotSpliceFailure;
    if (count < 1) return 0;
    if (!countFits(cursor, count, kElementRecordFixedSize + keyCurveMinimum(cursor->form))) return kShotSpliceFailure;
    RelationArrays arrays(count);
    if (arrays.failed()) return kShotSpliceFailure;
    bool allFound = true;
    HostStatus st = 0;
    for (int32_t i = 0; st == 0 && i < count; ++i) {
        // -1 here marks a handle that stands for no element, as newCutEntry does for proxies.
        arrays.elements[i].words[2] = -1;
        bool found = false;
        st = readStoredElement(cursor, instance, lists, &arrays.elements[i], &arrays.activations[i], &found);
        // The loop goes on after a miss, because the remaining records must be read for the cursor
        // to reach the next section.
        if (!found) allFound = false;
    }
    // A category with an element the scene lacks is dropped whole: its relations only make sense
    // together.
    if (st != 0 || !allFound) return st;
    arrays.handOver(list);
    return 0;
}

// A child with no such data, or data of another size, is not taken for a cut's group: the result
// is 0 with *present false. A number under an older name is moved to the current one on the way.
// *present is set before that move, so callers test the status first.
HostStatus readGroupNumber(SceneHandle* scene, const ElementHandle* child, int32_t* number, bool* present)
{
    *present = false;
    int16_t swap = 0;
    int32_t size = 0;
    int32_t form = 0;
    unsigned char* blob = fetchNewestForm(scene, child, &swap, &size, &form);
    if (!blob) return 0;
    if (size != kGroupNumberSize) {
        free(blob);
        return 0;
    }
    userDataReadField(blob, number, kGroupNumberSize, swap);
    free(blob);
    *present = true;
    if (form == kCurrentForm) return 0;
    // The new name is written before the old one goes, so that a failure keeps one of them.
    unsigned char stored[kGroupNumberSize];
    userDataWriteField(stored, number, kGroupNumberSize);
    HostStatus st = SAA_modelSetUserData(scene, child, kCutListTags[kCurrentForm], kGroupNumberSize, 0, stored);
    if (st != 0) return st;
    return SAA_modelDestroyUserData(scene, child, kCutListTags[form]);
}

}  // namespace

// Must agree to the byte with writeKeyCurve, since saveCutList allocates by these sizes and the
// writers get no end to check against. Both take a negative key count as 0.
int64_t keyCurveBlobSize(const KeyCurve* curve)
{
    const int64_t n = curve->keyCount > 0 ? curve->keyCount : 0;
    return kKeyCurveFixedSize + kKeyCurveBytesPerKey * n;
}

// Measures a cut and keeps the text lengths the host gave in its relation lists, so that
// writeCutEntry lays out the same sizes counted here. It returns -1 when the lengths cannot be
// allocated; lists measured before that keep theirs until the caller releases them.
int64_t cutBlobSize(ShotSpliceInstance* instance, CutEntry* cut)
{
    SceneHandle* scene = &instance->scene;
    int64_t size = kCutRecordFixedSize;
    for (int32_t category = 0; category < instance->categoryCount; ++category) {
        RelationList* list = &cut->relations[category];
        size += kRelationSectionSize;
        releaseLengths(list);
        if (list->count < 1) continue;
        list->prefixLengths = (int32_t*)allocArray(list->count, sizeof(int32_t));
        list->nameLengths = (int32_t*)allocArray(list->count, sizeof(int32_t));
        if (!list->prefixLengths || !list->nameLengths) {
            releaseLengths(list);
            return -1;
        }
        for (int32_t i = 0; i < list->count; ++i) {
            int32_t length = 0;
            HostStatus st = SAA_elementGetPrefixLength(scene, &list->elements[i], &length);
            list->prefixLengths[i] = storedLength(st, length);
            length = 0;
            st = SAA_elementGetNameLength(scene, &list->elements[i], &length);
            list->nameLengths[i] = storedLength(st, length);
            size += kElementRecordFixedSize + keyCurveBlobSize(&list->activations[i]) + list->prefixLengths[i] +
                    list->nameLengths[i];
        }
    }
    for (int32_t c = 0; c < instance->channelCount; ++c)
        size += keyCurveBlobSize(&cut->values[c]) + keyCurveBlobSize(&cut->activations[c]);
    return size;
}

// Key data goes array by array, not key by key: for 3 keys, three interpolations, then three key
// types, and so on. Without keys the record ends after its five header fields. readKeyCurve
// depends on this order.
unsigned char* writeKeyCurve(unsigned char* cursor, const KeyCurve* curve)
{
    const int32_t n = curve->keyCount > 0 ? curve->keyCount : 0;
    cursor = writeField(cursor, &n);
    cursor = writeField(cursor, &curve->constant);
    cursor = writeField(cursor, &curve->interpolation);
    cursor = writeField(cursor, &curve->preExtrapolation);
    cursor = writeField(cursor, &curve->postExtrapolation);
    if (n == 0) return cursor;
    cursor = writeFields(cursor, curve->keyInterpolations, n);
    cursor = writeFields(cursor, curve->keyTypes, n);
    cursor = writeFields(cursor, curve->slopeTypes, n);
    cursor = userDataWriteField(cursor, curve->times, kFieldSize * n);
    cursor = userDataWriteField(cursor, curve->values, kFieldSize * n);
    cursor = userDataWriteField(cursor, curve->inSlopes, kFieldSize * n);
    return userDataWriteField(cursor, curve->outSlopes, kFieldSize * n);
}

// cutBlobSize must have run on this cut in the same save: without its lengths the texts get size
// 0. The lengths are released as each category is finished. Any change of order here must be
// matched in readCutEntry and needs a new form for stored lists.
unsigned char* writeCutEntry(unsigned char* cursor, ShotSpliceInstance* instance, CutEntry* cut)
{
    SceneHandle* scene = &instance->scene;
    cursor = writeField(cursor, &cut->number);
    cursor = writeField(cursor, &cut->startFrame);
    cursor = writeField(cursor, &cut->on);
    cursor = userDataWriteField(cursor, cut->name, kCutNameSize);
    for (int32_t category = 0; category < instance->categoryCount; ++category) {
        RelationList* list = &cut->relations[category];
        const int32_t count = list->count > 0 ? list->count : 0;
        cursor = writeField(cursor, &count);
        for (int32_t i = 0; i < count; ++i) {
            const ElementHandle* element = &list->elements[i];
            int32_t chapter = kChapterPlaceholder;
            // The count is already written, so an element the host cannot describe still gets a
            // full record, with fallback values.
            if (SAA_elementGetChapter(scene, element, &chapter) != 0) chapter = kChapterPlaceholder;
            int32_t revision = 0;
            if (SAA_elementGetRevision(scene, element, &revision) != 0) revision = 0;
            const int32_t prefixSize = list->prefixLengths ? list->prefixLengths[i] : 0;
            const int32_t nameSize = list->nameLengths ? list->nameLengths[i] : 0;
            cursor = writeField(cursor, &chapter);
            cursor = writeField(cursor, &prefixSize);
            cursor = writeField(cursor, &nameSize);
            cursor = writeField(cursor, &revision);
            cursor = writeKeyCurve(cursor, &list->activations[i]);
            // The buffer is zero-filled: a text the host no longer gives stays NUL bytes.
            if (prefixSize > 0) (void)SAA_elementGetPrefix(scene, element, prefixSize, (char*)cursor);
            // Moves by the measured size, whatever the host wrote, so that the record keeps the
            // layout its sizes announce.
            cursor += prefixSize;
            if (nameSize > 0) (void)SAA_elementGetName(scene, element, nameSize, (char*)cursor);
            cursor += nameSize;
        }
        releaseLengths(list);
    }
    for (int32_t c = 0; c < instance->channelCount; ++c) {
        cursor = writeKeyCurve(cursor, &cut->values[c]);
        cursor = writeKeyCurve(cursor, &cut->activations[c]);
    }
    return cursor;
}

// Walks the list twice, first to measure and then to write into one buffer of that size. The count
// comes from the walk itself, so it matches the records that follow.
HostStatus saveCutList(ShotSpliceInstance* instance)
{
    int64_t size = kBlobHeaderSize;
    int32_t count = 0;
    for (CutEntry* cut = instance->head; cut; cut = cut->next) {
        const int64_t cutSize = cutBlobSize(instance, cut);
        if (cutSize < 0) {
            releaseAllLengths(instance);
            return kShotSpliceFailure;
        }
        size += cutSize;
        ++count;
    }
    // User data sizes are 32-bit, so a larger list is refused before the cast. The stored list is
    // still untouched here, so a failure to measure or allocate leaves it as it was.
    unsigned char* buffer = size <= INT32_MAX ? (unsigned char*)calloc(1, (size_t)size) : NULL;
    if (!buffer) {
        releaseAllLengths(instance);
        return kShotSpliceFailure;
    }
    // The current cut is saved by list position, -1 for none. Loading appends the cuts in the same
    // order from position 0, so the third cut is saved as 2 and found again as 2.
    const int32_t current = instance->currentCut ? instance->currentCut->listPosition : -1;
    unsigned char* cursor = writeField(buffer, &count);
    cursor = writeField(cursor, &instance->nextNumber);
    cursor = writeField(cursor, &instance->playMode);
    cursor = writeField(cursor, &current);
    for (CutEntry* cut = instance->head; cut; cut = cut->next) cursor = writeCutEntry(cursor, instance, cut);

    SceneHandle* scene = &instance->scene;
    HostStatus st = 0;
    if (instance->userDataPresent) {
        st = SAA_modelDestroyUserData(scene, &instance->camData, kCutListTags[kCurrentForm]);
        // Gone now, whatever the set below does: the next save must not destroy it again.
        if (st == 0) instance->userDataPresent = 0;
    }
    if (st == 0) st = SAA_modelSetUserData(scene, &instance->camData, kCutListTags[kCurrentForm], (int32_t)size, 0, buffer);
    free(buffer);
    if (st != 0) return st;
    instance->userDataPresent = 1;
    return 0;
}

// Reads the header before touching the curve, so a blob that ends there leaves the curve
// unchanged. If the keys fail, the curve has its new constant and settings but gets no key arrays,
// as handOver comes last.
HostStatus readKeyCurve(BlobCursor* cursor, KeyCurve* curve, int32_t activation)
{
    int32_t n = 0;
    float constant = 0.0f;
    // Form 0 stores no settings, so these defaults stand: the interpolation depends on the kind of
    // curve and both extrapolations are 0.
    int32_t settings[3] = {activation ? kActivationInterpolation : kValueInterpolation, 0, 0};
    if (!readField(cursor, &n) || !readField(cursor, &constant)) return kShotSpliceFailure;
    if (cursor->form >= 1 && !readFields(cursor, settings, 3)) return kShotSpliceFailure;
    freeKeyCurves(curve, 1, activation);
    curve->constant = constant;
    curve->interpolation = settings[0];
    curve->preExtrapolation = settings[1];
    curve->postExtrapolation = settings[2];
    if (n < 1) return 0;
    // Checked before KeyArrays allocates for n: 10 keys of form 1 need 10 * 20 = 200 bytes.
    if (!countFits(cursor, n, bytesPerKey(cursor->form))) return kShotSpliceFailure;
    KeyArrays arrays(n);
    if (arrays.failed()) return kShotSpliceFailure;
    bool read = readFields(cursor, arrays.keyInterpolations.data, n);
    if (cursor->form >= 2) {
        read = read && readFields(cursor, arrays.keyTypes.data, n) && readFields(cursor, arrays.slopeTypes.data, n);
    } else {
        // Forms 0 and 1 lack both arrays, so their keys get fixed types.
        for (int32_t k = 0; k < n; ++k) {
            arrays.keyTypes[k] = 0;
            arrays.slopeTypes[k] = 1;
        }
    }
    read = read && readFields(cursor, arrays.times.data, n) && readFields(cursor, arrays.values.data, n) &&
           readFields(cursor, arrays.inSlopes.data, n) && readFields(cursor, arrays.outSlopes.data, n);
    if (!read) return kShotSpliceFailure;
    arrays.handOver(curve, n);
    return 0;
}

// The cut is already linked into the list, so after a failure it stays there half read and goes
// when the instance is freed.
HostStatus readCutEntry(BlobCursor* cursor, ShotSpliceInstance* instance, CutEntry* cut, SceneLists* lists)
{
    if (!readField(cursor, &cut->number) || !readField(cursor, &cut->startFrame) || !readField(cursor, &cut->on))
        return kShotSpliceFailure;
    // The name is copied as plain bytes, without swapping, so its room is checked here and not by
    // readField.
    if (bytesLeft(cursor) < kCutNameSize) return kShotSpliceFailure;
    memcpy(cut->name, cursor->at, kCutNameSize);
    cursor->at += kCutNameSize;
    // A stored name without its NUL must not run into the line and the proxy names.
    cut->name[kCutNameSize - 1] = '\0';
    for (int32_t category = 0; category < instance->categoryCount; ++category) {
        HostStatus st = readRelationSection(cursor, instance, &cut->relations[category], lists);
        if (st != 0) return st;
    }
    for (int32_t c = 0; c < instance->channelCount; ++c) {
        HostStatus st = readKeyCurve(cursor, &cut->values[c], 0);
        if (st == 0) st = readKeyCurve(cursor, &cut->activations[c], 1);
        if (st != 0) return st;
    }
    // In older forms the extra pairs lie between this cut and the next, so they must be read even
    // though nothing keeps them.
    if (cursor->form >= kCurrentForm) return 0;
    KeyCurve scratch[2];
    // readKeyCurve frees what the given curve holds, so the scratch curves must start with null
    // pointers.
    memset(scratch, 0, sizeof scratch);
    for (int32_t pair = 0; pair < kLegacyExtraPairs; ++pair) {
        HostStatus st = readKeyCurve(cursor, &scratch[0], 0);
        if (st == 0) st = readKeyCurve(cursor, &scratch[1], 1);
        // Freed before the status is tested, so that a failure in the second curve does not leak
        // the first.
        freeKeyCurves(&scratch[0], 1, 0);
        freeKeyCurves(&scratch[1], 1, 1);
        if (st != 0) return st;
    }
    return 0;
}

// The struct is zeroed first and a count is set only once its array is filled. After a failure
// releaseSceneLists can therefore still be called, and candidatesOf offers no unfilled handles.
HostStatus fetchSceneLists(SceneHandle* scene, SceneLists* lists)
{
    memset(lists, 0, sizeof *lists);
    int32_t models = 0;
    int32_t lights = 0;
    HostStatus st = SAA_sceneGetNbModels(scene, &models);
    if (st != 0) return st;
    lists->models = (ElementHandle*)allocArray(models, sizeof(ElementHandle));
    if (!lists->models) return kShotSpliceFailure;
    st = SAA_sceneGetModels(scene, models, lists->models);
    if (st != 0) return st;
    lists->modelCount = models;
    st = SAA_sceneGetNbLights(scene, &lights);
    if (st != 0) return st;
    lists->lights = (ElementHandle*)allocArray(lights, sizeof(ElementHandle));
    if (!lists->lights) return kShotSpliceFailure;
    st = SAA_sceneGetLights(scene, lights, lists->lights);
    if (st != 0) return st;
    lists->lightCount = lights;
    return 0;
}

void releaseSceneLists(SceneLists* lists)
{
    free(lists->models);
    free(lists->lights);
    freeIndex(lists->modelIndex);
    freeIndex(lists->lightIndex);
    memset(lists, 0, sizeof *lists);
}

// Builds an index when its chapter is first needed, so a load whose relations name no lights does
// not read the lights' names. Later calls return at once; a chapter without a list gives 0 too.
HostStatus prepareElementIndex(SceneHandle* scene, SceneLists* lists, int32_t chapter)
{
    SceneElementIndex** slot = indexSlotOf(lists, chapter);
    if (!slot || *slot) return 0;
    int32_t n = 0;
    const ElementHandle* elements = candidatesOf(lists, chapter, &n);
    return buildIndex(scene, elements, n, slot);
}

// The first match in the host's order wins, and *found is written only then.
HostStatus findSceneElementByScan(SceneHandle* scene, ElementHandle* found, int32_t chapter, int32_t prefixSize,
                                  const char* prefix, int32_t nameSize, const char* name, int32_t revision,
                                  const SceneLists* lists, int32_t flags)
{
    int32_t n = 0;
    const ElementHandle* candidates = candidatesOf(lists, chapter, &n);
    for (int32_t i = 0; i < n; ++i) {
        if (!elementMatchIdentity(scene, &candidates[i], prefixSize, prefix, nameSize, name, revision, flags)) continue;
        *found = candidates[i];
        return 0;
    }
    return kShotSpliceFailure;
}

// Must give the same answer as the scan while testing only the elements of one name. Without an
// index, or when the flags leave the name out, it falls back to the scan.
HostStatus findSceneElement(SceneHandle* scene, ElementHandle* found, int32_t chapter, int32_t prefixSize,
                            const char* prefix, int32_t nameSize, const char* name, int32_t revision,
                            SceneLists* lists, int32_t flags)
{
    SceneElementIndex** slot = indexSlotOf(lists, chapter);
    if (!slot || !*slot || !(flags & kIdentityName))
        return findSceneElementByScan(scene, found, chapter, prefixSize, prefix, nameSize, name, revision, lists, flags);
    // Every match bears the stored name, so the index's entries of that name, in the host's
    // order, are the only candidates the scan could find.
    if (nameSize < 1) return kShotSpliceFailure;
    const SceneElementIndex* index = *slot;
    int32_t n = 0;
    const ElementHandle* candidates = candidatesOf(lists, chapter, &n);
    // Stored sizes count the NUL and the index's lengths do not: "Cone" is stored with size 5 and
    // looked up with length 4.
    const int32_t length = nameSize - 1;
    for (int32_t e = index->buckets[hashName(name, length) & index->bucketMask]; e >= 0; e = index->entries[e].next) {
        const SceneElementIndex::Entry& entry = index->entries[e];
        if (!sameName(indexName(index, entry), entry.length, name, length)) continue;
        const ElementHandle* candidate = &candidates[entry.position];
        if (!elementMatchIdentity(scene, candidate, prefixSize, prefix, nameSize, name, revision, flags)) continue;
        *found = *candidate;
        return 0;
    }
    return kShotSpliceFailure;
}

// Expects an empty list, since cuts are appended and the stored current position counts from the
// first of them. Proxies stay unresolved here; resolveCutProxies finds them by the numbers read.
// On failure the cuts read so far remain on the instance.
HostStatus loadCutList(ShotSpliceInstance* instance)
{
    SceneHandle* scene = &instance->scene;
    int16_t swap = 0;
    int32_t size = 0;
    int32_t form = 0;
    unsigned char* blob = fetchNewestForm(scene, &instance->camData, &swap, &size, &form);
    // The flag tells the next save whether there is a "CameraData03" to replace; an older form,
    // or none, leaves nothing under that name, whatever becomes of this load.
    instance->userDataPresent = blob && form == kCurrentForm ? 1 : 0;
    if (!blob) return kShotSpliceFailure;
    BlobCursor cursor = {blob, blob + (size > 0 ? size : 0), swap, form};
    int32_t count = 0;
    int32_t playMode = 0;
    int32_t current = -1;
    if (size < 1 || !readField(&cursor, &count) || !readField(&cursor, &instance->nextNumber) ||
        !readField(&cursor, &playMode) || !readField(&cursor, &current) ||
        !countFits(&cursor, count, cutRecordMinimum(form))) {
        free(blob);
        return kShotSpliceFailure;
    }
    instance->playMode = playMode != 0 ? 1 : 0;

    SceneLists lists;
    HostStatus st = fetchSceneLists(scene, &lists);
    for (int32_t i = 0; st == 0 && i < count; ++i) {
        // The 0 asks for a bare cut: its name comes from the blob, and no new proxy is made for
        // it.
        CutEntry* cut = newCutEntry(instance, 0);
        st = cut ? readCutEntry(&cursor, instance, cut, &lists) : kShotSpliceFailure;
    }
    // Released whatever the status; the relations hold copies of the handles, not pointers into
    // these lists.
    releaseSceneLists(&lists);
    free(blob);
    if (st != 0) return st;

    if (instance->head) {
        // Set before the lines are formatted, because formatCutLine marks the current cut with an
        // X. A position that no cut has leaves none current.
        instance->currentCut = current >= 0 ? findCutAtPosition(instance, current) : NULL;
        for (CutEntry* cut = instance->head; cut; cut = cut->next) formatCutLine(instance, cut);
    }
    // Has to follow the reading, as it skips numbers in use: a stored 4 becomes 5 when a loaded
    // cut bears 4 and 5 is free.
    wrapCutNumber(instance);
    if (instance->playMode) {
        keepSortedCuts(instance, sortActiveCuts(instance));
        // With some cut on, a missing sorted array fails the load; with every cut off there is
        // nothing to play, so play mode is switched off instead.
        if (!instance->sortedCuts && anyCutOn(instance)) return kShotSpliceFailure;
        if (!instance->sortedCuts) instance->playMode = 0;
    }
    if (form == kCurrentForm) return 0;
    // The rewrite comes before the old form goes, so that a failed write leaves the list readable.
    st = saveCutList(instance);
    if (st != 0) return st;
    return SAA_modelDestroyUserData(scene, &instance->camData, kCutListTags[form]);
}

// Needs proxy[kProxyGroup] set and sorts its children by type: a null is the interest, another
// type the icon. Both slots are reset first, so old handles do not survive a failure.
HostStatus resolveProxyParts(SceneHandle* scene, ElementHandle proxy[kProxyParts])
{
    proxy[kProxyIcon].words[2] = -1;
    proxy[kProxyInterest].words[2] = -1;
    int32_t n = 0;
    HostStatus st = SAA_modelGetNbChildren(scene, &proxy[kProxyGroup], &n);
    if (st != 0) return st;
    if (n < 2) return kShotSpliceFailure;
    ScratchArray<ElementHandle> children(n);
    if (!children) return kShotSpliceFailure;
    st = SAA_modelGetChildren(scene, &proxy[kProxyGroup], n, children.data);
    if (st != 0) return st;
    bool icon = false;
    bool interest = false;
    // Later finds overwrite earlier ones, so going backwards the first child of each kind wins:
    // for null, mesh, null the interest is child 0 and the icon child 1.
    for (int32_t i = n - 1; i >= 0; --i) {
        int32_t type = 0;
        if (SAA_modelGetType(scene, &children[i], &type) != 0) continue;
        if (type == kModelNull) {
            proxy[kProxyInterest] = children[i];
            interest = true;
        } else {
            proxy[kProxyIcon] = children[i];
            icon = true;
        }
    }
    return icon && interest ? 0 : kShotSpliceFailure;
}

// Ties loaded cuts to their group nulls by the number stored on each null, so it runs after
// loadCutList. Children of other types, without a number, or with a number no cut bears are passed
// over.
HostStatus resolveCutProxies(ShotSpliceInstance* instance)
{
    if (!instance->head) return 0;
    SceneHandle* scene = &instance->scene;
    int32_t n = 0;
    HostStatus st = SAA_modelGetNbChildren(scene, &instance->camData, &n);
    if (st != 0) return st;
    // With every proxy deleted the cuts are still the user's work: they stay, unresolved.
    if (n < 1) return 0;
    ScratchArray<ElementHandle> children(n);
    if (!children) return kShotSpliceFailure;
    st = SAA_modelGetChildren(scene, &instance->camData, n, children.data);
    if (st != 0) return st;
    // Ends the loop once as many groups are resolved as there are cuts, sparing host calls for the
    // remaining children.
    int32_t unresolved = instance->cutCount;
    for (int32_t i = n - 1; i >= 0 && unresolved > 0; --i) {
        const ElementHandle* child = &children[i];
        int32_t type = 0;
        if (SAA_modelGetType(scene, child, &type) != 0 || type != kModelNull) continue;
        int32_t number = 0;
        bool present = false;
        st = readGroupNumber(scene, child, &number, &present);
        if (st != 0) return st;
        if (!present) continue;
        CutEntry* cut = instance->head;
        while (cut && cut->number != number) cut = cut->next;
        if (!cut) continue;
        cut->proxy[kProxyGroup] = *child;
        st = resolveProxyParts(scene, cut->proxy);
        // A group that lacks a part stays counted as unresolved and the search goes on, while its
        // cut keeps the group handle. Other statuses come from the host and end the search.
        if (st == 0)
            --unresolved;
        else if (st != kShotSpliceFailure)
            return st;
    }
    return 0;
}
