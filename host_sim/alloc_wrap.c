/* Linked only into the test variants of the plug-ins, with --wrap=malloc,calloc,realloc,free (on
 * Windows the plug-in's objects are renamed to these functions instead): every allocation of
 * plug-in code asks the simulated host whether it must fail, and the host counts the blocks still
 * live, which gives a leak check even where no sanitizer runs. */
#include <stddef.h>

#if defined(_WIN32)
#define ZR_WRAP_HIDDEN
__declspec(dllimport) int zrsimAllocHook(int kind, size_t size);
__declspec(dllimport) void zrsimAllocCount(int delta);
#else
#define ZR_WRAP_HIDDEN __attribute__((visibility("hidden")))
int zrsimAllocHook(int kind, size_t size);
void zrsimAllocCount(int delta);
#endif

#if defined(ZR_ALLOC_RENAMED_CALLS)
/* Set where the plug-in's objects are renamed to call the hooks instead of being linked with
 * --wrap (Windows, whose static runtime in the DLL must keep its allocations to itself). Nothing
 * renames this file, so the real functions are simply the C runtime's. */
#include <stdlib.h>
#define __real_malloc malloc
#define __real_calloc calloc
#define __real_realloc realloc
#define __real_free free
#else
void* __real_malloc(size_t size);
void* __real_calloc(size_t count, size_t size);
void* __real_realloc(void* block, size_t size);
void __real_free(void* block);
#endif

ZR_WRAP_HIDDEN void* __wrap_malloc(size_t size);
ZR_WRAP_HIDDEN void* __wrap_calloc(size_t count, size_t size);
ZR_WRAP_HIDDEN void* __wrap_realloc(void* block, size_t size);
ZR_WRAP_HIDDEN void __wrap_free(void* block);

void* __wrap_malloc(size_t size)
{
    void* p;
    if (zrsimAllocHook(0, size)) return NULL;
    p = __real_malloc(size);
    if (p) zrsimAllocCount(1);
    return p;
}

void* __wrap_calloc(size_t count, size_t size)
{
    void* p;
    if (zrsimAllocHook(1, size)) return NULL;
    p = __real_calloc(count, size);
    if (p) zrsimAllocCount(1);
    return p;
}

/* A realloc that fails keeps the old block, as the C library's does. A zero size is passed on
 * as a size of one, so that no C library's own reading of realloc(p, 0) changes the count. */
void* __wrap_realloc(void* block, size_t size)
{
    void* p;
    if (zrsimAllocHook(2, size)) return NULL;
    p = __real_realloc(block, size ? size : 1);
    if (p && !block) zrsimAllocCount(1);
    return p;
}

void __wrap_free(void* block)
{
    if (!block) return;
    zrsimAllocCount(-1);
    __real_free(block);
}
