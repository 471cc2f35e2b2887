// Settings stored as user data on an element: a blob of fields laid one after another without
// tags or padding, each written in the machine's byte order and read in either.
#ifndef ZR_CURVE_LIBRARY_USER_DATA_H
#define ZR_CURVE_LIBRARY_USER_DATA_H

#include <stdint.h>

#include "saa_types.h"

// A new copy of the element's blob under the tag, released by the caller, or null when the tag
// is absent or anything fails. *swap receives 1 when the host flags the blob as written in the
// other byte order, *size its length in bytes.
void* userDataFetch(SceneHandle* scene, const ElementHandle* element, int16_t* swap, int32_t* size, const char* tag);
// Copies width bytes from the cursor, reversed as a whole when swap is non-zero; returns the
// cursor past them. A width below 1 copies nothing and leaves the cursor where it is.
unsigned char* userDataReadField(const unsigned char* cursor, void* destination, int32_t width, int16_t swap);
// Copies width bytes to the cursor as they lie in memory; returns the cursor past them.
unsigned char* userDataWriteField(unsigned char* cursor, const void* source, int32_t width);

#endif  // ZR_CURVE_LIBRARY_USER_DATA_H
