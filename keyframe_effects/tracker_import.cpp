// The tracker-import effect: 2D tracking data from a compositing system's text export becomes one
// animated null per tracker, keyed at the sampled frames.
#include "keyframe_effects/tracker_import.h"

#include <stdlib.h>
#include <string.h>

#include "curve_library/text_number.h"
#include "curve_library/array_alloc.h"
#include "curve_library/status_bar.h"

#ifndef ZR_EXPORT
#define ZR_EXPORT
#endif

namespace {

// --- Words and numbers of one line --------------------------------------------------------------

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

const char* skipSpace(const char* text)
{
    while (isSpace(*text)) ++text;
    return text;
}

// The first whitespace-delimited word, cut to 51 characters (the rest of a longer word is passed
// over). Returns what follows the word, or null when the line holds none.
const char* readWord(const char* line, char* word)
{
    const char* p = skipSpace(line);
    if (*p == '\0') {
        word[0] = '\0';
        return NULL;
    }
    int32_t length = 0;
    while (*p != '\0' && !isSpace(*p)) {
        if (length < kTrackerWordSize - 1) word[length++] = *p;
        ++p;
    }
    word[length] = '\0';
    return p;
}

// A line shaped "%s %d": the integer after the first word.
bool lineInt(const char* line, char* word, int32_t* value)
{
    const char* rest = readWord(line, word);
    if (!rest) return false;
    return textParseInt(skipSpace(rest), value, NULL) == 1;
}

// A line shaped "%s %f": the number after the first word.
bool lineFloat(const char* line, char* word, float* value)
{
    const char* rest = readWord(line, word);
    if (!rest) return false;
    return textParseFloat(skipSpace(rest), value, NULL) == 1;
}

// --- Tracks -------------------------------------------------------------------------------------

void freeTrackArrays(TrackerTrack* track)
{
    free(track->frames);
    free(track->xSamples);
    free(track->ySamples);
    track->frames = NULL;
    track->xSamples = NULL;
    track->ySamples = NULL;
    track->sampleCount = 0;
}

// Gives the track n zero-filled samples. On failure the track keeps what it had.
bool allocateTrackArrays(TrackerTrack* track, int32_t n)
{
    if (n > kTrackerSampleLimit) return false;
    if (n <= 0) {
        freeTrackArrays(track);
        return true;
    }
    int32_t* frames = (int32_t*)calloc((size_t)n, sizeof(int32_t));
    float* xs = (float*)calloc((size_t)n, sizeof(float));
    float* ys = (float*)calloc((size_t)n, sizeof(float));
    if (!frames || !xs || !ys) {
        free(frames);
        free(xs);
        free(ys);
        return false;
    }
    freeTrackArrays(track);
    track->frames = frames;
    track->xSamples = xs;
    track->ySamples = ys;
    track->sampleCount = n;
    return true;
}

// Grows one array to `capacity` entries, the new ones zero; on failure the old block stays.
template <typename T>
bool growArray(T** array, int32_t used, int32_t capacity)
{
    T* grown = (T*)realloc(*array, (size_t)capacity * sizeof(T));
    if (!grown) return false;
    memset(grown + used, 0, (size_t)(capacity - used) * sizeof(T));
    *array = grown;
    return true;
}

TrackerTrack* trackAt(TrackerInstance* record, int32_t index)
{
    if (!record->trackers || index < 0 || index >= record->trackerCount) return NULL;
    return &record->trackers[index];
}

// --- Channel-block form -------------------------------------------------------------------------

// "Value", "Size" and, unless Size is 0, "Value" again: the second Value is the reference.
bool scanReference(FILE* file, float* reference)
{
    float first = 0.0f;
    int32_t size = 0;
    float second = 0.0f;
    if (!scanTrackerFloat(file, "Value", &first)) return false;
    if (!scanTrackerInt(file, "Size", &size)) return false;
    if (size == 0) return false;
    if (!scanTrackerFloat(file, "Value", &second)) return false;
    *reference = second;
    return true;
}

// n groups of four lines; line 2 carries the frame, line 3 the sample; then one line more.
// Returns false only when memory cannot be had.
bool readShiftX(FILE* file, TrackerTrack* track, int32_t n)
{
    if (track && !allocateTrackArrays(track, n)) return false;
    char line[kTrackerLineSize];
    char word[kTrackerWordSize];
    int32_t read = 0;
    for (int32_t k = 0; k < n; ++k) {
        if (readTrackerLine(file, line) < 0) break;
        if (readTrackerLine(file, line) < 0) break;
        int32_t frame = 0;
        if (track && lineInt(line, word, &frame)) track->frames[k] = frame;
        if (readTrackerLine(file, line) < 0) break;
        float x = 0.0f;
        if (track && lineFloat(line, word, &x)) track->xSamples[k] = x;
        read = k + 1;
        if (readTrackerLine(file, line) < 0) break;
    }
    readTrackerLine(file, line);
    // Groups the file cut short were never sampled: they make no keys.
    if (track && read < track->sampleCount) track->sampleCount = read;
    return true;
}

void readShiftY(FILE* file, TrackerTrack* track, int32_t m)
{
    char line[kTrackerLineSize];
    char word[kTrackerWordSize];
    for (int32_t k = 0; k < m; ++k) {
        if (readTrackerLine(file, line) < 0) break;
        if (readTrackerLine(file, line) < 0) break;
        if (readTrackerLine(file, line) < 0) break;
        float y = 0.0f;
        if (track && k < track->sampleCount && track->ySamples && lineFloat(line, word, &y)) track->ySamples[k] = y;
        if (readTrackerLine(file, line) < 0) break;
    }
    readTrackerLine(file, line);
}

// --- Colon form ---------------------------------------------------------------------------------

// A line "frame: x <separator> y". False for a line that holds no such sample (a blank line, a
// line without a colon or without its numbers, a frame outside the integers).
bool parseColonLine(const char* line, int32_t* frame, float* x, float* y)
{
    float frameNumber = 0.0f;
    if (!textParseFloat(skipSpace(line), &frameNumber, NULL)) return false;
    if (!(frameNumber > -2147483648.0f && frameNumber < 2147483648.0f)) return false;
    const char* colon = strchr(line, ':');
    if (!colon) return false;
    const char* rest = NULL;
    if (!textParseFloat(skipSpace(colon + 1), x, &rest)) return false;
    // The separator is the first non-blank character after x, whatever it is.
    rest = skipSpace(rest);
    if (*rest == '\0') return false;
    ++rest;
    if (!textParseFloat(skipSpace(rest), y, NULL)) return false;
    *frame = (int32_t)frameNumber;
    return true;
}

FILE* openTrackerFile(const char* path)
{
    FILE* file = fopen(path, "r");
    if (!file) fprintf(stderr, "Cannot open %s file\n", path);
    return file;
}

// --- Nulls --------------------------------------------------------------------------------------

void createTrackerNull(TrackerInstance* record, int32_t index, const TrackerTrack* track, KeyHandle* keysX,
                       KeyHandle* keysY, float* times, float* valuesX, float* valuesY)
{
    SceneHandle* scene = &record->scene;
    int32_t n = track->sampleCount;
    ElementHandle null;
    memset(&null, 0, sizeof null);
    null.words[2] = -1;
    SAA_nullCreate(scene, &null);
    char name[32];
    snprintf(name, sizeof name, "ZR_Null%d", (int)index);
    SAA_elementSetName(scene, &null, name);

    ElementHandle curveX, curveY, curveZ;
    memset(&curveX, 0, sizeof curveX);
    memset(&curveY, 0, sizeof curveY);
    memset(&curveZ, 0, sizeof curveZ);
    SAA_modelFcurveCreateTranslation(scene, &null, &curveX, &curveY, &curveZ);
    SAA_fcurveDestroy(scene, &curveZ);

    for (int32_t k = 0; k < n; ++k) {
        times[k] = 0.0f;
        SAA_frame2Seconds(scene, track->frames[k], &times[k]);
        valuesX[k] = track->referenceX - track->xSamples[k];
        valuesY[k] = track->referenceY - track->ySamples[k];
    }
    // Each curve is keyed through the handles filled for it.
    memset(keysX, 0, (size_t)n * sizeof(KeyHandle));
    memset(keysY, 0, (size_t)n * sizeof(KeyHandle));
    SAA_fcurveKeyCreate(scene, &curveX, n, keysX);
    SAA_fcurveKeyCreate(scene, &curveY, n, keysY);
    SAA_fcurveSetInterpolation(scene, &curveX, 1);
    SAA_fcurveSetInterpolation(scene, &curveY, 1);
    SAA_fcurveKeySetTime(scene, &curveX, n, keysX, times);
    SAA_fcurveKeySetTime(scene, &curveY, n, keysY, times);
    SAA_fcurveKeySetValue(scene, &curveX, n, keysX, valuesX);
    SAA_fcurveKeySetValue(scene, &curveY, n, keysY, valuesY);
}

}  // namespace

