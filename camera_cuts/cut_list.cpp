#include "camera_cuts/shot_splice.h"

#include <stddef.h>

CutEntry* newCutEntry(ShotSpliceInstance* instance, int32_t named)
{
    (void)instance; (void)named;
    return NULL;
}

void wrapCutNumber(ShotSpliceInstance* instance)
{
    (void)instance;
    
}

HostStatus removeCutEntry(ShotSpliceInstance* instance, CutEntry* cut, int32_t destroyProxy)
{
    (void)instance; (void)cut; (void)destroyProxy;
    return 0;
}

void formatCutLine(ShotSpliceInstance* instance, CutEntry* cut)
{
    (void)instance; (void)cut;
    
}

CutEntry* findCutAtPosition(ShotSpliceInstance* instance, int32_t position)
{
    (void)instance; (void)position;
    return NULL;
}

int16_t cutNameIsUnique(ShotSpliceInstance* instance, const char* name)
{
    (void)instance; (void)name;
    return 0;
}

void renumberCutLines(CutEntry* first)
{
    (void)first;
    
}

extern "C" ZR_EXPORT HostStatus cleanupShotSplice(CustomContext context)
{
    (void)context;
    return 0;
}
