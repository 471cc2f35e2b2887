// Reads an animation file back onto the selected elements: header, element table, name matching,
// then each element's channel blocks, installing the chosen channels and reading past the rest.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "anim_channels.h"
#include "anim_file.h"
#include "curve_library/fcurve_snapshot.h"
#include "curve_library/text_number.h"
#include "curve_library/array_alloc.h"
#include "curve_library/status_bar.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Line scanning. Fields are separated by blanks (space, tab, and the line-end characters, so a
// file with CR LF line ends reads the same on every system). A word is a run of non-blank
// characters. A word that is kept (a name) has at most kAnimNameSize - 1 characters: a longer one
// is refused, not cut, because a cut name could agree with another element's name. Words that
// are only passed over have no limit. Numbers are read without regard to the process locale.

struct LineScanner {
    const char* at;
};

bool isFieldBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

void skipFieldBlanks(LineScanner* scan)
{
    while (isFieldBlank(*scan->at)) ++scan->at;
}

bool skipWord(LineScanner* scan)
{
    skipFieldBlanks(scan);
    if (*scan->at == '\0') return false;
    while (*scan->at != '\0' && !isFieldBlank(*scan->at)) ++scan->at;
    return true;
}

bool scanWord(LineScanner* scan, char* word)
{
    skipFieldBlanks(scan);
    const char* start = scan->at;
    if (!skipWord(scan)) return false;
    size_t length = (size_t)(scan->at - start);
    if (length >= (size_t)kAnimNameSize) return false;
    memcpy(word, start, length);
    word[length] = '\0';
    return true;
}

bool scanInt(LineScanner* scan, int32_t* value)
{
    skipFieldBlanks(scan);
    const char* end = scan->at;
    if (textParseInt(scan->at, value, &end) != 1) return false;
    scan->at = end;
    return true;
}

bool scanFloat(LineScanner* scan, float* value)
{
    skipFieldBlanks(scan);
    const char* end = scan->at;
    if (textParseFloat(scan->at, value, &end) != 1) return false;
    scan->at = end;
    return true;
}

// Reads up to n integers; the number read, as a scan of n "%d" reports it.
int32_t scanInts(LineScanner* scan, int32_t* values, int32_t n)
{
    int32_t read = 0;
    while (read < n && scanInt(scan, &values[read])) ++read;
    return read;
}

HostStatus lineFormatError()
{
    (void)showStatus(kStatusError, "Error in line format");
    return kAnimFailed;
}

HostStatus allocationError()
{
    (void)showStatus(kStatusInformation, "Cannot alloc memory");
    return kAnimFailed;
}

// A count from the file sizes allocations. Every counted item takes at least one line, so a count
// above the file's size in bytes cannot be genuine, and one whose byte size does not fit size_t
// (reachable on 32-bit builds) could never be allocated correctly.
bool countIsPlausible(const AnimReader* reader, int32_t count, size_t itemBytes)
{
    if (count < 0) return false;
    if ((long)count > reader->size) return false;
    return (size_t)count <= (size_t)-1 / itemBytes;
}

// The widest of the eight per-key arrays.
constexpr size_t kKeyBytes = sizeof(KeyHandle);

// Two names agree over n characters when they are equal, or both have at least n characters and
// the first n are the same; over 0 characters any two names agree.
bool namesAgree(const char* a, const char* b, int32_t n)
{
    if (n <= 0) return true;
    if (strcmp(a, b) == 0) return true;
    size_t need = (size_t)n;
    return strnlen(a, need) >= need && strnlen(b, need) >= need && strncmp(a, b, need) == 0;
}

// Comparing over more characters than any name read back holds compares whole names.
constexpr int32_t kWholeName = kAnimNameSize;

bool channelIsChosen(const AnimInstance* record, const char* name)
{
    for (int32_t i = 0; i < record->chosenCount; ++i)
        if (strcmp(record->chosenChannels[i], name) == 0) return true;
    return false;
}

