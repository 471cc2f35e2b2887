// Weight keys at the current frame: each shape's curve is backed up when the dialog opens, edited
// through one current key, committed by its set-key button and written back on close.
#ifndef ZR_SHAPE_MIXER_WEIGHT_KEYS_H
#define ZR_SHAPE_MIXER_WEIGHT_KEYS_H

#include "shape_mixer/blend_instance.h"

// Keys within this distance of a time (seconds) are the key at that time.
constexpr float kKeyNearTime = 0.001f;

HostStatus backupShapeKeys(BlendInstance* instance, int32_t shape);
HostStatus restoreShapeKeys(BlendInstance* instance, int32_t shape);
HostStatus freeShapeBackup(ShapeChannel* shape);
// 1 when a backed-up key lies within kKeyNearTime of t; it becomes the current key.
int16_t findKeyAtTime(BlendInstance* instance, int32_t shape, float t);
HostStatus createTempKey(BlendInstance* instance, int32_t shape, float t, float value);
HostStatus dropTempKey(BlendInstance* instance, int32_t shape);
HostStatus revertShapeKeys(BlendInstance* instance, int32_t shape);
HostStatus clearWeightKeys(BlendInstance* instance, int32_t shape);
HostStatus openTempKeys(BlendInstance* instance);
HostStatus setCurrentKeyValue(BlendInstance* instance, const ElementHandle* element, int32_t shape,
                              const KeyHandle* key, float value);

// Dialog callbacks: the set-key buttons of the shape rows; the frame field and the key buttons.
HostStatus commitShapeKey(CustomContext context, int32_t item, void* instance);
HostStatus navigateKeys(CustomContext context, int32_t item, void* instance);

#endif  // ZR_SHAPE_MIXER_WEIGHT_KEYS_H
