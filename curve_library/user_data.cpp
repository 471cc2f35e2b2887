// User-data blobs: fetching one, and the field primitives that walk it.
#include "curve_library/user_data.h"

#include <stdlib.h>
#include <string.h>

#include "saa.h"

void* userDataFetch(SceneHandle* scene, const ElementHandle* element, int16_t* swap, int32_t* size, const char* tag)
{
    *swap = 0;
    *size = 0;
    int32_t length = 0;
    if (SAA_elementGetUserDataSize(scene, element, tag, &length) != 0 || length < 0) return NULL;
    // An empty blob is still present: one spare byte keeps its buffer from reading as a failure.
    void* buffer = malloc(length > 0 ? (size_t)length : 1);
    if (!buffer) return NULL;
    int16_t flag = 0;
    if (SAA_elementGetUserData(scene, element, tag, length, &flag, buffer) != 0) {
        free(buffer);
        return NULL;
    }
    *swap = flag != 0 ? 1 : 0;
    *size = length;
    return buffer;
}

unsigned char* userDataReadField(const unsigned char* cursor, void* destination, int32_t width, int16_t swap)
{
    unsigned char* from = const_cast<unsigned char*>(cursor);
    if (width < 1) return from;
    unsigned char* to = (unsigned char*)destination;
    if (!swap) {
        memcpy(to, from, (size_t)width);
        return from + width;
    }
    for (int32_t i = 0; i < width; ++i) to[i] = from[width - 1 - i];
    return from + width;
}

unsigned char* userDataWriteField(unsigned char* cursor, const void* source, int32_t width)
{
    if (width < 1) return cursor;
    memcpy(cursor, source, (size_t)width);
    return cursor + width;
}
