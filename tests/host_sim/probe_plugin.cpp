// A plug-in that exists only to watch the simulated host drive it: each entry point and callback
// shows on the status bar what it saw, so a test reads the effect's life back from there.
//
// "Probe" has a dialog and an update, so it is an operator. Its custom values: "MODE" (string)
// picks a behaviour of init, "COUNT" (int) is bound to dialog item 3. Items 5 and 7 (a text list)
// have callbacks; item 9 opens the popup "Probe Popup". In mode "curve" init watches the
// operator curve of "COUNT".
// "Quick" has neither dialog nor cleanup: init reads "COUNT" and uses scratch memory.
// "Floats" has neither dialog nor cleanup: init prints numbers around one allocation of its own.
#include "saa.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct ProbeRecord {
    SceneHandle scene;
    int32_t callbacks;
    int32_t curveCalls;
};

void show(const char* text)
{
    SAA_statusBarSet(text, kStatusInformation);   // the probe's reports; their status is not its concern
}

HostStatus readCount(CustomContext context, int32_t* count)
{
    CustomValueList list;
    HostStatus st = SAA_customContextGetCustomValueList(context, &list);
    if (st != 0) return st;
    return SAA_cusvalGetIntValue(list, "COUNT", count);
}

HostStatus readMode(CustomContext context, char* mode, int32_t size)
{
    CustomValueList list;
    HostStatus st = SAA_customContextGetCustomValueList(context, &list);
    if (st != 0) return st;
    int32_t length = 0;
    st = SAA_cusvalGetStringLength(list, "MODE", &length);
    if (st != 0) return st;
    if (length >= size) return 1;
    return SAA_cusvalGetStringValue(list, "MODE", length + 1, mode);
}

HostStatus onItem(CustomContext context, int32_t item, void* record)
{
    ProbeRecord* rec = static_cast<ProbeRecord*>(record);
    rec->callbacks++;
    char text[96];
    if (item == 7) {
        int32_t n = 0;
        int32_t first = -1;
        HostStatus st = SAA_textlistGetNbSelected(context, 7, &n);
        if (st != 0) return st;
        st = SAA_textlistGetSelected(context, 7, 1, &first);
        if (st != 0) return st;
        std::snprintf(text, sizeof text, "callback 7 selected %d first %d", n, first);
    } else if (item == 9) {
        HostStatus st = SAA_dialogPopup(context, "Probe Popup");
        if (st != 0) return st;
        std::snprintf(text, sizeof text, "callback 9 popup closed");
    } else {
        std::snprintf(text, sizeof text, "callback %d", item);
    }
    show(text);
    return 0;
}

HostStatus onPopupItem(CustomContext context, int32_t item, void* record)
{
    (void)record;
    int32_t value = 0;
    HostStatus st = SAA_dialogitemGetIntValue(context, item, &value);
    if (st != 0) return st;
    char text[64];
    std::snprintf(text, sizeof text, "popup item %d value %d", item, value);
    show(text);
    return 0;
}

// The first call writes the curve again, which must bring exactly one more call.
HostStatus onCurve(CustomContext context, ElementHandle* curve, void* record)
{
    (void)context;
    ProbeRecord* rec = static_cast<ProbeRecord*>(record);
    rec->curveCalls++;
    char text[64];
    std::snprintf(text, sizeof text, "curve callback %d", rec->curveCalls);
    show(text);
    if (rec->curveCalls == 1) return SAA_fcurveSetInterpolation(&rec->scene, curve, 2);
    return 0;
}

HostStatus watchCountCurve(CustomContext context)
{
    ProbeRecord* rec = nullptr;
    HostStatus st = SAA_customContextGetInstanceData(context, reinterpret_cast<void**>(&rec));
    if (st != 0) return st;
    ElementHandle icon;
    ElementHandle curve;
    if ((st = SAA_customContextGetIcon(context, &icon)) != 0) return st;
    if ((st = SAA_cusOperatorFcurveGet(&rec->scene, &icon, "COUNT", &curve)) != 0) return st;
    if ((st = SAA_cusOperatorAddFcurveCallback(0, 0, "COUNT", context, onCurve, rec)) != 0) return st;
    return SAA_fcurveSetInterpolation(&rec->scene, &curve, 1);
}

}  // namespace

extern "C" ZR_EXPORT HostStatus setupProbe(CustomContext context)
{
    show("setup");
    ProbeRecord* rec = static_cast<ProbeRecord*>(std::malloc(sizeof(ProbeRecord)));
    if (!rec) return 95;
    std::memset(rec, 0, sizeof *rec);
    HostStatus st = SAA_customContextSetInstanceData(context, rec);
    if (st != 0) {
        std::free(rec);
        return st;
    }
    if ((st = SAA_sceneGetCurrent(&rec->scene)) != 0) return st;
    const int32_t items[] = {5, 7, 9};
    for (int32_t item : items)
        if ((st = SAA_dialogitemAddCallback(context, item, onItem, rec)) != 0) return st;
    // The probe's own writes: none of them may reach a callback.
    if ((st = SAA_dialogitemSetIntValue(context, 3, 42)) != 0) return st;
    if ((st = SAA_dialogitemSetIntValue(context, 5, 1)) != 0) return st;
    if ((st = SAA_textlistSetSelectionMode(context, 7, kListSelectSeveral)) != 0) return st;
    const char* entries[] = {"a", "b", "c"};
    for (int32_t i = 0; i < 3; ++i)
        if ((st = SAA_textlistCreateItem(context, 7, i, entries[i])) != 0) return st;
    const int32_t second = 1;
    return SAA_textlistSetSelected(context, 7, 1, 1, &second);
}

