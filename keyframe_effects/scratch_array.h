// Scratch memory of one call, released at scope exit so that every early return stays leak-free.
#ifndef ZR_KEYFRAME_EFFECTS_SCRATCH_ARRAY_H
#define ZR_KEYFRAME_EFFECTS_SCRATCH_ARRAY_H

#include <stdint.h>
#include <stdlib.h>

// Holds count entries from malloc. A count of 0 holds nothing and is not a failure: the host
// hands out empty lists, and malloc(0) may legitimately answer null. A count whose byte size does
// not fit size_t (reachable on 32-bit builds) reads as a failed allocation.
template <typename T>
struct ScratchArray {
    T* data;
    bool failed;

    explicit ScratchArray(int32_t count) : data(NULL), failed(false)
    {
        if (count <= 0) return;
        if ((size_t)count > (size_t)-1 / sizeof(T)) {
            failed = true;
            return;
        }
        data = (T*)malloc((size_t)count * sizeof(T));
        failed = data == NULL;
    }
    ~ScratchArray() { free(data); }
    ScratchArray(const ScratchArray&) = delete;
    ScratchArray& operator=(const ScratchArray&) = delete;

    bool operator!() const { return failed; }
    T& operator[](int32_t i) { return data[i]; }
    // Hands the block over to a record that outlives the call.
    T* release()
    {
        T* block = data;
        data = NULL;
        return block;
    }
};

#endif  // ZR_KEYFRAME_EFFECTS_SCRATCH_ARRAY_H