TrackerInstance* newTrackerInstance(void)
{
    return (TrackerInstance*)calloc(1, sizeof(TrackerInstance));
}

void freeTrackerInstance(TrackerInstance* record)
{
    if (!record) return;
    if (record->trackers) {
        for (int32_t i = 0; i < record->trackerCount; ++i) freeTrackArrays(&record->trackers[i]);
        free(record->trackers);
    }
    free(record);
}

int32_t readTrackerLine(FILE* file, char* buffer)
{
    int32_t length = 0;
    int c = getc(file);
    if (c == EOF) {
        buffer[0] = '\0';
        return -1;
    }
    // A last line without its line feed is a line like any other.
    while (c != EOF && c != '\n') {
        if (length < kTrackerLineSize - 1) buffer[length++] = (char)c;
        c = getc(file);
    }
    // Text-mode reading drops the carriage return of a CR LF end on Windows; do it everywhere.
    if (length > 0 && buffer[length - 1] == '\r') --length;
    buffer[length] = '\0';
    return length;
}

int isBlankTrackerLine(const char* line)
{
    for (const char* p = line; *p != '\0'; ++p)
        if (*p != ' ') return 0;
    return 1;
}

int32_t scanTrackerCount(FILE* file)
{
    char line[kTrackerLineSize];
    char word[kTrackerWordSize];
    while (readTrackerLine(file, line) >= 0) {
        if (isBlankTrackerLine(line)) continue;
        const char* rest = readWord(line, word);
        if (!rest || strcmp(word, "NbTrackers") != 0) continue;
        int32_t count = 0;
        if (!textParseInt(skipSpace(rest), &count, NULL)) return 0;
        return count;
    }
    return 0;
}

