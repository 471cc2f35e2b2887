#include "shape_mixer/weight_keys.h"

HostStatus backupShapeKeys(BlendInstance*, int32_t) { return 0; }
HostStatus restoreShapeKeys(BlendInstance*, int32_t) { return 0; }
HostStatus freeShapeBackup(ShapeChannel*) { return 0; }
int16_t findKeyAtTime(BlendInstance*, int32_t, float) { return 0; }
HostStatus createTempKey(BlendInstance*, int32_t, float, float) { return 0; }
HostStatus dropTempKey(BlendInstance*, int32_t) { return 0; }
HostStatus revertShapeKeys(BlendInstance*, int32_t) { return 0; }
HostStatus clearWeightKeys(BlendInstance*, int32_t) { return 0; }
HostStatus openTempKeys(BlendInstance*) { return 0; }
HostStatus setCurrentKeyValue(BlendInstance*, const ElementHandle*, int32_t, const KeyHandle*, float) { return 0; }
HostStatus commitShapeKey(CustomContext, int32_t, void*) { return 0; }
HostStatus navigateKeys(CustomContext, int32_t, void*) { return 0; }
