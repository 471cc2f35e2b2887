// Capturing a host function curve into a record, writing a record back onto a curve, and the
// record's life (init, free).
#include "curve_library/fcurve_snapshot.h"

#include <string.h>

#include "curve_library/curve_common.h"

using namespace curve_common;

// Restoring replaces an existing key lying this close to a restored key's time, so that a record
// restored onto the curve it came from does not double the curve's keys.
constexpr float kRestoreReplaceTolerance = 1e-8f;

HostStatus fcurveSnapshotInit(FcurveSnapshot* record)
{
    memset(record, 0, sizeof *record);
    record->curve = emptyHandle();
    record->channel = -1;
    record->active = 1;
    return 0;
}

// Leaves the record as init would for its arrays (null, count 0), so that a second free or a
// stray use of a freed record touches nothing.
static void freeArrays(FcurveSnapshot* record)
{
    free(record->times);
    free(record->values);
    free(record->interpolations);
    free(record->outSlopes);
    free(record->inSlopes);
    free(record->slopeTypes);
    free(record->keyTypes);
    free(record->keys);
    record->times = NULL;
    record->values = NULL;
    record->interpolations = NULL;
    record->outSlopes = NULL;
    record->inSlopes = NULL;
    record->slopeTypes = NULL;
    record->keyTypes = NULL;
    record->keys = NULL;
    record->count = 0;
}

// Walks the activation chain instead of recursing: a record read from a file may nest deeply.
HostStatus fcurveSnapshotFree(FcurveSnapshot* record)
{
    FcurveSnapshot* chain = record->activation;
    record->activation = NULL;
    freeArrays(record);
    while (chain) {
        FcurveSnapshot* next = chain->activation;
        freeArrays(chain);
        free(chain);
        chain = next;
    }
    return 0;
}

// Arrays are taken in field order after the key handles, and each one is stored at once, so that
// those allocated before a failure are released by fcurveSnapshotFree.
HostStatus fcurveSnapshotAllocateKeys(FcurveSnapshot* record, int32_t n)
{
    record->keys = (KeyHandle*)allocArray(n, sizeof(KeyHandle));
    if (!record->keys) return kKeyArrayAllocationFailed;
    if (!(record->times = (float*)allocArray(n, sizeof(float)))) return kLibraryFailure;
    if (!(record->values = (float*)allocArray(n, sizeof(float)))) return kLibraryFailure;
    if (!(record->interpolations = (int32_t*)allocArray(n, sizeof(int32_t)))) return kLibraryFailure;
    if (!(record->outSlopes = (float*)allocArray(n, sizeof(float)))) return kLibraryFailure;
    if (!(record->inSlopes = (float*)allocArray(n, sizeof(float)))) return kLibraryFailure;
    if (!(record->slopeTypes = (int32_t*)allocArray(n, sizeof(int32_t)))) return kLibraryFailure;
    if (!(record->keyTypes = (int32_t*)allocArray(n, sizeof(int32_t)))) return kLibraryFailure;
    return 0;
}

static HostStatus captureKeys(SceneHandle* scene, FcurveSnapshot* record)
{
    const ElementHandle* curve = &record->curve;
    int32_t n = record->count;
    HostStatus st = SAA_fcurveGetKeys(scene, curve, n, record->keys);
    if (st != 0) return st;
    st = SAA_fcurveKeyGetTime(scene, curve, n, record->keys, record->times);
    if (st != 0) return st;
    st = SAA_fcurveKeyGetValue(scene, curve, n, record->keys, record->values);
    if (st != 0) return st;
    st = SAA_fcurveKeyGetInterpolation(scene, curve, n, record->keys, record->interpolations);
    if (st != 0) return st;
    st = SAA_fcurveKeyGetSlope(scene, curve, n, record->keys, record->inSlopes, record->outSlopes);
    if (st != 0) return st;
    st = SAA_fcurveKeyGetSlopeType(scene, curve, n, record->keys, record->slopeTypes);
    if (st != 0) return st;
    return SAA_fcurveKeyGetType(scene, curve, n, record->keys, record->keyTypes);
}

