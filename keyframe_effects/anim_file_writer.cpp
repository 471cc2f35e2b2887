// Writes the animation file: a header, the element table, then one block per element holding
// every channel of the element's kind, as a curve or as the channel's current value.
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>

#include "anim_channels.h"
#include "anim_file.h"
#include "curve_library/fcurve_snapshot.h"
#include "curve_library/text_number.h"
#include "curve_library/status_bar.h"

namespace {

// The count field after an element's name line: its width is fixed in advance because the count
// is only known after the channel blocks are written. Readers pass the NUL padding over as a line
// that begins with NUL.
constexpr long kCountFieldBytes = 80;

HostStatus writeElementBlocks(AnimInstance* record, FILE* file)
{
    fputs("ZR_SaveLoadAnimation Version ", file);
    textWriteFixed(file, 1.0, 2);
    fputs("\n\n\n", file);
    fprintf(file, "\tNB_OF_ELEM \t%" PRId32 "\n", record->elementCount);

    for (int32_t i = 0; i < record->elementCount; ++i) {
        AnimElement* element = &record->elements[i];
        HostStatus st = fetchAnimElementName(&record->scene, element);
        if (st != 0) return st;
        fprintf(file, "\t%s \t%" PRId32 "\n", element->name, element->chapter);
    }
    fputs("\n\n", file);

    for (int32_t i = 0; i < record->elementCount; ++i) {
        AnimElement* element = &record->elements[i];
        fprintf(file, "%s\n", element->name);
        // In text mode on Windows the positions are opaque but valid for fseek, and a seek past
        // the end leaves a gap the system fills with NUL bytes, as it does here.
        long countAt = ftell(file);
        if (countAt < 0 || fseek(file, countAt + kCountFieldBytes, SEEK_SET) != 0) return kAnimFailed;
        fputs("\n", file);

        int32_t blockCount = 0;
        HostStatus st = writeElementChannels(record, element, file, &blockCount);
        if (st != 0) return st;
        fputs("\n", file);

        long endAt = ftell(file);
        if (endAt < 0 || fseek(file, countAt, SEEK_SET) != 0) return kAnimFailed;
        fprintf(file, "NB_OF_FCURVE \t%" PRId32 "\n", blockCount);
        if (fseek(file, endAt, SEEK_SET) != 0) return kAnimFailed;
    }
    return 0;
}

}  // namespace

HostStatus writeAnimFile(AnimInstance* record, const char* path)
{
    FILE* file = fopen(path, "w");
    if (!file) {
        (void)showStatusFormat(kStatusError, "Can not open file %s", path);
        return kAnimFailed;
    }
    HostStatus st = writeElementBlocks(record, file);
    // A file the system could not write completely must not be reported as saved.
    bool incomplete = ferror(file) != 0;
    if (fclose(file) != 0) incomplete = true;
    if (st == 0 && incomplete) return kAnimFailed;
    return st;
}

HostStatus writeElementChannels(AnimInstance* record, AnimElement* element, FILE* file, int32_t* blockCount)
{
    AnimChannelList first = kNoChannels;
    AnimChannelList second = kNoChannels;
    if (element->chapter == kChapterCamera) {
        first = kCameraChannels;
    } else if (element->chapter == kChapterModel) {
        first = kModelChannels;
    } else if (element->chapter == kChapterLight) {
        first = kLightPositionChannels;
        int32_t lightType = 0;
        HostStatus st = SAA_lightGetType(&record->scene, &element->element, &lightType);
        if (st != 0) return st;
        if (lightType == kSpotLightType) second = kSpotInterestChannels;
    } else {
        return kAnimFailed;
    }

    const AnimChannelList lists[] = {first, second};
    for (const AnimChannelList& list : lists) {
        for (int32_t i = 0; i < list.count; ++i) {
            HostStatus st = writeChannel(record, element, list.types[i], list.names[i], file, blockCount);
            if (st != 0) return st;
        }
    }
    return 0;
}

HostStatus writeChannel(AnimInstance* record, AnimElement* element, int32_t type, const char* name, FILE* file,
                        int32_t* blockCount)
{
    FcurveSnapshot snapshot;
    fcurveSnapshotInit(&snapshot);
    snapshot.channel = type;
    HostStatus st = SAA_fcurveGet(&record->scene, &element->element, type, &snapshot.curve);
    if (st != 0) return st;
    int16_t valid = 0;
    (void)SAA_elementIsValid(&record->scene, &snapshot.curve, &valid);
    ++*blockCount;

    if (!valid) {
        st = writeStaticChannel(record, element, type, name, file);
        if (st == 0) fputs("\n", file);
        return st;
    }

    st = fcurveSnapshotCapture(&record->scene, &snapshot);
    if (st != 0) {
        fcurveSnapshotFree(&snapshot);
        return st;
    }
    int32_t activationCount = snapshot.activation ? snapshot.activation->count : 0;
    fprintf(file, "%s\nNB_OF_KEY \t%" PRId32 "   %" PRId32 "\n", name, snapshot.count, activationCount);
    // A curve without keys has no block: its count line is all the reader needs.
    if (snapshot.count != 0) {
        fcurveSnapshotWrite(file, &snapshot);
        fputs("\n", file);
    }
    fcurveSnapshotFree(&snapshot);
    return 0;
}

