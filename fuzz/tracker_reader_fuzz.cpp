// Feeds arbitrary bytes to the tracker reader as a tracker file, read in both text forms. Beyond
// the sanitizers' findings, a track whose sample count its arrays do not hold is a crash: every
// sample counted is read back.
#include "keyframe_effects/tracker_import.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#if defined(_WIN32)
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

namespace {

const std::string& inputPath()
{
    static const std::string path = "tracker_fuzz_" + std::to_string(static_cast<long>(getpid())) + ".txt";
    return path;
}

void checkTracks(const TrackerInstance* record)
{
    if (record->trackerCount < 0 || (record->trackerCount > 0 && !record->trackers)) std::abort();
    volatile float sum = 0.0f;
    for (int32_t i = 0; i < record->trackerCount; ++i) {
        const TrackerTrack& t = record->trackers[i];
        if (t.sampleCount < 0) std::abort();
        if (t.sampleCount > 0 && (!t.frames || !t.xSamples || !t.ySamples)) std::abort();
        for (int32_t k = 0; k < t.sampleCount; ++k) sum = sum + static_cast<float>(t.frames[k]) + t.xSamples[k] + t.ySamples[k];
    }
    (void)sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::FILE* f = std::fopen(inputPath().c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    for (int form = 0; form < 2; ++form) {
        TrackerInstance* record = newTrackerInstance();
        if (!record) return 0;
        if (form == 0)
            readTrackerChannels(record, inputPath().c_str());
        else
            readTrackerColonFile(record, inputPath().c_str());
        checkTracks(record);
        freeTrackerInstance(record);
    }
    return 0;
}
