// Adding one key, and finding (and optionally destroying) one key near a time.
#include "curve_library/fcurve_snapshot.h"

#include "curve_library/curve_common.h"

using namespace curve_common;

HostStatus fcurveKeyAdd(SceneHandle* scene, const ElementHandle* curve, float time, float value)
{
    int16_t valid = 0;
    HostStatus st = askValid(scene, curve, &valid);
    if (st != 0) return st;
    if (!valid) return 0;

    KeyHandle key;
    st = SAA_fcurveKeyCreate(scene, curve, 1, &key);
    if (st != 0) return st;
    st = SAA_fcurveKeySetTime(scene, curve, 1, &key, &time);
    if (st != 0) return st;
    return SAA_fcurveKeySetValue(scene, curve, 1, &key, &value);
}

// The curve's key handles and times into two new arrays; false, with nothing left allocated,
// when a call or an allocation fails.
static bool fetchKeyTimes(SceneHandle* scene, const ElementHandle* curve, int32_t n, KeyHandle** keys, float** times)
{
    *keys = (KeyHandle*)allocArray(n, sizeof(KeyHandle));
    *times = NULL;
    if (!*keys) return false;
    if (SAA_fcurveGetKeys(scene, curve, n, *keys) == 0) {
        *times = (float*)allocArray(n, sizeof(float));
        if (*times && SAA_fcurveKeyGetTime(scene, curve, n, *keys, *times) == 0) return true;
    }
    free(*keys);
    free(*times);
    *keys = NULL;
    *times = NULL;
    return false;
}

// Every failure before the scan reads as "no key near", so callers that only want a key gone
// need not tell a failure from an absence.
int16_t fcurveKeyFindNear(SceneHandle* scene, const ElementHandle* curve, float time, float tolerance, int16_t destroy)
{
    int16_t valid = 0;
    if (askValid(scene, curve, &valid) != 0 || !valid) return 0;
    int32_t n = 0;
    if (SAA_fcurveGetNbKeys(scene, curve, &n) != 0 || n < 1) return 0;
    KeyHandle* keys = NULL;
    float* times = NULL;
    if (!fetchKeyTimes(scene, curve, n, &keys, &times)) return 0;

    // Last first: among several keys in reach, the latest in the host's order is taken.
    int16_t result = 0;
    for (int32_t i = n - 1; i >= 0; --i) {
        if (!keyTimeIsNear(times[i], time, tolerance)) continue;
        result = 1;
        if (destroy) {
            HostStatus st = SAA_fcurveKeyDestroy(scene, curve, 1, &keys[i]);
            if (st != 0) result = (int16_t)st;
        }
        break;
    }
    free(keys);
    free(times);
    return result;
}
