// Arrays sized by a count that comes from the host or from a file. Every plug-in allocates its
// lists through these, the libraries built later included: a count is outside input, and on the
// 32-bit build n * size wraps long before malloc could refuse, giving a small block that is then
// written past. Header only, so plug-ins that do not link the curve library use it too.
#ifndef ZR_CURVE_LIBRARY_ARRAY_ALLOC_H
#define ZR_CURVE_LIBRARY_ARRAY_ALLOC_H

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

// n entries of size bytes each, from malloc (so the test hooks see and can fail it). A negative n,
// or a byte size beyond what size_t holds on this build, gives null without allocating, which the
// caller reports as its allocation failure. n of 0 gives a valid one-byte block: an empty host
// list is no failure, and malloc(0) may answer null.
static inline void* allocArray(int32_t n, size_t size)
{
    if (n < 0) return NULL;
    if (n == 0 || size == 0) return malloc(1);
    if ((size_t)n > SIZE_MAX / size) return NULL;
    return malloc((size_t)n * size);
}

// Scratch memory of one call, released at scope exit so that every early return stays leak-free.
// A count of 0 holds nothing, asks nothing of the allocator and is not a failure (an empty curve
// costs no memory); a negative count or one whose byte size wraps reads as a failed allocation.
template <typename T>
struct ScratchArray {
    T* data;
    bool failed;

    explicit ScratchArray(int32_t count) : data(NULL), failed(false)
    {
        if (count == 0) return;
        data = (T*)allocArray(count, sizeof(T));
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

#endif  // ZR_CURVE_LIBRARY_ARRAY_ALLOC_H