// The two counts of a channel's "NB_OF_KEY" line, checked before they size anything.
HostStatus readChannelCounts(AnimReader* reader, int32_t* keyCount, int32_t* activationKeyCount)
{
    HostStatus st = readDataLine(reader);
    if (st != 0) return st;
    LineScanner scan = {reader->line};
    if (!skipWord(&scan) || !scanInt(&scan, keyCount) || !scanInt(&scan, activationKeyCount))
        return lineFormatError();
    if (!countIsPlausible(reader, *keyCount, kKeyBytes) || !countIsPlausible(reader, *activationKeyCount, kKeyBytes))
        return lineFormatError();
    return 0;
}

// The name line that opens an element block.
HostStatus readBlockName(AnimReader* reader, char* blockName)
{
    HostStatus st = readDataLine(reader);
    if (st != 0) return st;
    LineScanner scan = {reader->line};
    if (!scanWord(&scan, blockName)) return lineFormatError();
    return 0;
}

// A "NB_OF_FCURVE" or "NB_OF_ELEM" line: a word, then the count.
HostStatus readCountLine(AnimReader* reader, int32_t* channelCount)
{
    HostStatus st = readDataLine(reader);
    if (st != 0) return st;
    LineScanner scan = {reader->line};
    if (!skipWord(&scan) || !scanInt(&scan, channelCount)) return lineFormatError();
    return 0;
}

// An element block's opening: its name line, which must agree with the expected name over
// agreeOver characters, then its channel count. A block name read back is always shorter than
// kWholeName, so over kWholeName only the exact name agrees.
HostStatus readBlockStart(AnimReader* reader, const char* name, int32_t agreeOver, int32_t* channelCount)
{
    char blockName[kAnimNameSize];
    HostStatus st = readBlockName(reader, blockName);
    if (st != 0) return st;
    if (!namesAgree(blockName, name, agreeOver)) {
        (void)showStatusFormat(kStatusError, "Can not find description of element %s", name);
        return kAnimFailed;
    }
    return readCountLine(reader, channelCount);
}

// A channel's opening: its name line, then its counts line. Reading and skipping a block take
// the same lines, so both refuse the same malformed files.
HostStatus readChannelHeader(AnimReader* reader, char* channel, int32_t* keyCount, int32_t* activationKeyCount)
{
    HostStatus st = readDataLine(reader);
    if (st != 0) return st;
    LineScanner scan = {reader->line};
    if (!scanWord(&scan, channel)) return lineFormatError();
    return readChannelCounts(reader, keyCount, activationKeyCount);
}

// Arrays for count keys; none for 0 keys, which is an empty curve and not a failed allocation.
// Arrays allocated before a failure stay in the record for fcurveSnapshotFree.
bool allocateKeyArrays(FcurveSnapshot* snapshot, int32_t count)
{
    snapshot->count = 0;
    if (count == 0) return true;
    return fcurveSnapshotAllocateKeys(snapshot, count) == 0;
}

// Reads count key lines and keeps those inside the window; a key outside it is overwritten by
// the next line.
HostStatus readKeyLines(AnimReader* reader, FcurveSnapshot* snapshot, int32_t count, float start, float end)
{
    int32_t taken = 0;
    for (int32_t i = 0; i < count; ++i) {
        HostStatus st = readDataLine(reader);
        if (st != 0) return st;
        LineScanner scan = {reader->line};
        float time = 0.0f;
        if (!scanFloat(&scan, &time) || !scanFloat(&scan, &snapshot->values[taken]) ||
            !scanInt(&scan, &snapshot->interpolations[taken]) || !scanFloat(&scan, &snapshot->inSlopes[taken]) ||
            !scanFloat(&scan, &snapshot->outSlopes[taken]) || !scanInt(&scan, &snapshot->slopeTypes[taken]) ||
            !scanInt(&scan, &snapshot->keyTypes[taken]))
            return lineFormatError();
        snapshot->times[taken] = time;
        if (start <= time && time <= end) ++taken;
    }
    snapshot->count = taken;
    return 0;
}