int scanTrackerChannel(FILE* file, char* name)
{
    char line[kTrackerLineSize];
    char word[kTrackerWordSize];
    char second[kTrackerWordSize];
    name[0] = '\0';
    while (readTrackerLine(file, line) >= 0) {
        if (isBlankTrackerLine(line)) continue;
        const char* rest = readWord(line, word);
        if (!rest || strcmp(word, "Channel") != 0) continue;
        // A channel word without a slash names no channel that is read.
        if (readWord(rest, second)) {
            const char* slash = strchr(second, '/');
            if (slash) {
                strncpy(name, slash + 1, kTrackerWordSize - 1);
                name[kTrackerWordSize - 1] = '\0';
            }
        }
        return 1;
    }
    return 0;
}

// Reads on, up to an "End" line, to the next line whose first word is the keyword.
static int findTrackerKeyword(FILE* file, const char* keyword, char* line, char* word)
{
    while (readTrackerLine(file, line) >= 0) {
        if (isBlankTrackerLine(line)) continue;
        if (!readWord(line, word)) continue;
        if (strcmp(word, "End") == 0) return 0;
        if (strcmp(word, keyword) == 0) return 1;
    }
    return 0;
}

int scanTrackerFloat(FILE* file, const char* keyword, float* value)
{
    char line[kTrackerLineSize];
    char word[kTrackerWordSize];
    while (findTrackerKeyword(file, keyword, line, word)) {
        float v = 0.0f;
        if (!lineFloat(line, word, &v)) continue;
        *value = v;
        return 1;
    }
    return 0;
}

int scanTrackerInt(FILE* file, const char* keyword, int32_t* value)
{
    char line[kTrackerLineSize];
    char word[kTrackerWordSize];
    while (findTrackerKeyword(file, keyword, line, word)) {
        int32_t v = 0;
        if (!lineInt(line, word, &v)) continue;
        *value = v;
        return 1;
    }
    return 0;
}

HostStatus readTrackerChannels(TrackerInstance* record, const char* path)
{
    FILE* file = openTrackerFile(path);
    if (!file) return 95;

    int32_t count = scanTrackerCount(file);
    if (count < 0) count = 0;
    if (count > kTrackerCountLimit) {
        fclose(file);
        return 95;
    }
    if (count > 0) {
        record->trackers = (TrackerTrack*)calloc((size_t)count, sizeof(TrackerTrack));
        if (!record->trackers) {
            fclose(file);
            return 95;
        }
    }
    record->trackerCount = count;

    // Blocks before the first "ref/x" or past the count are read and dropped.
    int32_t index = -1;
    char name[kTrackerWordSize];
    while (scanTrackerChannel(file, name)) {
        if (strcmp(name, "ref/x") == 0) {
            if (index < INT32_MAX) ++index;
            float reference = 0.0f;
            TrackerTrack* track = trackAt(record, index);
            if (scanReference(file, &reference) && track) track->referenceX = reference;
        } else if (strcmp(name, "ref/y") == 0) {
            float reference = 0.0f;
            TrackerTrack* track = trackAt(record, index);
            if (scanReference(file, &reference) && track) track->referenceY = reference;
        } else if (strcmp(name, "shift/x") == 0) {
            int32_t n = 0;
            if (!scanTrackerInt(file, "Size", &n)) continue;
            if (!readShiftX(file, trackAt(record, index), n)) {
                fclose(file);
                return 95;
            }
        } else if (strcmp(name, "shift/y") == 0) {
            int32_t m = 0;
            if (!scanTrackerInt(file, "Size", &m)) continue;
            readShiftY(file, trackAt(record, index), m);
        }
    }
    fclose(file);
    return 0;
}

