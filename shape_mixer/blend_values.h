// The mixer's settings kept with the scene: user data "Values" on the effect's icon, every
// shape's expression shares and name and the 30 expression slots. Older scenes hold a shorter
// form on the reference model, which is read and removed at the next save.
#ifndef ZR_SHAPE_MIXER_BLEND_VALUES_H
#define ZR_SHAPE_MIXER_BLEND_VALUES_H

#include "shape_mixer/blend_instance.h"

#define MIXER_VALUES_TAG "Values"

// Whether a blob read with the swap flag holds exactly the records of shapeCount shapes and the
// 30 slots, in the current form or the older one, every length within the bytes left and every
// text ending in its NUL.
bool valuesBlobFits(const unsigned char* blob, int32_t size, int16_t swap, int32_t shapeCount, bool current);

HostStatus saveBlendValues(BlendInstance* instance, const ElementHandle* icon);
HostStatus loadBlendValues(BlendInstance* instance, const ElementHandle* icon);

#endif  // ZR_SHAPE_MIXER_BLEND_VALUES_H