// The header's fields in the order the snapshot block prints them.
enum CurveHeaderField {
    kHeaderChannel,
    kHeaderInterpolation,
    kHeaderPreExtrapolation,
    kHeaderPostExtrapolation,
    kHeaderKeyCount,
    kHeaderActive,
    kHeaderHasActivation,
    kHeaderFields
};

void applyCurveHeader(FcurveSnapshot* snapshot, const int32_t* header)
{
    snapshot->channel = header[kHeaderChannel];
    snapshot->interpolation = header[kHeaderInterpolation];
    snapshot->preExtrapolation = header[kHeaderPreExtrapolation];
    snapshot->postExtrapolation = header[kHeaderPostExtrapolation];
    snapshot->active = (int16_t)header[kHeaderActive];
}

// Reads the activation blocks that follow a curve's keys, as deep as each header says. The first
// level's key count is the one of the channel's counts line; deeper levels have only their own
// header's count.
HostStatus readActivationBlocks(AnimReader* reader, FcurveSnapshot* curve, int32_t activationKeyCount, float start,
                                float end)
{
    FcurveSnapshot* parent = curve;
    for (int32_t level = 1; ; ++level) {
        FcurveSnapshot* activation = (FcurveSnapshot*)malloc(sizeof(FcurveSnapshot));
        if (!activation) return allocationError();
        fcurveSnapshotInit(activation);
        parent->activation = activation;

        HostStatus st = readDataLine(reader);
        if (st != 0) return st;
        LineScanner scan = {reader->line};
        int32_t header[kHeaderFields] = {0, 0, 0, 0, 0, 0, 0};
        int32_t read = scanInts(&scan, header, kHeaderFields);
        if (read < kHeaderHasActivation) return lineFormatError();
        applyCurveHeader(activation, header);

        int32_t keyCount = activationKeyCount;
        if (level == 1) {
            if (header[kHeaderKeyCount] != activationKeyCount) {
                st = showStatus(kStatusWarning, "NB_OF_KEY of the activation curve does not match the number "
                                                "declared in the curve attributes");
                if (st != 0) return st;
            }
        } else {
            keyCount = header[kHeaderKeyCount];
            if (!countIsPlausible(reader, keyCount, kKeyBytes)) return lineFormatError();
        }
        if (!allocateKeyArrays(activation, keyCount)) return allocationError();
        st = readKeyLines(reader, activation, keyCount, start, end);
        if (st != 0) return st;

        if (read < kHeaderFields || header[kHeaderHasActivation] == 0) return 0;
        parent = activation;
    }
}

// Gives every activation record the host curve it is restored onto: the existing activation
// curve when merging into an existing curve, a new one otherwise.
HostStatus prepareActivationCurves(SceneHandle* scene, FcurveSnapshot* curve, bool curveIsNew)
{
    for (FcurveSnapshot* parent = curve; parent->activation; parent = parent->activation) {
        FcurveSnapshot* activation = parent->activation;
        int16_t valid = 0;
        if (!curveIsNew) {
            activation->curve.words[2] = -1;
            (void)SAA_fcurveGetActivation(scene, &parent->curve, &activation->curve);
            (void)SAA_elementIsValid(scene, &activation->curve, &valid);
        }
        if (!valid) {
            HostStatus st = SAA_fcurveCreateActivation(scene, &parent->curve, &activation->curve);
            if (st != 0) return st;
            curveIsNew = true;
        }
    }
    return 0;
}

