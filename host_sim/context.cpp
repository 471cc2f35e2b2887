// Custom contexts, custom values and custom-operator calls: what one applied effect holds (its
// arguments, result lines, custom values, state, icon and instance slot). See README: custom
// contexts and custom values.
#include "driver_calls.h"
#include "host_state.h"

#include <algorithm>

namespace zrsim {

namespace {

// A string is never driven by a curve, so readCustomValue returns it as stored and both curve
// calls below refuse it.
bool isNumeric(const Value& v) { return v.kind != Value::kString; }

// The scene an instance was applied in; its handles are of that scene.
HostStatus contextScene(const Context& context, Scene** scene)
{
    *scene = findScene(context.sceneId);
    // The context keeps the id of its scene, not a pointer, so the scene is looked up on each
    // call. When the lookup fails, the caller gets kBadHandle and `*scene` is null.
    return *scene ? 0 : kBadHandle;
}

// An argument or result whose element has gone reads as an empty handle. See README: custom
// contexts and custom values.
ElementHandle handleOrEmpty(Scene& scene, const ElementRef& ref)
{
    // A reference is a chapter and an id, so an element that was deleted is simply not found here
    // and no stale pointer is followed.
    Element* e = findElement(scene, ref.chapter, ref.id);
    return e ? handleOf(scene, *e) : emptyHandle();
}

// A custom value list has no object of its own. Its handle is the context's handle under another
// type, as SAA_customContextGetCustomValueList hands it out, so this cast must stay the reverse of
// the one made there.
HostStatus resolveList(CustomValueList list, Context** context)
{
    return resolveContext(reinterpret_cast<CustomContext>(list), context);
}

// The stored custom value of that keyword and kind; kRefused when missing or of another kind.
HostStatus customValue(CustomValueList list, const char* keyword, Value::Kind kind, Value* out)
{
    Context* c = nullptr;
    HostStatus st = resolveList(list, &c);
    if (st != 0) return st;
    // A null keyword has to stop here, because a std::string is built from it further down. The
    // list was resolved first, so a bad list handle is reported ahead of a null keyword.
    if (!keyword) return kRefused;
    auto it = c->values.find(keyword);
    // The kind must match exactly and nothing is converted, unlike the dialog item calls: asking
    // for a float value through SAA_cusvalGetIntValue gives kRefused.
    if (it == c->values.end() || it->second.kind != kind) return kRefused;
    *out = readCustomValue(*c, keyword, it->second);
    return 0;
}

// Puts an element on one result line, stored by chapter and id. With `append` false the line ends
// up holding this element alone; with `append` true the element goes after those already there,
// and duplicates are kept.
HostStatus storeResult(CustomContext handle, int32_t index, const ElementHandle* element, bool append)
{
    Context* c = nullptr;
    HostStatus st = resolveContext(handle, &c);
    if (st != 0) return st;
    // This test must come before the casts to size_t below, where a negative index would become a
    // huge one.
    if (index < 0) return kBadCount;
    Scene* scene = nullptr;
    if ((st = contextScene(*c, &scene)) != 0) return st;
    Element* e = nullptr;
    // The element is resolved before the result lines are touched, so a failed call leaves them as
    // they were.
    if ((st = resolveElement(*scene, element, &e)) != 0) return st;
    // Storing at an index past the end fills the gap with empty lines. A first result at index 2
    // makes three lines with 0, 0 and 1 elements.
    if (c->results.size() <= static_cast<size_t>(index)) c->results.resize(static_cast<size_t>(index) + 1);
    // The reference is taken after the resize, which may move the lines in memory.
    std::vector<ElementRef>& line = c->results[static_cast<size_t>(index)];
    if (!append) line.clear();
    line.push_back({e->chapter, e->id});
    return 0;
}

}  // namespace

// The channel is the base plus the keyword's position in the definition, so the third value gets
// kChannelCustomValueBase + 2. Changing the order of the definition's values therefore changes
// which curve belongs to which value. A result of 0 means the definition has no such keyword.
int32_t customValueChannel(const Context& context, const std::string& keyword)
{
    const auto& values = context.definition.values;
    for (size_t i = 0; i < values.size(); ++i)
        if (values[i].keyword == keyword) return kChannelCustomValueBase + static_cast<int32_t>(i);
    return 0;
}

// Gives the value as it stands at the scene's evaluation time: the curve's value if a curve on the
// icon drives it, otherwise the stored one. The stored value itself is not changed. Dialog items
// bound to a custom value are read through here too.
Value readCustomValue(Context& context, const std::string& keyword, const Value& stored)
{
    if (!isNumeric(stored)) return stored;
    Scene* scene = findScene(context.sceneId);
    // Each lookup depends on the one before: without a scene there is no icon, and without an icon
    // or a channel findCurve is not called, so `*scene` is only used when it exists.
    Element* icon = scene ? findElement(*scene, kChapterIcon, context.icon) : nullptr;
    int32_t channel = customValueChannel(context, keyword);
    Element* curve = (icon && channel) ? findCurve(*scene, *icon, channel) : nullptr;
    if (!curve) return stored;
    double t = evaluationTime(*scene);
    // A curve can exist without driving the value at this time, and then the stored value still
    // counts.
    if (!curveDrives(*scene, *curve, t)) return stored;
    double v = evalCurve(*scene, *curve, t);
    // The copy keeps the stored kind, and all three numeric fields are filled so that a caller can
    // read the one for its kind. The casts cut off the fraction: 2.7 gives f = 2.7, i = 2 and
    // state = 2, and -2.7 gives i = -2.
    Value out = stored;
    out.f = static_cast<float>(v);
    out.i = static_cast<int32_t>(v);
    out.state = static_cast<int16_t>(v);
    return out;
}

}  // namespace zrsim

