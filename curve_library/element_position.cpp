// Where a light, a spot light's interest or a model lies.
#include "curve_library/element_info.h"

#include <stdlib.h>
#include <string.h>

#include "curve_library/curve_common.h"

using namespace curve_common;

// The light type code of a spot light.
constexpr int32_t kSpotLightType = 2;

// Interest markers are spot lights named "<base>_int", possibly numbered ("Spot_int12") when the
// host made the name unique. Digits go only while more than four characters remain, so "_int"
// itself survives the stripping.
static bool isInterestMarker(const char* name)
{
    size_t length = strlen(name);
    while (length > 4 && name[length - 1] >= '0' && name[length - 1] <= '9') --length;
    return length >= 4 && memcmp(name + length - 4, "_int", 4) == 0;
}

static HostStatus spotLightPosition(SceneHandle* scene, const ElementHandle* light, float out[3])
{
    int32_t length = 0;
    HostStatus st = SAA_elementGetNameLength(scene, light, &length);
    if (st != 0) return st;
    if (length < 0) length = 0;
    char* name = (char*)malloc((size_t)length + 1);
    if (!name) return kLibraryFailure;
    st = SAA_elementGetName(scene, light, length + 1, name);
    if (st != 0) {
        free(name);
        return st;
    }
    // Getter statuses are ignored: a failed getter leaves the zeros.
    if (isInterestMarker(name)) (void)SAA_spotLightGetInterest(scene, light, &out[0], &out[1], &out[2]);
    else (void)SAA_lightGetPosition(scene, light, &out[0], &out[1], &out[2]);
    free(name);
    return 0;
}

HostStatus elementGetPosition(SceneHandle* scene, const ElementHandle* element, float out[3])
{
    int32_t chapter = 0;
    HostStatus st = SAA_elementGetChapter(scene, element, &chapter);
    if (st != 0) return st;
    out[0] = out[1] = out[2] = 0.0f;
    if (chapter == kChapterModel) return SAA_modelGetTranslation(scene, element, kSpaceGlobal, &out[0], &out[1], &out[2]);
    if (chapter != kChapterLight) return 0;

    int32_t type = 0;
    st = SAA_lightGetType(scene, element, &type);
    if (st != 0) return st;
    if (type == kSpotLightType) return spotLightPosition(scene, element, out);
    (void)SAA_lightGetPosition(scene, element, &out[0], &out[1], &out[2]);  // ignored, zeros stay
    return 0;
}
