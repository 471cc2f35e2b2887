// Whether two element handles name one element.
#include "curve_library/fcurve_snapshot.h"

#include "saa.h"

// Identities are unique only within a chapter, so equal identities still need equal chapters.
int16_t elementIsSame(SceneHandle* scene, const ElementHandle* a, const ElementHandle* b)
{
    if (a->words[2] != b->words[2]) return 0;
    int32_t chapterA = 0;
    int32_t chapterB = 0;
    if (SAA_elementGetChapter(scene, a, &chapterA) != 0) return 0;
    if (SAA_elementGetChapter(scene, b, &chapterB) != 0) return 0;
    return chapterA == chapterB ? 1 : 0;
}
