// Whether an element still carries a stored identity, and where a light or a model lies.
#ifndef ZR_CURVE_LIBRARY_ELEMENT_INFO_H
#define ZR_CURVE_LIBRARY_ELEMENT_INFO_H

#include <stdint.h>

#include "saa_types.h"

// Identity parts selected by the flags of elementMatchIdentity.
enum : int32_t {
    kIdentityPrefix = 1,
    kIdentityName = 2,
    kIdentityRevision = 4
};

// 1 when the element agrees with the stored prefix, name and revision in every part the flags
// select, else 0 (host failures included). Sizes count the terminator.
int16_t elementMatchIdentity(SceneHandle* scene, const ElementHandle* element, int32_t prefixSize, const char* prefix,
                             int32_t nameSize, const char* name, int32_t revision, int32_t flags);
// The global position of a model, the position of a light, or the interest of a spot light named
// as an interest marker ("..._int" with optional trailing digits); (0, 0, 0) for anything else.
HostStatus elementGetPosition(SceneHandle* scene, const ElementHandle* element, float out[3]);

#endif  // ZR_CURVE_LIBRARY_ELEMENT_INFO_H
