// The tracker-import effect's records and its reader of tracker files (the channel-block form and
// the colon form). The reader makes no host call, so it can be driven on its own.
#ifndef ZR_KEYFRAME_EFFECTS_TRACKER_IMPORT_H
#define ZR_KEYFRAME_EFFECTS_TRACKER_IMPORT_H

#include <stdint.h>
#include <stdio.h>

#include "saa.h"

// A line holds at most 255 characters and a word at most 51; the buffers add the terminator.
constexpr int32_t kTrackerLineSize = 256;
constexpr int32_t kTrackerWordSize = 52;

// Counts come from the file. One beyond these is more memory than any tracking export needs and
// is treated as an allocation that cannot be had.
constexpr int32_t kTrackerCountLimit = 65536;
constexpr int32_t kTrackerSampleLimit = 1 << 20;

// Colon-form arrays start with this many entries and grow by as many at a time.
constexpr int32_t kTrackerColonBlock = 100;

struct TrackerTrack {
    float referenceX;
    float referenceY;
    int32_t sampleCount;     // entries of each array below; 0 while they are absent
    int32_t* frames;
    float* xSamples;
    float* ySamples;
};

struct TrackerInstance {
    SceneHandle scene;
    int32_t trackerCount;
    TrackerTrack* trackers;  // trackerCount tracks, or null
};

// Zero-filled: no trackers, every track empty.
TrackerInstance* newTrackerInstance(void);
void freeTrackerInstance(TrackerInstance* record);

// 0, or 95 when the file cannot be opened or memory cannot be had.
HostStatus readTrackerChannels(TrackerInstance* record, const char* path);
HostStatus readTrackerColonFile(TrackerInstance* record, const char* path);
HostStatus createTrackerNulls(TrackerInstance* record);

// The next line without its line end, cut to 255 characters; its length, or -1 at end of file.
int32_t readTrackerLine(FILE* file, char* buffer);
int isBlankTrackerLine(const char* line);
int32_t scanTrackerCount(FILE* file);
int scanTrackerChannel(FILE* file, char* name);
int scanTrackerFloat(FILE* file, const char* keyword, float* value);
int scanTrackerInt(FILE* file, const char* keyword, int32_t* value);

#endif  // ZR_KEYFRAME_EFFECTS_TRACKER_IMPORT_H
