// Emptying a curve on the host side before it is keyed again.
#include "curve_library/fcurve_snapshot.h"

#include "curve_library/curve_common.h"

using namespace curve_common;

HostStatus fcurveSnapshotClear(SceneHandle* scene, FcurveSnapshot* record)
{
    int16_t valid = 0;
    HostStatus st = askValid(scene, &record->curve, &valid);
    if (st != 0) return st;
    if (!valid) return 0;

    // The host's count, not the record's: the curve may have changed since the capture.
    int32_t n = 0;
    st = SAA_fcurveGetNbKeys(scene, &record->curve, &n);
    if (st != 0) return st;
    if (n < 1) return 0;
    KeyHandle* keys = (KeyHandle*)allocArray(n, sizeof(KeyHandle));
    if (!keys) return kLibraryFailure;
    st = SAA_fcurveGetKeys(scene, &record->curve, n, keys);
    if (st == 0) st = SAA_fcurveKeyDestroy(scene, &record->curve, n, keys);
    free(keys);
    if (st != 0) return st;

    if (!record->activation) return 0;
    return SAA_fcurveDestroy(scene, &record->activation->curve);
}