HostStatus writeStaticChannel(AnimInstance* record, AnimElement* element, int32_t type, const char* name, FILE* file)
{
    float value = 0.0f;
    HostStatus st = accessChannelValue(&record->scene, &element->element, type, 0, &value);
    if (st != 0) return st;
    // Both lines in one call; the value is formatted first so that it keeps '.' in every locale.
    char number[64];
    int length = textFormatFixed(number, sizeof number, value, 6);
    if (length >= 0 && (size_t)length < sizeof number) {
        fprintf(file, "%s\nNB_OF_KEY \t0\t0\t%s\n", name, number);
        return 0;
    }
    // A number the buffer could not hold is written the long way.
    fprintf(file, "%s\nNB_OF_KEY \t0\t0\t", name);
    textWriteFixed(file, value, 6);
    fputs("\n", file);
    return 0;
}

namespace {

enum ChannelGroup {
    kGroupNone,
    kGroupScaling,
    kGroupRotation,
    kGroupTranslation,
    kGroupCameraPosition,
    kGroupCameraInterest,
    kGroupLightPosition,
    kGroupSpotInterest
};

// Each group holds three consecutive identifiers, x first.
struct ChannelGroupRange {
    int32_t first;
    ChannelGroup group;
};

constexpr ChannelGroupRange kChannelGroups[] = {
    {kFcurveScalingX, kGroupScaling},
    {kFcurveRotationX, kGroupRotation},
    {kFcurveTranslationX, kGroupTranslation},
    {kFcurveCameraPositionX, kGroupCameraPosition},
    {kFcurveCameraInterestX, kGroupCameraInterest},
    {kFcurveLightPositionX, kGroupLightPosition},
    {kFcurveSpotInterestX, kGroupSpotInterest},
};

// The chain call's answer for an element whose translation belongs to its chain.
constexpr HostStatus kChainMember = 89;
// The model kind whose translation the host keeps to itself.
constexpr int32_t kModelTypeKeepsTranslation = 5;

}  // namespace

HostStatus accessChannelValue(SceneHandle* scene, const ElementHandle* element, int32_t type, int16_t set, float* value)
{
    ElementHandle root = {{0, 0, -1, 0, 0}};
    HostStatus st = SAA_modelGetRoot(scene, element, &root);
    if (st != 0) return st;
    int32_t space = elementIsSame(scene, element, &root) ? kSpaceGlobal : kSpaceLocal;

    ChannelGroup group = kGroupNone;
    int32_t component = 0;
    for (const ChannelGroupRange& range : kChannelGroups) {
        if (type >= range.first && type < range.first + 3) {
            group = range.group;
            component = type - range.first;
        }
    }
    if (group == kGroupNone) return 0;

    // The getters' statuses are not the caller's concern, but a triple they did not fill is
    // neither written to the file as it was nor set back onto the element.
    float triple[3] = {0.0f, 0.0f, 0.0f};
    HostStatus got = 0;
    switch (group) {
    case kGroupScaling: got = SAA_modelGetScaling(scene, element, space, &triple[0], &triple[1], &triple[2]); break;
    case kGroupRotation: got = SAA_modelGetRotation(scene, element, space, &triple[0], &triple[1], &triple[2]); break;
    case kGroupTranslation:
        got = SAA_modelGetTranslation(scene, element, space, &triple[0], &triple[1], &triple[2]);
        break;
    case kGroupCameraPosition: got = SAA_cameraGetPosition(scene, element, &triple[0], &triple[1], &triple[2]); break;
    case kGroupCameraInterest: got = SAA_cameraGetInterest(scene, element, &triple[0], &triple[1], &triple[2]); break;
    case kGroupLightPosition: got = SAA_lightGetPosition(scene, element, &triple[0], &triple[1], &triple[2]); break;
    case kGroupSpotInterest: got = SAA_spotLightGetInterest(scene, element, &triple[0], &triple[1], &triple[2]); break;
    case kGroupNone: break;
    }
    if (got != 0) {
        triple[0] = triple[1] = triple[2] = 0.0f;
    }

    if (!set) {
        *value = triple[component];
        return 0;
    }
    if (got != 0) return 0;

    triple[component] = *value;
    switch (group) {
    case kGroupScaling: (void)SAA_modelSetScaling(scene, element, 1, 1, space, triple[0], triple[1], triple[2]); break;
    case kGroupRotation: (void)SAA_modelSetRotation(scene, element, 1, 1, space, triple[0], triple[1], triple[2]); break;
    case kGroupTranslation: {
        ElementHandle effector = {{0, 0, -1, 0, 0}};
        int32_t scratch = 0;
        if (SAA_chainGetNextPseudoEffector(scene, element, &effector, &scratch) == kChainMember) return 0;
        int32_t modelType = 0;
        st = SAA_modelGetType(scene, element, &modelType);
        if (st != 0) return st;
        if (modelType == kModelTypeKeepsTranslation) return 0;
        (void)SAA_modelSetTranslation(scene, element, 1, 1, space, triple[0], triple[1], triple[2]);
        break;
    }
    case kGroupCameraPosition: (void)SAA_cameraSetPosition(scene, element, triple[0], triple[1], triple[2]); break;
    case kGroupCameraInterest: (void)SAA_cameraSetInterest(scene, element, triple[0], triple[1], triple[2]); break;
    case kGroupLightPosition: (void)SAA_lightSetPosition(scene, element, triple[0], triple[1], triple[2]); break;
    case kGroupSpotInterest: (void)SAA_spotLightSetInterest(scene, element, triple[0], triple[1], triple[2]); break;
    case kGroupNone: break;
    }
    return 0;
}
