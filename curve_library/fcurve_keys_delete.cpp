// Destroying every key near a time, before a new key is set there.
#include "curve_library/fcurve_snapshot.h"

#include "curve_library/curve_common.h"

using namespace curve_common;

HostStatus fcurveKeysDeleteNear(SceneHandle* scene, const ElementHandle* curve, float time, float tolerance)
{
    int16_t valid = 0;
    HostStatus st = askValid(scene, curve, &valid);
    if (st != 0) return st;
    if (!valid) return 0;

    int32_t n = 0;
    st = SAA_fcurveGetNbKeys(scene, curve, &n);
    if (st != 0) return st;
    if (n < 1) return 0;
    KeyHandle* keys = (KeyHandle*)allocArray(n, sizeof(KeyHandle));
    if (!keys) return kLibraryFailure;
    st = SAA_fcurveGetKeys(scene, curve, n, keys);
    if (st != 0) {
        free(keys);
        return st;
    }
    float* times = (float*)allocArray(n, sizeof(float));
    if (!times) {
        free(keys);
        return kLibraryFailure;
    }
    st = SAA_fcurveKeyGetTime(scene, curve, n, keys, times);
    // Last key first; each handle keeps naming its key while the others go.
    for (int32_t i = n - 1; i >= 0 && st == 0; --i) {
        if (keyTimeIsNear(times[i], time, tolerance)) st = SAA_fcurveKeyDestroy(scene, curve, 1, &keys[i]);
    }
    free(keys);
    free(times);
    return st;
}