HostStatus readCurveBlockInto(AnimInstance* record, AnimElement* element, AnimReader* reader,
                              FcurveSnapshot* snapshot, int32_t keyCount, int32_t activationKeyCount, int16_t reset,
                              float start, float end)
{
    HostStatus st = readDataLine(reader);
    if (st != 0) return st;
    LineScanner scan = {reader->line};
    int32_t header[kHeaderFields];
    if (scanInts(&scan, header, kHeaderFields) < kHeaderFields) return lineFormatError();
    applyCurveHeader(snapshot, header);
    if (header[kHeaderKeyCount] != keyCount) {
        st = showStatus(kStatusWarning, "NB_OF_KEY does not match the number declared in the curve attributes");
        if (st != 0) return st;
    }

    if (!allocateKeyArrays(snapshot, keyCount)) return allocationError();
    st = readKeyLines(reader, snapshot, keyCount, start, end);
    if (st != 0) return st;
    if (header[kHeaderHasActivation] != 0) {
        st = readActivationBlocks(reader, snapshot, activationKeyCount, start, end);
        if (st != 0) return st;
    }

    SceneHandle* scene = &record->scene;
    st = SAA_fcurveGet(scene, &element->element, snapshot->channel, &snapshot->curve);
    if (st != 0) return st;
    int16_t valid = 0;
    (void)SAA_elementIsValid(scene, &snapshot->curve, &valid);
    if (valid && reset) {
        st = SAA_fcurveDestroy(scene, &snapshot->curve);
        if (st != 0) return st;
        valid = 0;
    }
    if (!valid) {
        st = SAA_fcurveCreate(scene, &element->element, snapshot->channel, &snapshot->curve);
        if (st != 0) return st;
    }
    st = prepareActivationCurves(scene, snapshot, !valid);
    if (st != 0) return st;
    return fcurveSnapshotRestore(scene, snapshot);
}

HostStatus readAnimFileBody(AnimInstance* record, AnimReader* reader)
{
    HostStatus st = readDataLine(reader);
    if (st != 0) return st;
    LineScanner scan = {reader->line};
    char keyword[kAnimNameSize];
    if (!scanWord(&scan, keyword) || strcmp(keyword, "ZR_SaveLoadAnimation") != 0) {
        (void)showStatus(kStatusError, "Can not recognize animation file");
        return kAnimFailed;
    }
    float version = 0.0f;
    if (!skipWord(&scan) || !scanFloat(&scan, &version)) return lineFormatError();
    if (version > 1.0f) {
        (void)showStatus(kStatusError, "Custom effect and file version does not match");
        return kAnimFailed;
    }

    int32_t count = 0;
    st = readCountLine(reader, &count);
    if (st != 0) return st;
    if (!countIsPlausible(reader, count, (size_t)kAnimNameSize)) return lineFormatError();

    ScratchArray<char[kAnimNameSize]> names(count);
    ScratchArray<int32_t> match(count);
    if (!names || !match) return allocationError();
    for (int32_t i = 0; i < count; ++i) {
        st = readDataLine(reader);
        if (st != 0) return st;
        LineScanner entry = {reader->line};
        int32_t chapter = 0;
        if (!scanWord(&entry, names[i]) || !scanInt(&entry, &chapter)) return lineFormatError();
        match[i] = -1;
    }

    st = matchAnimElements(record, count, names.data, match.data);
    if (st != 0) return st;
    st = showStatus(kStatusInformation, "Loading...");
    if (st != 0) return st;
    for (int32_t i = 0; i < count; ++i) {
        if (match[i] < 0)
            st = skipElementBlock(names[i], reader);
        else
            st = readElementBlock(record, &record->elements[match[i]], reader);
        if (st != 0) return st;
    }
    return showStatus(kStatusInformation, "Loading completed");
}

}  // namespace

HostStatus readDataLine(AnimReader* reader)
{
    for (;;) {
        if (!fgets(reader->line, kAnimLineSize, reader->file)) {
            (void)showStatus(kStatusError, "Error reading file");
            return kAnimFailed;
        }
        const char* first = reader->line;
        while (*first == ' ' || *first == '\t') ++first;
        // Empty lines, comments and the NUL padding of the count fields carry no data.
        if (*first != '\0' && *first != '#' && *first != '\n' && *first != '\r') return 0;
    }
}