HostStatus readTrackerColonFile(TrackerInstance* record, const char* path)
{
    FILE* file = openTrackerFile(path);
    if (!file) return 95;

    record->trackers = (TrackerTrack*)calloc(1, sizeof(TrackerTrack));
    if (!record->trackers) {
        fclose(file);
        return 95;
    }
    record->trackerCount = 1;
    TrackerTrack* track = &record->trackers[0];
    if (!allocateTrackArrays(track, kTrackerColonBlock)) {
        fclose(file);
        return 95;
    }
    int32_t capacity = kTrackerColonBlock;
    int32_t count = 0;
    track->sampleCount = 0;

    char line[kTrackerLineSize];
    while (readTrackerLine(file, line) >= 0) {
        int32_t frame = 0;
        float x = 0.0f, y = 0.0f;
        if (!parseColonLine(line, &frame, &x, &y)) continue;
        track->frames[count] = frame;
        track->xSamples[count] = x;
        track->ySamples[count] = y;
        ++count;
        // Every array always holds at least `count` entries, so the count stays true on failure.
        track->sampleCount = count;
        if (count % kTrackerColonBlock != 0) continue;
        if (count >= kTrackerSampleLimit) {
            fclose(file);
            return 95;
        }
        int32_t grown = count + kTrackerColonBlock;
        if (!growArray(&track->frames, capacity, grown) || !growArray(&track->xSamples, capacity, grown) ||
            !growArray(&track->ySamples, capacity, grown)) {
            fclose(file);
            return 95;
        }
        capacity = grown;
    }
    fclose(file);
    return 0;
}

HostStatus createTrackerNulls(TrackerInstance* record)
{
    if (!record->trackers || record->trackerCount == 0) return 0;
    int32_t most = 0;
    for (int32_t i = 0; i < record->trackerCount; ++i)
        if (record->trackers[i].sampleCount > most) most = record->trackers[i].sampleCount;
    if (most == 0) return 0;

    ScratchArray<KeyHandle> keysX(most);
    ScratchArray<KeyHandle> keysY(most);
    ScratchArray<float> times(most);
    ScratchArray<float> valuesX(most);
    ScratchArray<float> valuesY(most);
    if (!keysX || !keysY || !times || !valuesX || !valuesY) return 95;

    for (int32_t i = 0; i < record->trackerCount; ++i) {
        const TrackerTrack* track = &record->trackers[i];
        if (track->sampleCount <= 0 || !track->frames || !track->xSamples || !track->ySamples) continue;
        createTrackerNull(record, i, track, keysX.data, keysY.data, times.data, valuesX.data, valuesY.data);
    }
    return 0;
}

extern "C" ZR_EXPORT HostStatus setupZR_FlameTrackerImport(CustomContext context)
{
    (void)context;
    return 0;
}

extern "C" ZR_EXPORT HostStatus initZR_FlameTrackerImport(CustomContext context)
{
    showBanner("ZR_FlameTrackerImport", "Motion", "1.00");
    SAA_sceneInitInternal("SDKv1.82.1");

    TrackerInstance* record = newTrackerInstance();
    if (!record) return 95;
    // A record the context does not hold could never be released.
    HostStatus st = SAA_customContextSetInstanceData(context, record);
    if (st != 0) {
        freeTrackerInstance(record);
        return st;
    }
    SAA_sceneGetCurrent(&record->scene);
    CustomValueList list = NULL;
    SAA_customContextGetCustomValueList(context, &list);
    int16_t action = 0;
    SAA_cusvalGetStateValue(list, "ACTION", &action);
    int32_t length = 0;
    if (SAA_cusvalGetStringLength(list, "FILENAME", &length) != 0) length = 0;
    if (length <= 0 || length == INT32_MAX) return 95;

    ScratchArray<char> path(length + 1);
    if (!path) return 95;
    path[0] = '\0';
    SAA_cusvalGetStringValue(list, "FILENAME", length + 1, path.data);
    path[length] = '\0';

    st = action != 0 ? readTrackerChannels(record, path.data) : readTrackerColonFile(record, path.data);
    if (st != 0) return st;
    return createTrackerNulls(record);
}

extern "C" ZR_EXPORT HostStatus cleanupZR_FlameTrackerImport(CustomContext context)
{
    void* attached = NULL;
    HostStatus st = SAA_customContextGetInstanceData(context, &attached);
    if (!attached) return 0;
    freeTrackerInstance((TrackerInstance*)attached);
    return st;
}