// Captures one level. *activation receives the curve's activation curve when the capture went
// as far as looking for one and found a valid curve; it stays empty otherwise.
static HostStatus captureOne(SceneHandle* scene, FcurveSnapshot* record, ElementHandle* activation)
{
    *activation = emptyHandle();
    int16_t valid = 0;
    HostStatus st = askValid(scene, &record->curve, &valid);
    if (st != 0) return st;
    if (!valid) return 0;

    st = SAA_fcurveGetInterpolation(scene, &record->curve, &record->interpolation);
    if (st != 0) return st;
    st = SAA_fcurveGetPreExtrapolation(scene, &record->curve, &record->preExtrapolation);
    if (st != 0) return st;
    st = SAA_fcurveGetPostExtrapolation(scene, &record->curve, &record->postExtrapolation);
    if (st != 0) return st;
    // Ignored: a failure leaves the flag as init set it.
    (void)SAA_fcurveGetActive(scene, &record->curve, &record->active);

    int32_t n = 0;
    st = SAA_fcurveGetNbKeys(scene, &record->curve, &n);
    if (st != 0) return st;
    if (n < 1) return 0;
    record->count = n;
    st = fcurveSnapshotAllocateKeys(record, n);
    if (st != 0) return st;
    st = captureKeys(scene, record);
    if (st != 0) return st;

    // Both statuses are ignored: a curve whose activation cannot be read is taken as having none.
    ElementHandle found = emptyHandle();
    (void)SAA_fcurveGetActivation(scene, &record->curve, &found);
    int16_t foundValid = 0;
    (void)askValid(scene, &found, &foundValid);
    if (foundValid) *activation = found;
    return 0;
}

HostStatus fcurveSnapshotCapture(SceneHandle* scene, FcurveSnapshot* record)
{
    for (FcurveSnapshot* level = record;;) {
        ElementHandle activation;
        HostStatus st = captureOne(scene, level, &activation);
        if (st != 0) return st;
        if (activation.words[2] == -1) return 0;
        FcurveSnapshot* next = (FcurveSnapshot*)malloc(sizeof(FcurveSnapshot));
        if (!next) return kLibraryFailure;
        fcurveSnapshotInit(next);
        next->curve = activation;
        level->activation = next;
        level = next;
    }
}

// ---------------------------------------------------------------------------------------------
// Restore.
//
// Before key i is created, one existing key within the tolerance of time[i] is destroyed: the
// latest such key in the host's order (by time, equal times in creation order), among the keys
// the curve holds at that moment, which include the keys created for 0..i-1. Instead of fetching
// every key again for each i, the curve's keys are fetched once and, with the record's own keys,
// put in that order in one table; the keys within the tolerance of a time form one run of it,
// and a max tree over the table finds the last live key of the run.

struct KeyEntry {
    float time;
    int32_t rank;     // existing keys 0..m-1 in host order, then m + i for record key i
};

struct KeyIndex {
    KeyEntry* entries;
    int32_t* tree;           // size 2 * total: leaves hold the position when live, else -1
    int32_t* positionOf;     // record key i -> its position in entries
    KeyHandle* existing;     // the handles of existing keys 0..m-1
    int32_t existingCount;
    int32_t total;
};

// NaN times sort last and never lie near anything; equal times keep host order through rank.
static int compareKeyEntries(const void* left, const void* right)
{
    const KeyEntry* a = (const KeyEntry*)left;
    const KeyEntry* b = (const KeyEntry*)right;
    bool aNan = a->time != a->time;
    bool bNan = b->time != b->time;
    if (aNan != bNan) return aNan ? 1 : -1;
    if (!aNan && a->time < b->time) return -1;
    if (!aNan && a->time > b->time) return 1;
    return (a->rank > b->rank) - (a->rank < b->rank);
}

static void keyIndexFree(KeyIndex* index)
{
    free(index->entries);
    free(index->tree);
    free(index->positionOf);
    free(index->existing);
}

static void treeSet(KeyIndex* index, int32_t position, bool live)
{
    int32_t node = position + index->total;
    index->tree[node] = live ? position : -1;
    for (node /= 2; node >= 1; node /= 2) {
        int32_t a = index->tree[2 * node];
        int32_t b = index->tree[2 * node + 1];
        index->tree[node] = a > b ? a : b;
    }
}

