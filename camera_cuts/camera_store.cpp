#include "camera_cuts/shot_splice.h"

#include <stddef.h>

HostStatus storeCameraInCut(ShotSpliceInstance* instance, CutEntry* cut)
{
    (void)instance; (void)cut;
    return 0;
}

HostStatus storeRelations(ShotSpliceInstance* instance, RelationList* list, int32_t relationType)
{
    (void)instance; (void)list; (void)relationType;
    return 0;
}

HostStatus storeChannel(ShotSpliceInstance* instance, KeyCurve* values, KeyCurve* activations, const CameraChannel* row)
{
    (void)instance; (void)values; (void)activations; (void)row;
    return 0;
}

HostStatus storeCurveWithActivation(SceneHandle* scene, const ElementHandle* curve, KeyCurve* value, KeyCurve* activation)
{
    (void)scene; (void)curve; (void)value; (void)activation;
    return 0;
}

HostStatus copyFcurveKeys(SceneHandle* scene, const ElementHandle* curve, KeyCurve* record, int16_t* valid)
{
    (void)scene; (void)curve; (void)record; (void)valid;
    return 0;
}

HostStatus loadCutIntoCamera(ShotSpliceInstance* instance, CutEntry* cut)
{
    (void)instance; (void)cut;
    return 0;
}

HostStatus loadRelations(ShotSpliceInstance* instance, const ElementHandle* target, RelationList* list, int32_t relationType)
{
    (void)instance; (void)target; (void)list; (void)relationType;
    return 0;
}

HostStatus loadChannel(ShotSpliceInstance* instance, KeyCurve* values, KeyCurve* activations, const CameraChannel* row)
{
    (void)instance; (void)values; (void)activations; (void)row;
    return 0;
}

HostStatus applyKeyCurveWithActivation(SceneHandle* scene, const ElementHandle* curve, const KeyCurve* record, const KeyCurve* activation, int32_t dropDuplicate)
{
    (void)scene; (void)curve; (void)record; (void)activation; (void)dropDuplicate;
    return 0;
}

HostStatus applyKeyCurve(SceneHandle* scene, const ElementHandle* curve, const KeyCurve* record, int32_t dropDuplicate)
{
    (void)scene; (void)curve; (void)record; (void)dropDuplicate;
    return 0;
}

void dropDuplicateFirstKey(SceneHandle* scene, const ElementHandle* curve, KeyCurve* workingCopy)
{
    (void)scene; (void)curve; (void)workingCopy;
    
}

HostStatus clearCameraAnimation(ShotSpliceInstance* instance)
{
    (void)instance;
    return 0;
}

HostStatus destroyChannelCurves(ShotSpliceInstance* instance, const CameraChannel* row)
{
    (void)instance; (void)row;
    return 0;
}

HostStatus destroyRelations(ShotSpliceInstance* instance, const ElementHandle* element, int32_t relationType)
{
    (void)instance; (void)element; (void)relationType;
    return 0;
}

HostStatus destroyFcurveIfValid(SceneHandle* scene, const ElementHandle* curve)
{
    (void)scene; (void)curve;
    return 0;
}

HostStatus mirrorCutOnProxy(ShotSpliceInstance* instance, CutEntry* cut, int32_t relationType)
{
    (void)instance; (void)cut; (void)relationType;
    return 0;
}

HostStatus mirrorChannelOnModel(ShotSpliceInstance* instance, const ElementHandle* model, int32_t relationType, const KeyCurve values[3], const KeyCurve activations[3], RelationList* relations)
{
    (void)instance; (void)model; (void)relationType; (void)values; (void)activations; (void)relations;
    return 0;
}

HostStatus clearProxyAnimation(ShotSpliceInstance* instance, const ElementHandle proxy[kProxyParts], int32_t relationType)
{
    (void)instance; (void)proxy; (void)relationType;
    return 0;
}

HostStatus clearModelAnimation(ShotSpliceInstance* instance, const ElementHandle* model, int32_t relationType)
{
    (void)instance; (void)model; (void)relationType;
    return 0;
}
