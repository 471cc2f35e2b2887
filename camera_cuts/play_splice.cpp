#include "camera_cuts/shot_splice.h"

#include <stddef.h>

HostStatus buildPlayAnimation(ShotSpliceInstance* instance)
{
    (void)instance;
    return 0;
}

HostStatus getPlayRange(SceneHandle* scene, PlayRange* range, float* time)
{
    (void)scene; (void)range; (void)time;
    return 0;
}

CutEntry** sortActiveCuts(ShotSpliceInstance* instance)
{
    (void)instance;
    return NULL;
}

int compareCutStart(const void* a, const void* b)
{
    (void)a; (void)b;
    return 0;
}

CutEntry* activeCutAt(CutEntry* const* sorted, int32_t frame)
{
    (void)sorted; (void)frame;
    return NULL;
}

int32_t channelVaries(CutEntry* const* sorted, int32_t channel)
{
    (void)sorted; (void)channel;
    return 0;
}

int32_t activationVaries(CutEntry* const* sorted, int32_t channel)
{
    (void)sorted; (void)channel;
    return 0;
}

HostStatus spliceChannel(ShotSpliceInstance* instance, int32_t rowIndex, CutEntry* const* sorted, const CameraChannel* row, const int32_t* varies, const int32_t* activationVaries, const PlayRange* range)
{
    (void)instance; (void)rowIndex; (void)sorted; (void)row; (void)varies; (void)activationVaries; (void)range;
    return 0;
}

HostStatus createChannelCurves(ShotSpliceInstance* instance, const CameraChannel* row, const int32_t* varies, const int32_t* activationVaries, ElementHandle valueCurves[3], ElementHandle activationCurves[3], const KeyCurve* startActivations)
{
    (void)instance; (void)row; (void)varies; (void)activationVaries; (void)valueCurves; (void)activationCurves; (void)startActivations;
    return 0;
}

HostStatus spliceSegment(ShotSpliceInstance* instance, int32_t rowIndex, const CameraChannel* row, const int32_t* flags, const CutEntry* cut, const CutEntry* next, const ElementHandle curves[3], int32_t activationPass, int32_t firstSegment, const PlayRange* range)
{
    (void)instance; (void)rowIndex; (void)row; (void)flags; (void)cut; (void)next; (void)curves; (void)activationPass; (void)firstSegment; (void)range;
    return 0;
}

const KeyCurve* unrollCycles(const KeyCurve* record, float segmentStart, float segmentEnd, float frameDuration)
{
    (void)record; (void)segmentStart; (void)segmentEnd; (void)frameDuration;
    return NULL;
}

HostStatus spliceRelations(ShotSpliceInstance* instance, CutEntry* const* sorted, const PlayRange* range)
{
    (void)instance; (void)sorted; (void)range;
    return 0;
}

int32_t relationCountFrom(CutEntry* const* from, int32_t category)
{
    (void)from; (void)category;
    return 0;
}

ElementHandle* distinctRelationElements(SceneHandle* scene, CutEntry* const* from, int32_t* total, int32_t category)
{
    (void)scene; (void)from; (void)total; (void)category;
    return NULL;
}

HostStatus createSplicedRelations(SceneHandle* scene, const ElementHandle* elements, int32_t n, const ElementHandle* camera, ElementHandle* curves, int32_t relationType)
{
    (void)scene; (void)elements; (void)n; (void)camera; (void)curves; (void)relationType;
    return 0;
}

HostStatus spliceRelationElement(SceneHandle* scene, const ElementHandle* camData, int32_t category, CutEntry* const* from, const PlayRange* range, const ElementHandle* element, const ElementHandle* curve)
{
    (void)scene; (void)camData; (void)category; (void)from; (void)range; (void)element; (void)curve;
    return 0;
}

HostStatus spliceRelationSegment(SceneHandle* scene, const ElementHandle* camData, int32_t category, const CutEntry* cut, const CutEntry* next, const ElementHandle* element, const ElementHandle* curve)
{
    (void)scene; (void)camData; (void)category; (void)cut; (void)next; (void)element; (void)curve;
    return 0;
}

HostStatus addActivationKey(SceneHandle* scene, const ElementHandle* element, const KeyCurve* record, const ElementHandle* curve, float time)
{
    (void)scene; (void)element; (void)record; (void)curve; (void)time;
    return 0;
}

int32_t activationAt(SceneHandle* scene, const ElementHandle* element, const KeyCurve* record, float time)
{
    (void)scene; (void)element; (void)record; (void)time;
    return 0;
}

HostStatus evalKeyCurve(SceneHandle* scene, const ElementHandle* element, const KeyCurve* record, const float* times, float* values, int32_t n)
{
    (void)scene; (void)element; (void)record; (void)times; (void)values; (void)n;
    return 0;
}

HostStatus settleCameraValues(ShotSpliceInstance* instance, const CutEntry* cut)
{
    (void)instance; (void)cut;
    return 0;
}

HostStatus settleChannelValue(ShotSpliceInstance* instance, const CutEntry* cut, int32_t rowIndex, const CameraChannel* row)
{
    (void)instance; (void)cut; (void)rowIndex; (void)row;
    return 0;
}
