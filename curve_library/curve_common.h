// Helpers shared by the curve library's member files. Everything is static inline so that each
// member object stays self-contained and a deliverable pulls in only the members it calls.
#ifndef ZR_CURVE_LIBRARY_CURVE_COMMON_H
#define ZR_CURVE_LIBRARY_CURVE_COMMON_H

#include <stdint.h>
#include <stdlib.h>

#include "saa.h"
#include "curve_library/array_alloc.h"

namespace curve_common {

// The library's own failures, and the status kept for a failed capture key-handle array.
constexpr HostStatus kLibraryFailure = 95;
constexpr HostStatus kKeyArrayAllocationFailed = 70;

// A curve handle is asked about before every operation. The flag starts at "not valid" so that a
// caller ignoring the status never reads a flag the host did not write.
static inline HostStatus askValid(SceneHandle* scene, const ElementHandle* element, int16_t* valid)
{
    *valid = 0;
    return SAA_elementIsValid(scene, element, valid);
}

static inline ElementHandle emptyHandle()
{
    ElementHandle handle = {{0, 0, -1, 0, 0}};
    return handle;
}

// The one nearness test of every key utility: strictly closer than the tolerance, computed in
// single precision like the times themselves. A tolerance of 0 or below never matches.
static inline bool keyTimeIsNear(float keyTime, float time, float tolerance)
{
    float distance = keyTime - time;
    if (distance < 0.0f) distance = -distance;
    return distance < tolerance;
}

}  // namespace curve_common

#endif  // ZR_CURVE_LIBRARY_CURVE_COMMON_H
