#include "camera_cuts/shot_splice.h"

#include <stddef.h>

CameraChannel cameraChannels[kCameraChannelRows];

HostStatus channelGetCurves(const CameraChannel* row, SceneHandle* scene, const ElementHandle* camera, ElementHandle curves[3])
{
    (void)row; (void)scene; (void)camera; (void)curves;
    return 0;
}

HostStatus channelCreateCurves(const CameraChannel* row, SceneHandle* scene, const ElementHandle* camera, ElementHandle curves[3])
{
    (void)row; (void)scene; (void)camera; (void)curves;
    return 0;
}

HostStatus channelGetValues(const CameraChannel* row, SceneHandle* scene, const ElementHandle* camera, float values[3])
{
    (void)row; (void)scene; (void)camera; (void)values;
    return 0;
}

HostStatus channelSetValues(const CameraChannel* row, SceneHandle* scene, const ElementHandle* camera, const float values[3])
{
    (void)row; (void)scene; (void)camera; (void)values;
    return 0;
}

ShotSpliceInstance* allocInstance(CustomContext context, int32_t dialogMode, int32_t userDataPresent)
{
    (void)context; (void)dialogMode; (void)userDataPresent;
    return NULL;
}

void fillCameraChannels()
{
    
    
}

void initCameraChannels(ShotSpliceInstance* instance)
{
    (void)instance;
    
}

KeyCurve* newKeyCurves(int32_t n, int32_t activation)
{
    (void)n; (void)activation;
    return NULL;
}

void freeKeyCurves(KeyCurve* curves, int32_t n, int32_t activation)
{
    (void)curves; (void)n; (void)activation;
    
}

RelationList* newRelationLists(int32_t n)
{
    (void)n;
    return NULL;
}

void freeRelationLists(RelationList* lists, int32_t n)
{
    (void)lists; (void)n;
    
}

void freeCutAnimation(ShotSpliceInstance* instance, CutEntry* cut)
{
    (void)instance; (void)cut;
    
}