HostStatus readAnimFile(AnimInstance* record, const char* path)
{
    AnimReader reader;
    reader.file = fopen(path, "r");
    if (!reader.file) {
        (void)showStatusFormat(kStatusError, "Can not open file %s", path);
        return kAnimFailed;
    }
    reader.size = -1;
    if (fseek(reader.file, 0, SEEK_END) == 0) reader.size = ftell(reader.file);
    if (reader.size < 0) reader.size = 0x7fffffffL;
    rewind(reader.file);
    reader.line[0] = '\0';

    HostStatus st = readAnimFileBody(record, &reader);
    fclose(reader.file);
    return st;
}

HostStatus matchAnimElements(AnimInstance* record, int32_t count, char (*names)[kAnimNameSize], int32_t* match)
{
    // One clamp serves both the matching and the block-name check that follows it.
    if (!record->match || record->prefixMinimum < 0) record->prefixMinimum = 0;

    int32_t matches = 0;
    for (int32_t e = 0; e < record->elementCount; ++e) {
        AnimElement* element = &record->elements[e];
        HostStatus st = fetchAnimElementName(&record->scene, element);
        if (st != 0) return st;

        int32_t longest = record->match ? (int32_t)strlen(element->name) : kWholeName;
        int32_t shortest = record->match ? record->prefixMinimum : kWholeName;
        bool found = false;
        for (int32_t length = longest; length >= shortest && !found; --length) {
            for (int32_t f = 0; f < count && !found; ++f) {
                if (match[f] != -1 || !namesAgree(names[f], element->name, length)) continue;
                match[f] = e;
                found = true;
            }
        }
        if (found) ++matches;
    }
    return showStatusFormat(kStatusInformation, "%d match(es) out of %d elements selected", (int)matches,
                            (int)record->elementCount);
}

HostStatus readElementBlock(AnimInstance* record, AnimElement* element, AnimReader* reader)
{
    int32_t agreeOver = record->match ? record->prefixMinimum : kWholeName;
    int32_t channelCount = 0;
    HostStatus st = readBlockStart(reader, element->name, agreeOver, &channelCount);
    if (st != 0) return st;

    for (int32_t c = 0; c < channelCount; ++c) {
        char channel[kAnimNameSize];
        int32_t keyCount = 0;
        int32_t activationKeyCount = 0;
        st = readChannelHeader(reader, channel, &keyCount, &activationKeyCount);
        if (st != 0) return st;
        // Without static loading a channel saved as a value has nothing to read.
        if (keyCount == 0 && !record->loadStatic) continue;

        if (!channelIsChosen(record, channel))
            st = skipCurveBlock(keyCount, activationKeyCount, reader);
        else if (keyCount > 0)
            st = readCurveBlock(record, element, reader, keyCount, activationKeyCount, record->reset,
                                record->windowStart, record->windowEnd);
        else
            st = readStaticChannel(record, element, channel, reader->line, record->reset);
        if (st != 0) return st;
    }
    return 0;
}

HostStatus skipElementBlock(const char* name, AnimReader* reader)
{
    int32_t channelCount = 0;
    HostStatus st = readBlockStart(reader, name, kWholeName, &channelCount);
    if (st != 0) return st;

    for (int32_t c = 0; c < channelCount; ++c) {
        char channel[kAnimNameSize];
        int32_t keyCount = 0;
        int32_t activationKeyCount = 0;
        st = readChannelHeader(reader, channel, &keyCount, &activationKeyCount);
        if (st != 0) return st;
        if (keyCount == 0) continue;
        st = skipCurveBlock(keyCount, activationKeyCount, reader);
        if (st != 0) return st;
    }
    return 0;
}

HostStatus readCurveBlock(AnimInstance* record, AnimElement* element, AnimReader* reader, int32_t keyCount,
                          int32_t activationKeyCount, int16_t reset, float start, float end)
{
    FcurveSnapshot snapshot;
    fcurveSnapshotInit(&snapshot);
    HostStatus st =
        readCurveBlockInto(record, element, reader, &snapshot, keyCount, activationKeyCount, reset, start, end);
    fcurveSnapshotFree(&snapshot);
    return st;
}

