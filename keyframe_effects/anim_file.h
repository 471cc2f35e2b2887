// The animation file: its writer, its reader, and the channel value access both of them use.
#ifndef ZR_KEYFRAME_EFFECTS_ANIM_FILE_H
#define ZR_KEYFRAME_EFFECTS_ANIM_FILE_H

#include <stdint.h>
#include <stdio.h>

#include "anim_channels.h"
#include "anim_instance.h"

// The reader's longest line is 2047 characters; the rest of a longer line is the next line.
constexpr int32_t kAnimLineSize = 2048;

// The open file of one load, its size (an upper bound on every count the file can justify) and
// the line last read.
struct AnimReader {
    FILE* file;
    long size;
    char line[kAnimLineSize];
};

HostStatus writeAnimFile(AnimInstance* record, const char* path);
HostStatus writeElementChannels(AnimInstance* record, AnimElement* element, FILE* file, int32_t* blockCount);
HostStatus writeChannel(AnimInstance* record, AnimElement* element, int32_t type, const char* name, FILE* file,
                        int32_t* blockCount);
HostStatus writeStaticChannel(AnimInstance* record, AnimElement* element, int32_t type, const char* name, FILE* file);
HostStatus accessChannelValue(SceneHandle* scene, const ElementHandle* element, int32_t type, int16_t set, float* value);
// The channel tables of an element's block in file order, the spot interest only for a spot light.
// *known is false for a chapter that has no channels in the file; what that means is the caller's.
HostStatus elementChannelLists(SceneHandle* scene, const AnimElement* element, AnimChannelList* first,
                               AnimChannelList* second, bool* known);

HostStatus readAnimFile(AnimInstance* record, const char* path);
HostStatus readDataLine(AnimReader* reader);
HostStatus matchAnimElements(AnimInstance* record, int32_t count, char (*names)[kAnimNameSize], int32_t* match);
HostStatus readElementBlock(AnimInstance* record, AnimElement* element, AnimReader* reader);
HostStatus skipElementBlock(const char* name, AnimReader* reader);
HostStatus readCurveBlock(AnimInstance* record, AnimElement* element, AnimReader* reader, int32_t keyCount,
                          int32_t activationKeyCount, int16_t reset, float start, float end);
HostStatus readStaticChannel(AnimInstance* record, AnimElement* element, const char* name, const char* countsLine,
                             int16_t reset);
HostStatus skipCurveBlock(int32_t keyCount, int32_t activationKeyCount, AnimReader* reader);

// The load dialog's channel list (item 15) and its callback.
HostStatus fillChannelList(CustomContext context, int32_t count, const AnimElement* elements);
HostStatus readChosenChannels(CustomContext context, int32_t item, void* record);

#endif  // ZR_KEYFRAME_EFFECTS_ANIM_FILE_H