// The last live position in [first, last], or -1.
static int32_t treeLastLive(const KeyIndex* index, int32_t first, int32_t last)
{
    int32_t best = -1;
    for (int32_t lo = first + index->total, hi = last + index->total + 1; lo < hi; lo /= 2, hi /= 2) {
        if (lo & 1) {
            if (index->tree[lo] > best) best = index->tree[lo];
            ++lo;
        }
        if (hi & 1) {
            --hi;
            if (index->tree[hi] > best) best = index->tree[hi];
        }
    }
    return best;
}

// Fetches the curve's keys once for the whole restore. A failure here ends the restore with its
// status: going on would add every key beside the one it was meant to replace, and the curve
// would come back with doubled keys while the load reported success.
static HostStatus fetchExistingKeys(SceneHandle* scene, const ElementHandle* curve, KeyIndex* index,
                                    float** times)
{
    int32_t m = 0;
    HostStatus st = SAA_fcurveGetNbKeys(scene, curve, &m);
    if (st != 0 || m < 1) return st;
    KeyHandle* keys = (KeyHandle*)allocArray(m, sizeof(KeyHandle));
    if (!keys) return kLibraryFailure;
    st = SAA_fcurveGetKeys(scene, curve, m, keys);
    if (st != 0) {
        free(keys);
        return st;
    }
    float* fetched = (float*)allocArray(m, sizeof(float));
    if (!fetched) {
        free(keys);
        return kLibraryFailure;
    }
    st = SAA_fcurveKeyGetTime(scene, curve, m, keys, fetched);
    if (st != 0) {
        free(keys);
        free(fetched);
        return st;
    }
    index->existing = keys;
    index->existingCount = m;
    *times = fetched;
    return 0;
}

// false when the scratch memory cannot be had, which ends the restore (see fetchExistingKeys).
static bool keyIndexBuild(KeyIndex* index, const float* existingTimes, const FcurveSnapshot* record)
{
    int32_t m = index->existingCount;
    int32_t n = record->count;
    if (m > INT32_MAX / 2 - n) return false;
    int32_t total = m + n;
    index->total = total;
    index->entries = (KeyEntry*)allocArray(total, sizeof(KeyEntry));
    index->tree = (int32_t*)allocArray(2 * total, sizeof(int32_t));
    index->positionOf = (int32_t*)allocArray(n, sizeof(int32_t));
    if (!index->entries || !index->tree || !index->positionOf) return false;

    for (int32_t k = 0; k < m; ++k) index->entries[k] = KeyEntry{existingTimes[k], k};
    for (int32_t i = 0; i < n; ++i) index->entries[m + i] = KeyEntry{record->times[i], m + i};
    qsort(index->entries, (size_t)total, sizeof(KeyEntry), compareKeyEntries);

    for (int32_t p = 0; p < total; ++p) {
        int32_t rank = index->entries[p].rank;
        if (rank >= m) index->positionOf[rank - m] = p;
        index->tree[total + p] = rank < m ? p : -1;
    }
    for (int32_t node = total - 1; node >= 1; --node) {
        int32_t a = index->tree[2 * node];
        int32_t b = index->tree[2 * node + 1];
        index->tree[node] = a > b ? a : b;
    }
    return true;
}

// The run of positions whose time lies within the tolerance of the time: nearness is monotone in
// the sorted times, so two binary searches bound it. Returns false for an empty run.
static bool findNearRun(const KeyIndex* index, float time, int32_t* first, int32_t* last)
{
    // first position whose distance is above -tolerance (not left of the window)
    int32_t lo = 0, hi = index->total;
    while (lo < hi) {
        int32_t mid = lo + (hi - lo) / 2;
        float distance = index->entries[mid].time - time;
        if (distance <= -kRestoreReplaceTolerance) lo = mid + 1;
        else hi = mid;
    }
    *first = lo;
    // first position at or right of the window's end (NaNs included)
    hi = index->total;
    while (lo < hi) {
        int32_t mid = lo + (hi - lo) / 2;
        float distance = index->entries[mid].time - time;
        if (distance < kRestoreReplaceTolerance) lo = mid + 1;
        else hi = mid;
    }
    *last = lo - 1;
    return *first <= *last;
}

