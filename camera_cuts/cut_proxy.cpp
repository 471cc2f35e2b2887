#include "camera_cuts/shot_splice.h"

#include <stddef.h>

void buildCutIconPoints(VertexRecord points[kIconPointCount])
{
    (void)points;
    
}

HostStatus createCutProxy(SceneHandle* scene, ElementHandle proxy[kProxyParts], const ElementHandle* camData, int32_t number)
{
    (void)scene; (void)proxy; (void)camData; (void)number;
    return 0;
}

HostStatus nameCutProxy(SceneHandle* scene, CutEntry* cut)
{
    (void)scene; (void)cut;
    return 0;
}

void setNameWithRetry(SceneHandle* scene, const ElementHandle* element, char* text, int32_t retryPosition)
{
    (void)scene; (void)element; (void)text; (void)retryPosition;
    
}

HostStatus setCutProxyWireType(SceneHandle* scene, const ElementHandle proxy[kProxyParts], int32_t wireType)
{
    (void)scene; (void)proxy; (void)wireType;
    return 0;
}

HostStatus showCutSelection(ShotSpliceInstance* instance, int32_t effectIcon, CutEntry* unmark, CutEntry* show)
{
    (void)instance; (void)effectIcon; (void)unmark; (void)show;
    return 0;
}

HostStatus followCameraIcon(ShotSpliceInstance* instance, const ElementHandle* icon)
{
    (void)instance; (void)icon;
    return 0;
}

HostStatus followCameraInterest(ShotSpliceInstance* instance, const ElementHandle* interest, const CameraChannel* interestRow)
{
    (void)instance; (void)interest; (void)interestRow;
    return 0;
}
