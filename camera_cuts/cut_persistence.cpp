#include "camera_cuts/shot_splice.h"

#include <stddef.h>

HostStatus saveCutList(ShotSpliceInstance* instance)
{
    (void)instance;
    return 0;
}

int64_t cutBlobSize(ShotSpliceInstance* instance, CutEntry* cut)
{
    (void)instance; (void)cut;
    return 0;
}

int64_t keyCurveBlobSize(const KeyCurve* curve)
{
    (void)curve;
    return 0;
}

unsigned char* writeCutEntry(unsigned char* cursor, ShotSpliceInstance* instance, CutEntry* cut)
{
    (void)cursor; (void)instance; (void)cut;
    return NULL;
}

unsigned char* writeKeyCurve(unsigned char* cursor, const KeyCurve* curve)
{
    (void)cursor; (void)curve;
    return NULL;
}

HostStatus loadCutList(ShotSpliceInstance* instance)
{
    (void)instance;
    return 0;
}

HostStatus readCutEntry(BlobCursor* cursor, ShotSpliceInstance* instance, CutEntry* cut, SceneLists* lists)
{
    (void)cursor; (void)instance; (void)cut; (void)lists;
    return 0;
}

HostStatus readKeyCurve(BlobCursor* cursor, KeyCurve* curve, int32_t activation)
{
    (void)cursor; (void)curve; (void)activation;
    return 0;
}

HostStatus findSceneElement(SceneHandle* scene, ElementHandle* found, int32_t chapter, int32_t prefixSize, const char* prefix, int32_t nameSize, const char* name, int32_t revision, SceneLists* lists, int32_t flags)
{
    (void)scene; (void)found; (void)chapter; (void)prefixSize; (void)prefix; (void)nameSize; (void)name; (void)revision; (void)lists; (void)flags;
    return 0;
}

HostStatus findSceneElementByScan(SceneHandle* scene, ElementHandle* found, int32_t chapter, int32_t prefixSize, const char* prefix, int32_t nameSize, const char* name, int32_t revision, const SceneLists* lists, int32_t flags)
{
    (void)scene; (void)found; (void)chapter; (void)prefixSize; (void)prefix; (void)nameSize; (void)name; (void)revision; (void)lists; (void)flags;
    return 0;
}

HostStatus fetchSceneLists(SceneHandle* scene, SceneLists* lists)
{
    (void)scene; (void)lists;
    return 0;
}

void releaseSceneLists(SceneLists* lists)
{
    (void)lists;
    
}

HostStatus resolveCutProxies(ShotSpliceInstance* instance)
{
    (void)instance;
    return 0;
}

HostStatus resolveProxyParts(SceneHandle* scene, ElementHandle proxy[kProxyParts])
{
    (void)scene; (void)proxy;
    return 0;
}