using namespace zrsim;

// ---- Instance slot, arguments, results ------------------------------------------------------

extern "C" HostStatus SAA_customContextSetInstanceData(CustomContext context, void* record)
{
    return hostCall("SAA_customContextSetInstanceData", [&] {
        Context* c = nullptr;
        HostStatus st = resolveContext(context, &c);
        if (st != 0) return st;
        // Only the pointer is kept, so the record must outlive its last use through
        // SAA_customContextGetInstanceData.
        c->instanceData = record;
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_customContextGetInstanceData(CustomContext context, void** record)
{
    return hostCall("SAA_customContextGetInstanceData", [&] {
        Context* c = nullptr;
        HostStatus st = resolveContext(context, &c);
        if (st != 0) return st;
        if (!record) return HostStatus(kBadCount);
        *record = c->instanceData;
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_customContextGetNbArguments(CustomContext context, int32_t* n)
{
    return hostCall("SAA_customContextGetNbArguments", [&] {
        Context* c = nullptr;
        HostStatus st = resolveContext(context, &c);
        if (st != 0) return st;
        if (!n) return HostStatus(kBadCount);
        *n = static_cast<int32_t>(c->arguments.size());
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_customContextGetArguments(CustomContext context, int32_t n, ElementHandle* arguments)
{
    return hostCall("SAA_customContextGetArguments", [&] {
        Context* c = nullptr;
        HostStatus st = resolveContext(context, &c);
        if (st != 0) return st;
        // A null array is accepted when n is 0, since nothing will be written.
        if (n < 0 || (n > 0 && !arguments)) return HostStatus(kBadCount);
        Scene* scene = nullptr;
        if ((st = contextScene(*c, &scene)) != 0) return st;
        // Writes no more than the caller has room for and no more than exist. With 2 arguments and
        // n = 5, slots 2 to 4 keep what the caller had in them.
        size_t count = std::min(static_cast<size_t>(n), c->arguments.size());
        // A missing element still takes up its slot, so the positions of the other arguments don't
        // shift.
        for (size_t i = 0; i < count; ++i) arguments[i] = handleOrEmpty(*scene, c->arguments[i]);
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_customContextGetNbResults(CustomContext context, int32_t* n)
{
    return hostCall("SAA_customContextGetNbResults", [&] {
        Context* c = nullptr;
        HostStatus st = resolveContext(context, &c);
        if (st != 0) return st;
        if (!n) return HostStatus(kBadCount);
        // Counts the elements of all lines together, which is the array size
        // SAA_customContextGetResults needs to return everything.
        size_t total = 0;
        for (const auto& line : c->results) total += line.size();
        *n = static_cast<int32_t>(total);
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_customContextGetResults(CustomContext context, int32_t n, ElementHandle* results)
{
    return hostCall("SAA_customContextGetResults", [&] {
        Context* c = nullptr;
        HostStatus st = resolveContext(context, &c);
        if (st != 0) return st;
        if (n < 0 || (n > 0 && !results)) return HostStatus(kBadCount);
        Scene* scene = nullptr;
        if ((st = contextScene(*c, &scene)) != 0) return st;
        // The lines are written one after another into a flat array, with no mark between them.
        // Lines of 2, 0 and 1 elements fill three slots, and the caller needs
        // SAA_customContextGetResultOccurrences to tell which line each came from. Results past n
        // are dropped.
        int32_t written = 0;
        for (const auto& line : c->results)
            for (const ElementRef& r : line)
                if (written < n) results[written++] = handleOrEmpty(*scene, r);
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_customContextGetNbResultLines(CustomContext context, int32_t* lines)
{
    return hostCall("SAA_customContextGetNbResultLines", [&] {
        Context* c = nullptr;
        HostStatus st = resolveContext(context, &c);
        if (st != 0) return st;
        // Empty lines count as well, including those storeResult made to fill a gap.
        if (!lines) return HostStatus(kBadCount);
        *lines = static_cast<int32_t>(c->results.size());
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_customContextGetResultOccurrences(CustomContext context, int32_t lines, int32_t* occurrences)
{
    return hostCall("SAA_customContextGetResultOccurrences", [&] {
        Context* c = nullptr;
        HostStatus st = resolveContext(context, &c);
        if (st != 0) return st;
        if (lines < 0 || (lines > 0 && !occurrences)) return HostStatus(kBadCount);
        for (int32_t i = 0; i < lines; ++i) {
            size_t k = static_cast<size_t>(i);
            // Lines past the stored ones are reported as 0, so the caller's whole array is filled.
            // With two stored lines and `lines` = 4, the last two entries are 0.
            occurrences[i] = k < c->results.size() ? static_cast<int32_t>(c->results[k].size()) : 0;
        }
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_customContextSetResult(CustomContext context, int32_t index, const ElementHandle* element)
{
    // Replaces the whole line, so earlier elements on it are dropped.
    return hostCall("SAA_customContextSetResult", [&] { return storeResult(context, index, element, false); });
}

extern "C" HostStatus SAA_customContextAddResult(CustomContext context, int32_t index, const ElementHandle* element)
{
    // Keeps what the line holds. On an index not used before it has the same effect as
    // SAA_customContextSetResult.
    return hostCall("SAA_customContextAddResult", [&] { return storeResult(context, index, element, true); });
}

// ---- State, icon, custom values ---------------------------------------------------------------

extern "C" HostStatus SAA_customContextGetState(CustomContext context, int32_t* state)
{
    return hostCall("SAA_customContextGetState", [&] {
        Context* c = nullptr;
        HostStatus st = resolveContext(context, &c);
        if (st != 0) return st;
        if (!state) return HostStatus(kBadCount);
        *state = c->state;
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_customContextGetCurrentResultIndex(CustomContext context, int32_t* index)
{
    return hostCall("SAA_customContextGetCurrentResultIndex", [&] {
        Context* c = nullptr;
        HostStatus st = resolveContext(context, &c);
        if (st != 0) return st;
        if (!index) return HostStatus(kBadCount);
        *index = c->resultIndex;
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_customContextGetIcon(CustomContext context, ElementHandle* icon)
{
    return hostCall("SAA_customContextGetIcon", [&] {
        Context* c = nullptr;
        HostStatus st = resolveContext(context, &c);
        if (st != 0) return st;
        if (!icon) return HostStatus(kBadCount);
        // An icon that is no longer in the scene gives an empty handle and status 0; only a
        // missing scene makes the lookup fail.
        Scene* scene = nullptr;
        if ((st = contextScene(*c, &scene)) != 0) return st;
        *icon = handleOrEmpty(*scene, {kChapterIcon, c->icon});
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_customContextGetCustomValueList(CustomContext context, CustomValueList* list)
{
    return hostCall("SAA_customContextGetCustomValueList", [&] {
        Context* c = nullptr;
        HostStatus st = resolveContext(context, &c);
        if (st != 0) return st;
        // The list handed out is this context's own handle under another type, so there is nothing
        // separate to free and it resolves only as long as the context does.
        if (!list) return HostStatus(kBadCount);
        *list = reinterpret_cast<CustomValueList>(contextHandle(*c));
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_cusvalGetStringLength(CustomValueList list, const char* keyword, int32_t* length)
{
    // This copy turns a null keyword into an empty string for the last argument of hostCall. The
    // lookup gets the raw pointer instead, so that customValue can still refuse null.
    std::string kw = keyword ? keyword : "";
    return hostCall("SAA_cusvalGetStringLength", [&] {
        Value v;
        HostStatus st = customValue(list, keyword, Value::kString, &v);
        if (st != 0) return st;
        // The length is checked after the lookup, so a wrong keyword or kind is reported first.
        // The number returned leaves out the terminating zero.
        if (!length) return HostStatus(kBadCount);
        *length = static_cast<int32_t>(v.s.size());
        return HostStatus(0);
    }, kw);
}

extern "C" HostStatus SAA_cusvalGetStringValue(CustomValueList list, const char* keyword, int32_t size, char* buffer)
{
    std::string kw = keyword ? keyword : "";
    return hostCall("SAA_cusvalGetStringValue", [&] {
        Value v;
        HostStatus st = customValue(list, keyword, Value::kString, &v);
        if (st != 0) return st;
        // The size and buffer go straight to copyString, and its status becomes the status of this
        // call.
        return copyString(v.s, size, buffer);
    }, kw);
}

extern "C" HostStatus SAA_cusvalGetIntValue(CustomValueList list, const char* keyword, int32_t* value)
{
    std::string kw = keyword ? keyword : "";
    return hostCall("SAA_cusvalGetIntValue", [&] {
        Value v;
        // If a curve drives the value, this is the curve's value with the fraction cut off, not
        // the number last stored.
        HostStatus st = customValue(list, keyword, Value::kInt, &v);
        if (st != 0) return st;
        if (!value) return HostStatus(kBadCount);
        *value = v.i;
        return HostStatus(0);
    }, kw);
}

extern "C" HostStatus SAA_cusvalGetFloatValue(CustomValueList list, const char* keyword, float* value)
{
    std::string kw = keyword ? keyword : "";
    return hostCall("SAA_cusvalGetFloatValue", [&] {
        Value v;
        // Only values defined as float pass here, and a driving curve's value keeps its fraction.
        HostStatus st = customValue(list, keyword, Value::kFloat, &v);
        if (st != 0) return st;
        if (!value) return HostStatus(kBadCount);
        *value = v.f;
        return HostStatus(0);
    }, kw);
}

extern "C" HostStatus SAA_cusvalGetStateValue(CustomValueList list, const char* keyword, int16_t* state)
{
    std::string kw = keyword ? keyword : "";
    return hostCall("SAA_cusvalGetStateValue", [&] {
        Value v;
        // State values are a kind of their own, so an int value holding 0 or 1 is refused here.
        HostStatus st = customValue(list, keyword, Value::kState, &v);
        if (st != 0) return st;
        if (!state) return HostStatus(kBadCount);
        *state = v.state;
        return HostStatus(0);
    }, kw);
}

// ---- Custom operators ---------------------------------------------------------------------------

extern "C" HostStatus SAA_cusOperatorSetAutoUpdate(int32_t flag)
{
    return hostCall("SAA_cusOperatorSetAutoUpdate", [&] {
        // The call takes no context, so it applies to the one that is running and is refused when
        // none is.
        Context* c = runningContext();
        if (!c) return HostStatus(kRefused);
        c->autoUpdate = flag;
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_cusOperatorFcurveGet(SceneHandle* sceneHandle, const ElementHandle* icon, const char* keyword,
                                               ElementHandle* curve)
{
    std::string kw = keyword ? keyword : "";
    return hostCall("SAA_cusOperatorFcurveGet", [&] {
        Scene* scene = nullptr;
        HostStatus st = resolveScene(sceneHandle, &scene);
        if (st != 0) return st;
        Element* iconElement = nullptr;
        if ((st = resolveKind(*scene, icon, kChapterIcon, &iconElement)) != 0) return st;
        if (!curve) return HostStatus(kBadCount);
        // The caller names an icon rather than a context, so the live contexts are searched for
        // the one that owns it. The scene id is compared along with the icon id because the icon
        // was resolved within that one scene.
        for (Context* c : liveContexts()) {
            if (c->sceneId != scene->id || c->icon != iconElement->id) continue;
            auto v = c->values.find(kw);
            int32_t channel = customValueChannel(*c, kw);
            // The first context with this icon settles the answer: if its keyword is unknown,
            // holds a string or has no channel, the call is refused without looking further.
            if (v == c->values.end() || !isNumeric(v->second) || channel == 0) return HostStatus(kRefused);
            *curve = handleOf(*scene, curveOf(*scene, *iconElement, channel));
            return HostStatus(0);
        }
        // Reached when the icon exists in the scene but belongs to no live context.
        return HostStatus(kRefused);
    }, kw);
}

extern "C" HostStatus SAA_cusOperatorAddFcurveCallback(int32_t reserved1, int32_t reserved2, const char* keyword,
                                                       CustomContext context, FcurveCallback callback, void* record)
{
    (void)reserved1;
    (void)reserved2;
    std::string kw = keyword ? keyword : "";
    return hostCall("SAA_cusOperatorAddFcurveCallback", [&] {
        Context* c = nullptr;
        HostStatus st = resolveContext(context, &c);
        if (st != 0) return st;
        auto v = c->values.find(kw);
        // Only numeric values have curves, so a string keyword is refused like an unknown one.
        // Null is refused too, so this call cannot remove a callback.
        if (v == c->values.end() || !isNumeric(v->second) || !callback) return HostStatus(kRefused);
        for (Context::CurveCallback& cb : c->curveCallbacks) {
            // A second registration overwrites the first in place, so the entry keeps its position
            // in the list.
            if (cb.keyword != kw) continue;
            cb.callback = callback;      // one per keyword, as for dialog items
            cb.record = record;
            return HostStatus(0);
        }
        c->curveCallbacks.push_back({kw, callback, record});
        return HostStatus(0);
    }, kw);
}
