// The load effect: reads an animation file back onto the selected elements, for the channels the
// user chose in the dialog's list and the keys inside a frame window.
#include <stdlib.h>
#include <string.h>

#include "anim_channels.h"
#include "anim_file.h"
#include "anim_instance.h"
#include "curve_library/array_alloc.h"
#include "curve_library/status_bar.h"

namespace {

// Items of the load dialog.
constexpr int32_t kChannelListItem = 15;
constexpr int32_t kStartFrameItem = 23;
constexpr int32_t kEndFrameItem = 25;

constexpr CallbackBinding kLoadAnimBindings[] = {
    {readChosenChannels, {kChannelListItem, 0}},
    {nullptr, {0}},
};

// The window is widened so that keys lying exactly on its end frames survive the conversion to
// seconds.
constexpr double kWindowMargin = 0.0001;

// At most two kinds offer channels; the list would otherwise be too long to choose from.
constexpr int32_t kOfferedKinds = 2;

}  // namespace

HostStatus fillChannelList(CustomContext context, int32_t count, const AnimElement* elements)
{
    int32_t kinds[kOfferedKinds];
    int32_t noted = 0;
    for (int32_t i = 0; i < count && noted < kOfferedKinds; ++i) {
        bool known = false;
        for (int32_t k = 0; k < noted; ++k) known = known || kinds[k] == elements[i].chapter;
        if (!known) kinds[noted++] = elements[i].chapter;
    }

    HostStatus st = SAA_textlistClear(context, kChannelListItem);
    if (st != 0) return st;
    st = SAA_textlistSetSelectionMode(context, kChannelListItem, kListSelectSeveral);
    if (st != 0) return st;

    int32_t id = 0;
    for (int32_t k = 0; k < noted; ++k) {
        // A light's list offers the spot interest too, whatever the light's type: the choice is
        // made before any light is looked at.
        AnimChannelList first = kNoChannels;
        AnimChannelList second = kNoChannels;
        if (kinds[k] == kChapterCamera) {
            first = kCameraChannels;
        } else if (kinds[k] == kChapterLight) {
            first = kLightPositionChannels;
            second = kSpotInterestChannels;
        } else if (kinds[k] == kChapterModel) {
            first = kModelChannels;
        } else {
            return kAnimFailed;
        }
        const AnimChannelList lists[] = {first, second};
        for (const AnimChannelList& list : lists) {
            for (int32_t i = 0; i < list.count; ++i, ++id) {
                st = SAA_textlistCreateItem(context, kChannelListItem, id, list.names[i]);
                if (st != 0) return st;
                st = SAA_textlistSetSelected(context, kChannelListItem, 1, 1, &id);
                if (st != 0) return st;
            }
        }
    }
    return 0;
}

HostStatus readChosenChannels(CustomContext context, int32_t item, void* instance)
{
    if (item != kChannelListItem) return 0;
    AnimInstance* record = (AnimInstance*)instance;
    free(record->chosenChannels);
    record->chosenChannels = NULL;
    record->chosenCount = 0;

    int32_t count = 0;
    HostStatus st = SAA_textlistGetNbSelected(context, kChannelListItem, &count);
    if (st != 0) return st;
    if (count <= 0) return 0;

    // The record takes the names only once all of them are in, so that a failure part-way never
    // leaves a count that promises names which are not there.
    ScratchArray<int32_t> ids(count);
    ScratchArray<char[kAnimNameSize]> names(count);
    if (!ids || !names) {
        (void)showStatus(kStatusInformation, "Cannot alloc memory");
        return kAnimFailed;
    }
    st = SAA_textlistGetSelected(context, kChannelListItem, count, ids.data);
    if (st != 0) return st;
    for (int32_t i = 0; i < count; ++i) {
        int32_t length = 0;
        st = SAA_dialogitemGetStringLength(context, kChannelListItem, ids[i], &length);
        if (st != 0) return st;
        // The list holds the channel table's short names; a slot never takes more than it holds.
        int32_t size = length < 0 ? 1 : length + 1;
        if (size > kAnimNameSize) size = kAnimNameSize;
        st = SAA_dialogitemGetStringValue(context, kChannelListItem, ids[i], size, names[i]);
        if (st != 0) return st;
        names[i][size - 1] = '\0';
    }
    record->chosenChannels = names.release();
    record->chosenCount = count;
    return 0;
}

extern "C" ZR_EXPORT HostStatus setupLoadAnim(CustomContext context)
{
    AnimInstance* record = NULL;
    HostStatus st = startAnimInstance(context, kAnimModeLoad, &record);
    if (st != 0) return st;

    int32_t frame = 0;
    st = SAA_sceneGetPlayCtrlStartFrame(&record->scene, &frame);
    if (st != 0) return st;
    st = SAA_dialogitemSetIntValue(context, kStartFrameItem, frame);
    if (st != 0) return st;
    st = SAA_sceneGetPlayCtrlEndFrame(&record->scene, &frame);
    if (st != 0) return st;
    st = SAA_dialogitemSetIntValue(context, kEndFrameItem, frame);
    if (st != 0) return st;

    st = collectAnimElements(record);
    if (st != 0) return st;
    st = fillChannelList(context, record->elementCount, record->elements);
    if (st != 0) return st;
    st = readChosenChannels(context, kChannelListItem, record);
    if (st != 0) return st;
    return registerAnimBindings(context, kLoadAnimBindings, record);
}

extern "C" ZR_EXPORT HostStatus initLoadAnim(CustomContext context)
{
    AnimInstance* record = NULL;
    CustomValueList list = NULL;
    char path[kAnimPathSize];
    HostStatus st = startAnimInit(context, "Reading Animation...", kAnimModeLoad, &record, &list, path);
    if (st != 0) return st;
    if ((st = SAA_cusvalGetStateValue(list, "RESET", &record->reset)) != 0) return st;
    if ((st = SAA_cusvalGetStateValue(list, "STATIC", &record->loadStatic)) != 0) return st;
    if ((st = SAA_cusvalGetStateValue(list, "MATCH", &record->match)) != 0) return st;
    if ((st = SAA_cusvalGetIntValue(list, "NB_CHAR", &record->prefixMinimum)) != 0) return st;
    int32_t startFrame = 0;
    int32_t endFrame = 0;
    if ((st = SAA_cusvalGetIntValue(list, "STARTF", &startFrame)) != 0) return st;
    if ((st = SAA_cusvalGetIntValue(list, "ENDF", &endFrame)) != 0) return st;

    float seconds = 0.0f;
    st = SAA_frame2Seconds(&record->scene, startFrame, &seconds);
    if (st != 0) return st;
    record->windowStart = (float)((double)seconds - kWindowMargin);
    st = SAA_frame2Seconds(&record->scene, endFrame, &seconds);
    if (st != 0) return st;
    record->windowEnd = (float)((double)seconds + kWindowMargin);

    if (record->chosenCount == 0) return showStatus(kStatusInformation, "No function curves selected");
    st = readAnimFile(record, path);
    if (st != 0) return st;
    return showStatus(kStatusInformation, "Animation imported");
}

extern "C" ZR_EXPORT HostStatus cleanupLoadAnim(CustomContext context)
{
    return releaseAnimInstance(context);
}