HostStatus elementChannelLists(SceneHandle* scene, const AnimElement* element, AnimChannelList* first,
                               AnimChannelList* second, bool* known)
{
    *first = kNoChannels;
    *second = kNoChannels;
    *known = true;
    if (element->chapter == kChapterCamera) {
        *first = kCameraChannels;
    } else if (element->chapter == kChapterModel) {
        *first = kModelChannels;
    } else if (element->chapter == kChapterLight) {
        *first = kLightPositionChannels;
        int32_t lightType = 0;
        HostStatus st = SAA_lightGetType(scene, &element->element, &lightType);
        if (st != 0) return st;
        if (lightType == kSpotLightType) *second = kSpotInterestChannels;
    } else {
        *known = false;
    }
    return 0;
}

HostStatus readStaticChannel(AnimInstance* record, AnimElement* element, const char* name, const char* countsLine,
                             int16_t reset)
{
    // A curve saved without keys has a counts line without a value: there is nothing to set.
    LineScanner scan = {countsLine};
    int32_t ignored = 0;
    float value = 0.0f;
    if (!skipWord(&scan) || !scanInt(&scan, &ignored) || !scanInt(&scan, &ignored) || !scanFloat(&scan, &value))
        return 0;

    AnimChannelList first = kNoChannels;
    AnimChannelList second = kNoChannels;
    bool known = false;
    HostStatus st = elementChannelLists(&record->scene, element, &first, &second, &known);
    if (st != 0) return st;
    if (!known) return 0;

    int32_t type = -1;
    const AnimChannelList lists[] = {first, second};
    for (const AnimChannelList& list : lists) {
        for (int32_t i = 0; i < list.count && type < 0; ++i)
            if (strcmp(list.names[i], name) == 0) type = list.types[i];
    }
    if (type < 0) return showStatus(kStatusWarning, "Not valid function curve name");

    ElementHandle curve = {{0, 0, -1, 0, 0}};
    st = SAA_fcurveGet(&record->scene, &element->element, type, &curve);
    if (st != 0) return st;
    int16_t valid = 0;
    (void)SAA_elementIsValid(&record->scene, &curve, &valid);
    if (valid && reset) {
        st = SAA_fcurveDestroy(&record->scene, &curve);
        if (st != 0) return st;
    }
    return accessChannelValue(&record->scene, &element->element, type, 1, &value);
}

HostStatus skipCurveBlock(int32_t keyCount, int32_t activationKeyCount, AnimReader* reader)
{
    if (keyCount == 0) return 0;
    HostStatus st = readDataLine(reader);
    if (st != 0) return st;
    LineScanner scan = {reader->line};
    int32_t header[kHeaderFields];
    bool nested = scanInts(&scan, header, kHeaderFields) == kHeaderFields && header[kHeaderHasActivation] != 0;
    for (int32_t i = 0; i < keyCount; ++i) {
        st = readDataLine(reader);
        if (st != 0) return st;
    }

    // The same lines as the reader: the first activation level has the counts line's key count,
    // deeper levels their own header's.
    for (int32_t level = 1; nested; ++level) {
        st = readDataLine(reader);
        if (st != 0) return st;
        LineScanner levelScan = {reader->line};
        int32_t read = scanInts(&levelScan, header, kHeaderFields);
        int32_t lines = activationKeyCount;
        if (level > 1) {
            if (read <= kHeaderKeyCount) return lineFormatError();
            lines = header[kHeaderKeyCount];
            if (!countIsPlausible(reader, lines, kKeyBytes)) return lineFormatError();
        }
        for (int32_t i = 0; i < lines; ++i) {
            st = readDataLine(reader);
            if (st != 0) return st;
        }
        nested = read == kHeaderFields && header[kHeaderHasActivation] != 0;
    }
    return 0;
}