extern "C" ZR_EXPORT HostStatus initProbe(CustomContext context)
{
    int32_t state = -1;
    HostStatus st = SAA_customContextGetState(context, &state);
    if (st != 0) return st;
    int32_t count = 0;
    if ((st = readCount(context, &count)) != 0) return st;
    char mode[32] = "";
    if ((st = readMode(context, mode, sizeof mode)) != 0) return st;
    char text[96];
    std::snprintf(text, sizeof text, "init state %d count %d mode %s", state, count, mode);
    show(text);
    if (std::strcmp(mode, "fail") == 0) return 7;
    if (std::strcmp(mode, "alloc") == 0) {
        char* scratch = static_cast<char*>(std::malloc(64));
        if (!scratch) {
            SAA_statusBarSet("Cannot alloc memory", kStatusError);
            return 95;
        }
        std::free(scratch);
    }
    if (std::strcmp(mode, "curve") == 0) return watchCountCurve(context);
    if (std::strcmp(mode, "unsimulated") == 0) {
        ProbeRecord* rec = nullptr;
        if ((st = SAA_customContextGetInstanceData(context, reinterpret_cast<void**>(&rec))) != 0) return st;
        ElementHandle loaded;
        return SAA_elementLoad(0, &rec->scene, "probe", &loaded);
    }
    return 0;
}

extern "C" ZR_EXPORT HostStatus updateProbe(CustomContext context)
{
    int32_t state = -1;
    int32_t index = -1;
    int32_t count = 0;
    HostStatus st = SAA_customContextGetState(context, &state);
    if (st != 0) return st;
    if ((st = SAA_customContextGetCurrentResultIndex(context, &index)) != 0) return st;
    if ((st = readCount(context, &count)) != 0) return st;
    char text[96];
    std::snprintf(text, sizeof text, "update state %d index %d count %d", state, index, count);
    show(text);
    return 0;
}

extern "C" ZR_EXPORT HostStatus editProbe(CustomContext context)
{
    ProbeRecord* rec = nullptr;
    HostStatus st = SAA_customContextGetInstanceData(context, reinterpret_cast<void**>(&rec));
    if (st != 0) return st;
    show("edit");
    return SAA_dialogitemAddCallback(context, 5, onItem, rec);
}

extern "C" ZR_EXPORT HostStatus cleanupProbe(CustomContext context)
{
    ProbeRecord* rec = nullptr;
    HostStatus st = SAA_customContextGetInstanceData(context, reinterpret_cast<void**>(&rec));
    show("cleanup");
    if (st != 0) return st;
    // Detached before it is freed: nothing may reach a freed record through the context.
    SAA_customContextSetInstanceData(context, nullptr);
    std::free(rec);
    return 0;
}

extern "C" ZR_EXPORT HostStatus setupProbePopup(CustomContext context)
{
    show("popup setup");
    HostStatus st = SAA_dialogitemAddCallback(context, 4, onPopupItem, nullptr);
    if (st != 0) return st;
    // Item 3 of the popup is its own: the effect dialog's binding does not reach here.
    return SAA_dialogitemSetIntValue(context, 3, 11);
}

extern "C" ZR_EXPORT HostStatus initQuick(CustomContext context)
{
    show("quick");
    int32_t count = 0;
    HostStatus st = readCount(context, &count);
    if (st != 0) return st;
    int32_t* scratch = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * static_cast<size_t>(count > 0 ? count : 1)));
    if (!scratch) return 95;
    ElementHandle icon;
    st = SAA_customContextGetIcon(context, &icon);
    if (st != 0) {
        std::free(scratch);
        return st;
    }
    char* copy = static_cast<char*>(std::malloc(16));
    if (!copy) {
        std::free(scratch);
        return 95;
    }
    int32_t n = 0;
    st = SAA_customContextGetNbArguments(context, &n);
    std::free(copy);
    std::free(scratch);
    return st;
}

// The C library's formatter works on big integers: a small pool of its own serves the doubles
// here, the long double needs a heap block, which the formatter keeps for reuse after the call.
// Those blocks are the runtime's, so a fault aimed at the plug-in's first allocation must land on
// the malloc below, and nothing the formatter holds may count as live.
extern "C" ZR_EXPORT HostStatus initFloats(CustomContext context)
{
    (void)context;
    const double a = 0.1, b = -2.5e-7, c = 123456789.125, d = 1e300;
    const long double e = 1e600L;
    char probe[1024];
    int length = std::snprintf(probe, sizeof probe, "%.10f %.10f %.10f %.10f %.10Lf", a, b, c, d, e);
    if (length < 0 || static_cast<size_t>(length) >= sizeof probe) return 1;
    const size_t size = static_cast<size_t>(length) + sizeof "floats ";
    char* text = static_cast<char*>(std::malloc(size));
    if (!text) return 95;
    std::snprintf(text, size, "floats %.10f %.10f %.10f %.10f %.10Lf", a, b, c, d, e);
    show(text);
    std::free(text);
    return 0;
}

// Internal operations, not exported: only a test program that links the probe's objects in
// process reaches them, which is what they are for.
char* probeCopyText(const char* text)
{
    size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(size));
    if (copy) std::memcpy(copy, text, size);
    return copy;
}

void probeFreeText(char* text)
{
    std::free(text);
}
