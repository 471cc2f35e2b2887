// Curve cycler: repeats chosen function curves of one selected model, camera or light. The stretch
// from the start frame to a curve's last key is one period; its keys are copied period after
// period up to the end frame, either continuing from where the previous period ended (offset) or
// starting again from the value at the start.
#include "keyframe_effects/curve_cycler.h"

#include <math.h>
#include <stdint.h>
#include <stdlib.h>

#include "saa.h"
#include "curve_library/status_bar.h"
#include "curve_library/array_alloc.h"

namespace {

// These three share one value, so the host cannot tell them apart by status; only the message
// shown by refuse separates a refusal from the other two.
constexpr HostStatus kAllocationFailed = 95;
constexpr HostStatus kRefusal = 95;
constexpr HostStatus kNoRecord = 95;
// Serves three purposes in cycleKeys: the shortest period accepted, the half-width of the slope
// measurement at the start, and the gap between the end of one period and the opening key of the
// next.
constexpr float kKeyTolerance = 0.0001f;   // seconds
// Far more periods than any scene plays; beyond it an end frame is taken for a typing slip.
constexpr double kMaxCycles = 100000.0;
constexpr int32_t kSlopeTypeExplicit = 1;

constexpr int32_t kTargetSwitchItem = 40;
constexpr int32_t kStartFrameItem = 12;
constexpr int32_t kEndFrameItem = 14;
constexpr int32_t kFirstTargetChannel = 6;   // channels 6 to 8 follow item 40 on cameras and lights

struct ChannelGroup {
    int32_t item;
    int32_t firstChannel;   // the group's three channels follow one another in the table
};

// Each entry relies on the order of kCycleChannelTable: {20, 3} means that toggle 20 stands for
// channels 3, 4 and 5. Reordering the table means changing the first channels here too.
constexpr ChannelGroup kChannelGroups[] = {{3, 0}, {20, 3}, {25, 6}};

// Channels 6 to 8 on a camera or a light: [item 40 on][component].
constexpr int32_t kCameraTargetTypes[2][3] = {{142, 143, 144}, {145, 146, 147}};
constexpr int32_t kLightTargetTypes[2][3] = {{148, 149, 150}, {151, 152, 153}};

// In registration order.
constexpr int32_t kToggleCallbackItems[] = {3, 7, 15, 16, 20, 19, 17, 18, 25, 24, 22, 23, 6};

// The result is never 0, because a successful message still yields kRefusal. Callers can therefore
// return it directly to stop the effect.
HostStatus refuse(int32_t level, const char* text)
{
    HostStatus st = showStatus(level, text);
    return st != 0 ? st : kRefusal;
}

// Every chapter other than the camera gets the light row, so callers must rule out a model first.
// A camera with item 40 on and component 1 gives 146; a light with it off and component 0 gives
// 148.
int32_t targetType(int32_t chapter, int16_t interest, int component)
{
    return chapter == kChapterCamera ? kCameraTargetTypes[interest ? 1 : 0][component]
                                     : kLightTargetTypes[interest ? 1 : 0][component];
}

HostStatus lookUpChannelCurve(CycleCurveInstance* record, CycleChannel* channel)
{
    // The handle and the flag are reset first so that a failed lookup cannot leave the curve of an
    // earlier type behind, which matters when item 40 changes the type of a channel. Whether the
    // curve exists is decided by the validity test on the handle, not by the status of the fetch.
    channel->curve = ElementHandle{{0, 0, -1, 0, 0}};
    channel->hasCurve = 0;
    HostStatus st = SAA_fcurveGet(&record->scene, &record->element, channel->curveType, &channel->curve);
    if (st != 0) return st;
    return SAA_elementIsValid(&record->scene, &channel->curve, &channel->hasCurve);
}

// A channel without its curve is greyed out, with its offset value.
HostStatus setChannelSensitivity(CustomContext context, int channelIndex, const CycleChannel& channel)
{
    // The host's flag is inverted with respect to hasCurve: 1 greys an item out and 0 makes it
    // usable.
    int16_t greyed = channel.hasCurve ? 0 : 1;
    HostStatus st = SAA_dialogitemSetSensitivity(context, kCycleChannelTable[channelIndex].toggleItem, greyed);
    if (st != 0) return st;
    return SAA_dialogitemSetSensitivity(context, kCycleChannelTable[channelIndex].offsetItem, greyed);
}

// A group toggle is usable only when all three of its channels are.
HostStatus prepareGroupItem(CustomContext context, const ChannelGroup& group)
{
    int16_t anyGreyed = 0;
    for (int i = 0; i < 3; ++i) {
        int16_t greyed = 0;
        // The state is read back from the dialog rather than from the record, so
        // setChannelSensitivity must already have run for all three channels of the group.
        HostStatus st = SAA_dialogitemGetSensitivity(context, kCycleChannelTable[group.firstChannel + i].toggleItem,
                                                     &greyed);
        if (st != 0) return st;
        if (greyed) anyGreyed = 1;
    }
    HostStatus st = SAA_dialogitemSetSensitivity(context, group.item, anyGreyed);
    if (st != 0) return st;
    return SAA_dialogitemSetStateValue(context, group.item, 0);
}

// Brings dialog and record to the same starting state: nothing chosen, each channel usable only if
// its curve exists, and the play range as the default frames. Channels are settled before their
// groups, because prepareGroupItem derives a group's state from its channels.
HostStatus prepareDialogCC(CustomContext context, CycleCurveInstance* record)
{
    HostStatus st = SAA_dialogitemSetStateValue(context, kTargetSwitchItem, 0);
    if (st != 0) return st;
    st = SAA_dialogitemSetSensitivity(context, kTargetSwitchItem, 1);
    if (st != 0) return st;

    for (int c = 0; c < kCycleChannelCount; ++c) {
        CycleChannel& channel = record->channels[c];
        channel.on = 0;
        channel.hasCurve = 0;
        channel.curveType = kCycleChannelTable[c].curveType;
        channel.dialogItem = kCycleChannelTable[c].toggleItem;
        st = SAA_dialogitemSetStateValue(context, channel.dialogItem, 0);
        if (st != 0) return st;
        st = lookUpChannelCurve(record, &channel);
        if (st != 0) return st;
        st = setChannelSensitivity(context, c, channel);
        if (st != 0) return st;
    }
    st = prepareGroupItem(context, kChannelGroups[0]);
    if (st != 0) return st;
    st = prepareGroupItem(context, kChannelGroups[1]);
    if (st != 0) return st;

    // The loop above looked up channels 6 to 8 with the table's types 139 to 141. Cameras and
    // lights use other types, so their curves are looked up again as for item 40 off: 142 to 144
    // for a camera, 148 to 150 for a light. The third group has to wait for this result.
    if (record->chapter != kChapterModel) {
        for (int i = 0; i < 3; ++i) {
            st = SAA_dialogitemSetSensitivity(context, kTargetSwitchItem, 0);
            if (st != 0) return st;
            CycleChannel& channel = record->channels[kFirstTargetChannel + i];
            channel.curveType = targetType(record->chapter, 0, i);
            st = lookUpChannelCurve(record, &channel);
            if (st != 0) return st;
            st = setChannelSensitivity(context, kFirstTargetChannel + i, channel);
            if (st != 0) return st;
        }
    }
    st = prepareGroupItem(context, kChannelGroups[2]);
    if (st != 0) return st;

    int32_t start = 0;
    st = SAA_sceneGetPlayCtrlStartFrame(&record->scene, &start);
    if (st != 0) return st;
    record->startFrame = static_cast<float>(start);
    st = SAA_dialogitemSetFloatValue(context, kStartFrameItem, static_cast<float>(start));
    if (st != 0) return st;
    int32_t end = 0;
    st = SAA_sceneGetPlayCtrlEndFrame(&record->scene, &end);
    if (st != 0) return st;
    record->endFrame = static_cast<float>(end);
    return SAA_dialogitemSetFloatValue(context, kEndFrameItem, static_cast<float>(end));
}

// One callback serves the ten channel toggles and the three group toggles, and tells them apart by
// looking the item up in the two tables. An item found in neither is ignored with status 0.
HostStatus onChannelToggleCC(CustomContext context, int32_t item, void* data)
{
    CycleCurveInstance* record = static_cast<CycleCurveInstance*>(data);
    if (!record) return kNoRecord;
    for (int c = 0; c < kCycleChannelCount; ++c) {
        if (kCycleChannelTable[c].toggleItem != item) continue;
        int16_t state = 0;
        HostStatus st = SAA_dialogitemGetStateValue(context, item, &state);
        if (st != 0) return st;
        // cycleChannelsCC later reads this flag and not the dialog, so each state change has to be
        // copied into the record.
        record->channels[c].on = state;
        // Switching a channel on leaves its group as it is.
        if (state == 0 && kCycleChannelTable[c].groupItem != 0)
            return SAA_dialogitemSetStateValue(context, kCycleChannelTable[c].groupItem, 0);
        return 0;
    }
    for (const ChannelGroup& group : kChannelGroups) {
        if (group.item != item) continue;
        int16_t state = 0;
        HostStatus st = SAA_dialogitemGetStateValue(context, item, &state);
        if (st != 0) return st;
        // The group's state is passed on to its channels both in the dialog and in the record, so
        // the record is right whether or not the host reports a state set by code. Channels
        // without a curve stay off.
        for (int c = group.firstChannel; c < group.firstChannel + 3; ++c) {
            if (!record->channels[c].hasCurve) continue;
            st = SAA_dialogitemSetStateValue(context, kCycleChannelTable[c].toggleItem, state);
            if (st != 0) return st;
            record->channels[c].on = state;
        }
        return 0;
    }
    return 0;
}

HostStatus onTargetSwitchCC(CustomContext context, int32_t item, void* data)
{
    CycleCurveInstance* record = static_cast<CycleCurveInstance*>(data);
    if (item != kTargetSwitchItem) return 0;
    if (!record) return kNoRecord;
    // The switch stays greyed for a model, whose channels 6 to 8 are its translation curves.
    if (record->chapter == kChapterModel) return 0;
    int16_t interest = 0;
    HostStatus st = SAA_dialogitemGetStateValue(context, kTargetSwitchItem, &interest);
    if (st != 0) return st;

    // Switching item 40 puts different curves behind the same three toggles, for example 145 to
    // 147 instead of 142 to 144 on a camera. A choice made for the old curves must not carry over,
    // so each channel is switched off and looked up afresh.
    bool allHaveCurves = true;
    for (int i = 0; i < 3; ++i) {
        const int c = kFirstTargetChannel + i;
        CycleChannel& channel = record->channels[c];
        channel.on = 0;
        channel.hasCurve = 0;
        channel.curveType = targetType(record->chapter, interest, i);
        st = lookUpChannelCurve(record, &channel);
        if (st != 0) return st;
        st = SAA_dialogitemSetStateValue(context, kCycleChannelTable[c].toggleItem, 0);
        if (st != 0) return st;
        st = setChannelSensitivity(context, c, channel);
        if (st != 0) return st;
        if (!channel.hasCurve) allHaveCurves = false;
    }
    // Same rule as in prepareGroupItem, taken from the lookups just made: one missing curve is
    // enough to grey out the group.
    st = SAA_dialogitemSetSensitivity(context, kChannelGroups[2].item, allHaveCurves ? 0 : 1);
    if (st != 0) return st;
    return SAA_dialogitemSetStateValue(context, kChannelGroups[2].item, 0);
}

// Replaces the play range stored by prepareDialogCC with the values entered. Offsets are read for
// all ten channels, chosen or not; which channels are chosen is already in the record through the
// callbacks.
HostStatus readCycleOptionsCC(CustomContext context, CycleCurveInstance* record)
{
    CustomValueList values = nullptr;
    HostStatus st = SAA_customContextGetCustomValueList(context, &values);
    if (st != 0) return st;
    st = SAA_cusvalGetFloatValue(values, "OFFSET", &record->startFrame);
    if (st != 0) return st;
    st = SAA_cusvalGetFloatValue(values, "END", &record->endFrame);
    if (st != 0) return st;
    for (int c = 0; c < kCycleChannelCount; ++c) {
        st = SAA_cusvalGetStateValue(values, kCycleChannelTable[c].offsetKeyword, &record->channels[c].offset);
        if (st != 0) return st;
    }
    return 0;
}

// Writes one key. A key that was created but could not be completed is taken off the curve again;
// *stray tells the caller when even that failed, so that it does not report success.
HostStatus addKeyCC(CycleCurveInstance* record, const ElementHandle* curve, float time, float value, float incoming,
                    float outgoing, int32_t interpolation, bool* stray)
{
    SceneHandle* scene = &record->scene;
    *stray = false;
    KeyHandle key;
    HostStatus st = SAA_fcurveKeyCreate(scene, curve, 1, &key);
    if (st != 0) return st;
    const int32_t slopeType = kSlopeTypeExplicit;
    // The new key is filled in step by step, and each step runs only while st is 0. The first
    // failure is therefore the status returned, even when the key is then removed successfully.
    st = SAA_fcurveKeySetTime(scene, curve, 1, &key, &time);
    if (st == 0) st = SAA_fcurveKeySetValue(scene, curve, 1, &key, &value);
    if (st == 0) st = SAA_fcurveKeySetSlopeType(scene, curve, 1, &key, &slopeType);
    if (st == 0) st = SAA_fcurveKeySetSlope(scene, curve, 1, &key, &incoming, &outgoing);
    if (st == 0) st = SAA_fcurveKeySetInterpolation(scene, curve, 1, &key, &interpolation);
    if (st != 0 && SAA_fcurveKeyDestroy(scene, curve, 1, &key) != 0) *stray = true;
    return st;
}

// A view of the curve's original keys as parallel arrays of n entries, index for index with the
// key handles. It owns nothing; the scratch arrays in cycleChannel must outlive it.
struct CurveKeys {
    int32_t n;
    float* times;
    float* values;
    float* incoming;
    float* outgoing;
    int32_t* interpolations;
};

HostStatus cycleKeys(CycleCurveInstance* record, const CycleChannel& channel, KeyHandle* keys, CurveKeys& k,
                     float start, float end)
{
    SceneHandle* scene = &record->scene;
    const ElementHandle* curve = &channel.curve;
    const int32_t n = k.n;
    // u becomes the first key strictly after the start. This, and taking key n - 1 as the end of
    // the period, relies on the keys being in ascending time order. With no key after the start
    // there is nothing to repeat, which counts as success.
    int32_t u = 0;
    while (u < n && !(k.times[u] > start)) ++u;
    if (u == n) return 0;

    // o is the source index for j = 0 and t the number of keys per period. With keys at 0, 1 and 2
    // seconds and start 0, u is 1. Offset copies keys 1 and 2 (o = 1, t = 2); restarting adds an
    // opening key before them (o = 0, t = 3). When every key lies after the start, restarting
    // gives o = -1, an index that is never used to read a key.
    const bool offset = channel.offset != 0;
    const int32_t o = offset ? u : u - 1;
    const int32_t t = offset ? n - u : n - u + 1;
    const double eps = kKeyTolerance;

    // The value at the start comes from evaluating the curve, since the start frame need not fall
    // on a key. It is the base of the rise per period and the value each restarted period opens
    // with.
    float f0 = 0.0f;
    HostStatus st = SAA_fcurveEval(scene, curve, start, &f0);
    if (st != 0) return st;
    const double period = static_cast<double>(k.times[n - 1]) - start;
    const double rise = static_cast<double>(k.values[n - 1]) - f0;

    // Both checks come before the curve is touched: a period within the key tolerance, or an end
    // frame that asks for more periods than any scene plays, would add keys without end.
    if (!(period > eps)) return refuse(kStatusError, "The cycle period is too short");
    // Dividing the distance to the end by the period gives the number of repeats: a first key at 1
    // second, a period of 2 and an end of 9 give 4, with copies at 3, 5, 7 and 9.
    const double firstTime = offset ? static_cast<double>(k.times[o]) : start + eps;
    if ((end - firstTime) / period > kMaxCycles) return refuse(kStatusError, "Too many cycles before the end frame");

    const int32_t slopeType = kSlopeTypeExplicit;
    // From here on the curve is changed. The last original key gets the explicit slope type in
    // both modes, because it becomes the join to the first copied period.
    st = SAA_fcurveKeySetSlopeType(scene, curve, 1, &keys[n - 1], &slopeType);
    if (st != 0) return st;
    float before = 0.0f;
    float after = 0.0f;
    // The slope at the start is measured as a central difference, because the start may have no
    // key to read it from. Values of 4.9998 just before and 5.0002 just after give 0.0004 / 0.0002
    // = 2. It is taken before any key is added.
    st = SAA_fcurveEval(scene, curve, static_cast<float>(start - eps), &before);
    if (st != 0) return st;
    st = SAA_fcurveEval(scene, curve, static_cast<float>(start + eps), &after);
    if (st != 0) return st;
    const float slope = static_cast<float>((static_cast<double>(after) - before) / (2.0 * eps));
    // With offset, the last key keeps its incoming slope but leaves with the slope found at the
    // start, so the next period sets off as the first one did. The array is updated as well,
    // because later copies of this key take their slopes from it.
    if (offset) {
        st = SAA_fcurveKeySetSlope(scene, curve, 1, &keys[n - 1], &k.incoming[n - 1], &slope);
        if (st != 0) return st;
        k.outgoing[n - 1] = slope;
    }

    // There is no upper bound on c: the loop ends when a time passes the end or a stray key
    // remains. It terminates because the period exceeds the tolerance and cycleChannelsCC has made
    // sure that the end is finite.
    for (int32_t c = 1;; ++c) {
        // The shift is multiplied out from c each time instead of being summed, so rounding errors
        // do not build up over many periods.
        const double shift = static_cast<double>(c) * period;
        for (int32_t j = 0; j < t; ++j) {
            const bool opening = !offset && j == 0;
            const int32_t i = o + j;
            // The previous period's last key lies exactly at shift + start, so the opening key is
            // placed one tolerance later. The curve then drops back to its start value within
            // 0.0001 seconds instead of having two keys at one time.
            const double time = opening ? shift + start + eps : shift + k.times[i];
            // Times rise within a period and from one period to the next, so the first one past
            // the end finishes the whole curve. A key exactly at the end is still written.
            if (time > end) return 0;
            bool stray = false;
            if (opening) {
                // The opening key has no original to copy, so it takes the measured slope on both
                // sides and the interpolation of the last key not after the start, or of key 0
                // when there is none.
                st = addKeyCC(record, curve, static_cast<float>(time), f0, slope, slope,
                              k.interpolations[o < 0 ? 0 : o], &stray);
            } else {
                // Offset lifts each period by the rise of the first. With values 0, 5 and 10 at 0,
                // 1 and 2 seconds and start 0, the rise is 10: the copies are 15 at 3 seconds and
                // 20 at 4. Restarting gives 0 at 2.0001, then 5 and 10 again.
                const double value = offset ? k.values[i] + static_cast<double>(c) * rise : k.values[i];
                st = addKeyCC(record, curve, static_cast<float>(time), static_cast<float>(value), k.incoming[i],
                              k.outgoing[i], k.interpolations[i], &stray);
            }
            // A key that could not be written is skipped; one left half-written is a failure.
            if (stray) return st;
        }
    }
}

// Reads the whole curve into memory before cycleKeys adds to it. The copies are thus made from the
// original keys alone, and keys added along the way never become a source themselves.
HostStatus cycleChannel(CycleCurveInstance* record, const CycleChannel& channel, float start, float end)
{
    SceneHandle* scene = &record->scene;
    const ElementHandle* curve = &channel.curve;
    int32_t n = 0;
    HostStatus st = SAA_fcurveGetNbKeys(scene, curve, &n);
    if (st != 0) return st;
    ScratchArray<float> times(n);
    ScratchArray<float> values(n);
    ScratchArray<float> incoming(n);
    ScratchArray<float> outgoing(n);
    ScratchArray<int32_t> interpolations(n);
    ScratchArray<KeyHandle> keys(n);
    if (!times || !values || !incoming || !outgoing || !interpolations || !keys) return kAllocationFailed;
    if (n < 1) return 0;
    st = SAA_fcurveGetKeys(scene, curve, n, keys.data);
    if (st != 0) return st;
    st = SAA_fcurveKeyGetTime(scene, curve, n, keys.data, times.data);
    if (st != 0) return st;
    st = SAA_fcurveKeyGetValue(scene, curve, n, keys.data, values.data);
    if (st != 0) return st;
    st = SAA_fcurveKeyGetSlope(scene, curve, n, keys.data, incoming.data, outgoing.data);
    if (st != 0) return st;
    st = SAA_fcurveKeyGetInterpolation(scene, curve, n, keys.data, interpolations.data);
    if (st != 0) return st;
    CurveKeys k = {n, times.data, values.data, incoming.data, outgoing.data, interpolations.data};
    return cycleKeys(record, channel, keys.data, k, start, end);
}

HostStatus cycleChannelsCC(CustomContext context, CycleCurveInstance* record)
{
    (void)context;
    float rate = 0.0f;
    HostStatus st = SAA_sceneGetPlayCtrlFrameRate(&record->scene, &rate);
    if (st != 0) return st;
    // Frames become seconds here, the unit of the key times: frame 50 at a rate of 25 is 2
    // seconds.
    const float start = record->startFrame / rate;
    const float end = record->endFrame / rate;
    // An undefined or infinite end (or a rate of 0) would cycle without end.
    if (!isfinite(start) || !isfinite(end)) return refuse(kStatusError, "The start and end frames must be finite");
    for (int c = 0; c < kCycleChannelCount; ++c) {
        // Channels are handled in table order and the first failure ends the run. Curves already
        // cycled keep their new keys, as nothing is rolled back.
        if (!record->channels[c].on) continue;
        st = cycleChannel(record, record->channels[c], start, end);
        if (st != 0) return st;
    }
    return 0;
}

}  // namespace

