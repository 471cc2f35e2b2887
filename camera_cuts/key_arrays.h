// The seven key arrays of one stored key curve, and the two arrays of one stored relation list,
// each allocated together and handed over only once all are filled, so that a record holds every
// array or none and never claims keys or elements it lacks.
#ifndef ZR_CAMERA_CUTS_KEY_ARRAYS_H
#define ZR_CAMERA_CUTS_KEY_ARRAYS_H

#include <stdint.h>
#include <stdlib.h>

#include "curve_library/array_alloc.h"
#include "camera_cuts/cut_records.h"

struct KeyArrays {
    ScratchArray<int32_t> keyInterpolations;
    ScratchArray<int32_t> keyTypes;
    ScratchArray<int32_t> slopeTypes;
    ScratchArray<float> times;
    ScratchArray<float> values;
    ScratchArray<float> inSlopes;
    ScratchArray<float> outSlopes;

    explicit KeyArrays(int32_t n)
        : keyInterpolations(n), keyTypes(n), slopeTypes(n), times(n), values(n), inSlopes(n), outSlopes(n)
    {
    }
    bool failed() const
    {
        return !keyInterpolations || !keyTypes || !slopeTypes || !times || !values || !inSlopes || !outSlopes;
    }
    // The record's count is set last, with the arrays it describes.
    void handOver(KeyCurve* record, int32_t n)
    {
        record->keyInterpolations = keyInterpolations.release();
        record->keyTypes = keyTypes.release();
        record->slopeTypes = slopeTypes.release();
        record->times = times.release();
        record->values = values.release();
        record->inSlopes = inSlopes.release();
        record->outSlopes = outSlopes.release();
        record->keyCount = n;
    }
};

// The elements of one relation category and their activation records (activation defaults);
// what is not handed over is freed with the activation records' keys.
struct RelationArrays {
    ScratchArray<ElementHandle> elements;
    KeyCurve* activations;
    int32_t count;

    explicit RelationArrays(int32_t n) : elements(n), activations(newKeyCurves(n, 1)), count(n) {}
    ~RelationArrays()
    {
        freeKeyCurves(activations, count, 1);
        free(activations);
    }
    RelationArrays(const RelationArrays&) = delete;
    RelationArrays& operator=(const RelationArrays&) = delete;

    bool failed() const { return !elements || !activations; }
    void handOver(RelationList* list)
    {
        list->elements = elements.release();
        list->activations = activations;
        list->count = count;
        activations = NULL;
    }
};

#endif  // ZR_CAMERA_CUTS_KEY_ARRAYS_H
