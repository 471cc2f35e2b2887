// Array allocation of a count. Until the shared header is on this branch, the same contract here.
#ifndef ZR_CAMERA_CUTS_CUT_ALLOC_H
#define ZR_CAMERA_CUTS_CUT_ALLOC_H

#if __has_include("curve_library/array_alloc.h")
#include "curve_library/array_alloc.h"
#else
#include <stdint.h>
#include <stdlib.h>
static inline void* allocArray(int32_t n, size_t size)
{
    if (n < 0 || (n > 0 && (size_t)n > (size_t)-1 / size)) return NULL;
    return malloc(n == 0 ? 1 : (size_t)n * size);
}
template <class T>
struct ScratchArray {
    T* data;
    explicit ScratchArray(int32_t count) : data((T*)allocArray(count, sizeof(T))) {}
    ~ScratchArray() { free(data); }
    ScratchArray(const ScratchArray&) = delete;
    ScratchArray& operator=(const ScratchArray&) = delete;
    bool operator!() const { return data == NULL; }
    T& operator[](int32_t i) { return data[i]; }
    T* release()
    {
        T* block = data;
        data = NULL;
        return block;
    }
};
#endif

#endif  // ZR_CAMERA_CUTS_CUT_ALLOC_H