// Destroys the key the per-key find would destroy for record key i. A failed destroy ends the
// restore with its status, for the same reason as a failed fetch.
static HostStatus replaceNearKey(SceneHandle* scene, const FcurveSnapshot* record, KeyIndex* index, int32_t i)
{
    int32_t first = 0, last = -1;
    if (!findNearRun(index, record->times[i], &first, &last)) return 0;
    int32_t position = treeLastLive(index, first, last);
    if (position < 0) return 0;
    int32_t rank = index->entries[position].rank;
    const KeyHandle* key = rank < index->existingCount ? &index->existing[rank]
                                                       : &record->keys[rank - index->existingCount];
    HostStatus st = SAA_fcurveKeyDestroy(scene, &record->curve, 1, key);
    if (st != 0) return st;
    treeSet(index, position, false);
    return 0;
}

static HostStatus restoreKey(SceneHandle* scene, FcurveSnapshot* record, int32_t i)
{
    const ElementHandle* curve = &record->curve;
    KeyHandle* key = &record->keys[i];
    HostStatus st = SAA_fcurveKeyCreate(scene, curve, 1, key);
    if (st != 0) return st;
    st = SAA_fcurveKeySetTime(scene, curve, 1, key, &record->times[i]);
    if (st != 0) return st;
    st = SAA_fcurveKeySetValue(scene, curve, 1, key, &record->values[i]);
    if (st != 0) return st;
    st = SAA_fcurveKeySetInterpolation(scene, curve, 1, key, &record->interpolations[i]);
    if (st != 0) return st;
    st = SAA_fcurveKeySetSlope(scene, curve, 1, key, &record->inSlopes[i], &record->outSlopes[i]);
    if (st != 0) return st;
    st = SAA_fcurveKeySetSlopeType(scene, curve, 1, key, &record->slopeTypes[i]);
    if (st != 0) return st;
    return SAA_fcurveKeySetType(scene, curve, 1, key, &record->keyTypes[i]);
}

static HostStatus restoreKeys(SceneHandle* scene, FcurveSnapshot* record)
{
    KeyIndex index;
    memset(&index, 0, sizeof index);
    float* existingTimes = NULL;
    HostStatus st = fetchExistingKeys(scene, &record->curve, &index, &existingTimes);
    if (st == 0 && !keyIndexBuild(&index, existingTimes, record)) st = kLibraryFailure;
    free(existingTimes);

    for (int32_t i = 0; i < record->count && st == 0; ++i) {
        st = replaceNearKey(scene, record, &index, i);
        if (st == 0) st = restoreKey(scene, record, i);
        if (st == 0) treeSet(&index, index.positionOf[i], true);
    }
    keyIndexFree(&index);
    return st;
}

// Restores one level; *goOn tells whether the activation record is to be restored after it.
static HostStatus restoreOne(SceneHandle* scene, FcurveSnapshot* record, bool* goOn)
{
    *goOn = false;
    int16_t valid = 0;
    HostStatus st = askValid(scene, &record->curve, &valid);
    if (st != 0) return st;
    if (!valid || record->count < 1) return 0;

    st = SAA_fcurveSetInterpolation(scene, &record->curve, record->interpolation);
    if (st != 0) return st;
    st = SAA_fcurveSetPreExtrapolation(scene, &record->curve, record->preExtrapolation);
    if (st != 0) return st;
    st = SAA_fcurveSetPostExtrapolation(scene, &record->curve, record->postExtrapolation);
    if (st != 0) return st;
    (void)SAA_fcurveSetActive(scene, &record->curve, record->active);  // ignored

    st = restoreKeys(scene, record);
    if (st != 0) return st;
    *goOn = true;
    return 0;
}

HostStatus fcurveSnapshotRestore(SceneHandle* scene, FcurveSnapshot* record)
{
    for (FcurveSnapshot* level = record; level; level = level->activation) {
        bool goOn = false;
        HostStatus st = restoreOne(scene, level, &goOn);
        if (st != 0 || !goOn) return st;
    }
    return 0;
}