CycleCurveInstance* allocateCycleCurveInstance()
{
    return static_cast<CycleCurveInstance*>(calloc(1, sizeof(CycleCurveInstance)));
}

void freeCycleCurveInstance(CycleCurveInstance* record)
{
    free(record);
}

// Prepares the record and the dialog; the curves themselves are not changed until initCC. Once the
// record is attached to the context, a failing step just returns, because cleanupCC finds the
// record there and frees it.
extern "C" ZR_EXPORT HostStatus setupCC(CustomContext context)
{
    HostStatus st = showBanner("ZR_CycleCurve", "Motion", "2.00");
    if (st != 0) return st;
    st = SAA_errorSetFilter(5);
    if (st != 0) return st;
    st = SAA_sceneInitInternal("SDKv1.82.1");
    if (st != 0) return st;
    CycleCurveInstance* record = allocateCycleCurveInstance();
    if (!record) return kAllocationFailed;
    st = SAA_customContextSetInstanceData(context, record);
    if (st != 0) {
        // Not attached, so no cleanup will ever see it.
        freeCycleCurveInstance(record);
        return st;
    }
    SceneHandle* scene = &record->scene;
    st = SAA_sceneGetCurrent(scene);
    if (st != 0) return st;

    int32_t mode = 0;
    st = SAA_selectlistGetMode(scene, &mode);
    if (st != 0) return st;
    if (mode == 1) return refuse(kStatusWarning, "You must be in single selection mode");
    int32_t count = 0;
    st = SAA_selectlistGetNbElements(scene, &count);
    if (st != 0) return st;
    if (count < 1) return refuse(kStatusError, "An object must be selected");
    // Only one element is requested, so further selected elements are left out of account.
    st = SAA_selectlistGetElements(scene, 1, &record->element);
    if (st != 0) return st;
    st = SAA_elementGetChapter(scene, &record->element, &record->chapter);
    if (st != 0) return st;
    if (record->chapter != kChapterModel && record->chapter != kChapterCamera && record->chapter != kChapterLight)
        return refuse(kStatusError, "You must select a model, camera or light object");

    // The callbacks are added only after the dialog is prepared, so the states set during
    // preparation cannot trigger them. They receive the bare record pointer, which therefore has
    // to stay valid for as long as the dialog can call them.
    st = prepareDialogCC(context, record);
    if (st != 0) return st;
    for (int32_t item : kToggleCallbackItems) {
        st = SAA_dialogitemAddCallback(context, item, onChannelToggleCC, record);
        if (st != 0) return st;
    }
    return SAA_dialogitemAddCallback(context, kTargetSwitchItem, onTargetSwitchCC, record);
}

extern "C" ZR_EXPORT HostStatus initCC(CustomContext context)
{
    void* data = nullptr;
    HostStatus st = SAA_customContextGetInstanceData(context, &data);
    if (st != 0) return st;
    CycleCurveInstance* record = static_cast<CycleCurveInstance*>(data);
    if (!record) return kNoRecord;
    // The options must be read first: until then the record holds the play range and zero offsets,
    // not what the user entered.
    st = readCycleOptionsCC(context, record);
    if (st != 0) return st;
    return cycleChannelsCC(context, record);
}

extern "C" ZR_EXPORT HostStatus cleanupCC(CustomContext context)
{
    void* record = nullptr;
    HostStatus st = SAA_customContextGetInstanceData(context, &record);
    if (st != 0) return st;
    // Frees only the record; the keys added to the curves stay in the scene. A context without a
    // record is fine, since free accepts null.
    freeCycleCurveInstance(static_cast<CycleCurveInstance*>(record));
    return 0;
}
