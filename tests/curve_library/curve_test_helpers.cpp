/*
 * Builds and releases curve records on the test program's own heap, and turns a record into the
 * text the library writes for it. Records made by fillRecord go back through releaseFilled, while
 * blocks the library allocated go through releaseLibraryBlock, which also lowers the host's live
 * count.
 */
#include "curve_test_helpers.h"

#include <cstdio>
#include <cstdlib>

namespace curvetest {

namespace {

template <class T>
T* newArray(size_t n)
{
    // malloc(0) may return null, so an empty record still asks for one element per array.
    return static_cast<T*>(std::malloc((n ? n : 1) * sizeof(T)));
}

}  // namespace

void fillRecord(FcurveSnapshot* record, const std::vector<KeySpec>& keys)
{
    size_t n = keys.size();
    record->count = static_cast<int32_t>(n);
    record->times = newArray<float>(n);
    record->values = newArray<float>(n);
    record->interpolations = newArray<int32_t>(n);
    record->outSlopes = newArray<float>(n);
    record->inSlopes = newArray<float>(n);
    record->slopeTypes = newArray<int32_t>(n);
    record->keyTypes = newArray<int32_t>(n);
    // Allocated to match the other arrays, but the handles are not filled in.
    record->keys = newArray<KeyHandle>(n);
    for (size_t i = 0; i < n; ++i) {
        record->times[i] = keys[i].time;
        record->values[i] = keys[i].value;
        record->interpolations[i] = keys[i].interpolation;
        record->inSlopes[i] = keys[i].inSlope;
        record->outSlopes[i] = keys[i].outSlope;
        record->slopeTypes[i] = keys[i].slopeType;
        record->keyTypes[i] = keys[i].keyType;
    }
}

// Follows the activation chain, freeing each record's arrays and unlinking it, but not the record
// structs themselves.
void releaseFilled(FcurveSnapshot* record)
{
    while (record) {
        std::free(record->times);
        std::free(record->values);
        std::free(record->interpolations);
        std::free(record->outSlopes);
        std::free(record->inSlopes);
        std::free(record->slopeTypes);
        std::free(record->keyTypes);
        std::free(record->keys);
        FcurveSnapshot* next = record->activation;
        record->activation = nullptr;
        record = next;
    }
}

void releaseLibraryBlock(void* block)
{
    if (!block) return;
    std::free(block);
    zrsimAllocCount(-1);
}

std::string writtenText(const FcurveSnapshot& record)
{
    std::FILE* file = std::tmpfile();
    if (!file) return "<no temporary file>";
    EXPECT_EQ(fcurveSnapshotWrite(file, &record), 0);
    std::string text;
    // A stream needs repositioning between writing and reading.
    std::rewind(file);
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text.push_back(static_cast<char>(c));
    std::fclose(file);
    return text;
}

}  // namespace curvetest
