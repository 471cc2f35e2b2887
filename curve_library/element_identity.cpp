// Matching an element against a stored prefix, name and revision.
#include "curve_library/element_info.h"

#include <stdlib.h>
#include <string.h>

#include "saa.h"

// The host's string for a stored one of `size` bytes (terminator included), compared byte for
// byte. Only called once the lengths agree, so the host fills the buffer exactly.
typedef HostStatus (*StringGetter)(SceneHandle*, const ElementHandle*, int32_t, char*);

static bool hostStringEquals(SceneHandle* scene, const ElementHandle* element, StringGetter get, int32_t size,
                             const char* stored)
{
    char* buffer = (char*)malloc((size_t)size);
    if (!buffer) return false;
    bool equal = get(scene, element, size, buffer) == 0 && memcmp(buffer, stored, (size_t)size - 1) == 0;
    free(buffer);
    return equal;
}

typedef HostStatus (*LengthGetter)(SceneHandle*, const ElementHandle*, int32_t*);

static bool hostLengthIs(SceneHandle* scene, const ElementHandle* element, LengthGetter get, int32_t expected)
{
    int32_t length = 0;
    return get(scene, element, &length) == 0 && length == expected;
}

// Cheap checks first, the string fetches last.
int16_t elementMatchIdentity(SceneHandle* scene, const ElementHandle* element, int32_t prefixSize, const char* prefix,
                             int32_t nameSize, const char* name, int32_t revision, int32_t flags)
{
    if ((flags & kIdentityPrefix) && !hostLengthIs(scene, element, SAA_elementGetPrefixLength, prefixSize - 1))
        return 0;
    if ((flags & kIdentityName) && !hostLengthIs(scene, element, SAA_elementGetNameLength, nameSize - 1))
        return 0;
    if (flags & kIdentityRevision) {
        int32_t actual = 0;
        if (SAA_elementGetRevision(scene, element, &actual) != 0 || actual != revision) return 0;
    }
    if ((flags & kIdentityName) && nameSize > 1 &&
        !hostStringEquals(scene, element, SAA_elementGetName, nameSize, name))
        return 0;
    if ((flags & kIdentityPrefix) && prefixSize > 1 &&
        !hostStringEquals(scene, element, SAA_elementGetPrefix, prefixSize, prefix))
        return 0;
    return 1;
}
