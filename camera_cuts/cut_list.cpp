// The cut list: adding a cut with its number, name, line and proxy, removing one, the lines the
// dialog shows, and releasing the whole instance.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "saa.h"
#include "camera_cuts/shot_splice.h"

namespace {

bool numberInUse(const ShotSpliceInstance* instance, int32_t number)
{
    for (const CutEntry* cut = instance->head; cut; cut = cut->next)
        if (cut->number == number) return true;
    return false;
}

void freeCutEntry(ShotSpliceInstance* instance, CutEntry* cut)
{
    freeCutAnimation(instance, cut);
    free(cut->values);
    free(cut->activations);
    free(cut->relations);
    free(cut);
}

void unlinkCut(ShotSpliceInstance* instance, CutEntry* cut)
{
    if (cut->next) cut->next->previous = cut->previous;
    if (cut->previous) cut->previous->next = cut->next;
    if (instance->head == cut) instance->head = cut->next;
    if (instance->tail == cut) instance->tail = cut->previous;
    cut->previous = NULL;
    cut->next = NULL;
}

void linkCut(ShotSpliceInstance* instance, CutEntry* cut)
{
    cut->previous = instance->tail;
    cut->next = NULL;
    if (instance->tail)
        instance->tail->next = cut;
    else
        instance->head = cut;
    instance->tail = cut;
}

// Gives the cut its number and the first default name that no cut bears; false when every
// number was tried.
bool nameNewCut(ShotSpliceInstance* instance, CutEntry* cut)
{
    char candidate[kCutNameSize];
    for (int32_t attempt = 0; attempt <= kMaxCutNumber; ++attempt) {
        wrapCutNumber(instance);
        cut->number = instance->nextNumber;
        instance->nextNumber += 1;
        wrapCutNumber(instance);
        // wrapCutNumber keeps numbers within 1 to 999, so the name has at most 10 characters;
        // the unsigned remainder lets the compiler see that too.
        snprintf(candidate, sizeof candidate, "%s%3u", "Camera ", (unsigned)cut->number % 1000u);
        if (cutNameIsUnique(instance, candidate)) {
            memcpy(cut->name, candidate, sizeof candidate);
            return true;
        }
    }
    return false;
}

}  // namespace

void renumberCutLines(CutEntry* first)
{
    int32_t position = 0;
    for (CutEntry* cut = first; cut; cut = cut->next) cut->listPosition = position++;
}

void formatCutLine(ShotSpliceInstance* instance, CutEntry* cut)
{
    snprintf(cut->line, sizeof cut->line, "%c %4i %-*s %s", cut == instance->currentCut ? 'X' : ' ',
             (int)cut->startFrame, kCutNameSize - 1, cut->name, cut->on ? "     " : "(off)");
}

CutEntry* findCutAtPosition(ShotSpliceInstance* instance, int32_t position)
{
    for (CutEntry* cut = instance->head; cut; cut = cut->next)
        if (cut->listPosition == position) return cut;
    return NULL;
}

int16_t cutNameIsUnique(ShotSpliceInstance* instance, const char* name)
{
    for (const CutEntry* cut = instance->head; cut; cut = cut->next)
        if (strcmp(cut->name, name) == 0) return 0;
    return 1;
}

// Numbers tie each cut to its group null and order cuts that start together, so no two cuts may
// share one: numbers in use are skipped, and an out-of-range number (from a stored list) starts
// again from the lowest free one.
void wrapCutNumber(ShotSpliceInstance* instance)
{
    if (instance->nextNumber < 1 || instance->nextNumber > kMaxCutNumber) instance->nextNumber = 1;
    for (int32_t tried = 0; tried < kMaxCutNumber; ++tried) {
        if (!numberInUse(instance, instance->nextNumber)) return;
        instance->nextNumber = instance->nextNumber >= kMaxCutNumber ? 1 : instance->nextNumber + 1;
    }
}

CutEntry* newCutEntry(ShotSpliceInstance* instance, int32_t named)
{
    CutEntry* cut = (CutEntry*)calloc(1, sizeof(CutEntry));
    if (!cut) return NULL;
    for (int32_t part = 0; part < kProxyParts; ++part) cut->proxy[part].words[2] = -1;
    cut->values = newKeyCurves(instance->channelCount, 0);
    cut->activations = newKeyCurves(instance->channelCount, 1);
    cut->relations = newRelationLists(instance->categoryCount);
    if (!cut->values || !cut->activations || !cut->relations) {
        freeCutEntry(instance, cut);
        return NULL;
    }
    if (SAA_sceneGetPlayCtrlCurrentFrame(&instance->scene, &cut->startFrame) != 0) cut->startFrame = 1;
    cut->on = 1;
    cut->selected = 0;
    if (named) {
        if (!nameNewCut(instance, cut)) {
            freeCutEntry(instance, cut);
            return NULL;
        }
        formatCutLine(instance, cut);
    }
    linkCut(instance, cut);
    if (named) {
        SceneHandle* scene = &instance->scene;
        HostStatus st = createCutProxy(scene, cut->proxy, &instance->camData, cut->number);
        if (st == 0) st = nameCutProxy(scene, cut);
        if (st == 0) st = followCameraIcon(instance, &cut->proxy[kProxyIcon]);
        if (st == 0)
            st = followCameraInterest(instance, &cut->proxy[kProxyInterest], &cameraChannels[instance->interestRow]);
        if (st != 0) {
            // The count and the list must agree, since the saved list is the count and then
            // every cut: a cut that never got its proxy leaves the list again.
            unlinkCut(instance, cut);
            freeCutEntry(instance, cut);
            return NULL;
        }
    }
    instance->cutCount += 1;
    // Appended last: the cuts before it keep their positions.
    cut->listPosition = cut->previous ? cut->previous->listPosition + 1 : 0;
    return cut;
}

HostStatus removeCutEntry(ShotSpliceInstance* instance, CutEntry* cut, int32_t destroyProxy)
{
    if (!instance || !cut) return 0;
    unlinkCut(instance, cut);
    freeCutAnimation(instance, cut);
    HostStatus st = 0;
    // A failed destroy still takes the cut out: it has left the list, and the count must follow.
    if (destroyProxy && cut->proxy[kProxyGroup].words[2] != -1)
        st = SAA_modelDestroyBranch(&instance->scene, &cut->proxy[kProxyGroup]);
    freeCutEntry(instance, cut);
    instance->cutCount -= 1;
    renumberCutLines(instance->head);
    return st;
}

void freeInstance(ShotSpliceInstance* instance)
{
    if (!instance) return;
    // As removing each cut without its proxy, without renumbering a list that goes as a whole.
    for (CutEntry* cut = instance->head; cut;) {
        CutEntry* next = cut->next;
        freeCutEntry(instance, cut);
        cut = next;
    }
    instance->head = NULL;
    instance->tail = NULL;
    instance->cutCount = 0;
    free(instance->sortedCuts);
    free(instance);
}

extern "C" ZR_EXPORT HostStatus cleanupShotSplice(CustomContext context)
{
    void* data = NULL;
    HostStatus st = SAA_customContextGetInstanceData(context, &data);
    if (st != 0) return st;
    ShotSpliceInstance* instance = static_cast<ShotSpliceInstance*>(data);
    if (!instance) return kShotSpliceFailure;
    // The dialog's cancel runs this while the context is still up: detached first, the record
    // cannot be reached once freed, and the host's own cleanup after it finds none.
    st = SAA_customContextSetInstanceData(context, NULL);
    if (st != 0) return st;
    freeInstance(instance);
    return 0;
}
