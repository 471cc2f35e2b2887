// The mixer's settings kept with the scene: user data "Values" on the effect's icon, every
// shape's expression shares and name and the 30 expression slots. Older scenes hold a shorter
// form on the reference model, which is read and removed at the next save.
#ifndef ZR_SHAPE_MIXER_BLEND_VALUES_H
#define ZR_SHAPE_MIXER_BLEND_VALUES_H

#include "shape_mixer/blend_instance.h"

#define MIXER_VALUES_TAG "Values"

HostStatus saveBlendValues(BlendInstance* instance, const ElementHandle* icon);
HostStatus loadBlendValues(BlendInstance* instance, const ElementHandle* icon);

#endif  // ZR_SHAPE_MIXER_BLEND_VALUES_H
