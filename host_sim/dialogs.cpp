// Dialog items, text lists, pulldowns and popups of an effect's open dialog. A plug-in's own
// Set and Select calls never fire callbacks; only the driver's user actions do. See README:
// dialogs.
#include "driver_calls.h"
#include "host_state.h"


namespace zrsim {

namespace {

// Text and numbers never convert into each other; the calls below use this test to refuse such a
// mix.
bool isString(const Value& v) { return v.kind == Value::kString; }

// A value seen as another numeric kind. See README: dialogs (conversions).
Value convertNumber(const Value& from, Value::Kind to)
{
    // Only the field that matches the source's kind is read. A double holds every int32, float and
    // int16 exactly, so nothing is lost at this step.
    double x = from.kind == Value::kInt ? from.i : from.kind == Value::kFloat ? from.f : from.state;
    // All three numeric fields are filled, whatever the target kind, and the casts cut off the
    // fraction: a float of 2.7 turned into an int has i = 2 and f = 2.0 only if it is converted
    // again from that int.
    Value out;
    out.kind = to;
    out.i = static_cast<int32_t>(x);
    out.f = static_cast<float>(x);
    out.state = static_cast<int16_t>(x);
    if (to == Value::kInt && from.kind == Value::kInt) out.i = from.i;   // no round trip through double
    return out;
}

// The dialog that item calls address, and the custom value the item shares storage with.
struct Target {
    // Set by resolveItem. The pointers are borrowed for the length of one call and own nothing.
    Context* context = nullptr;
    // Null when no dialog is open, which resolveItem allows only for a bound item.
    Dialog* dialog = nullptr;
    // Points at the entry in the context's own values, so writing through it changes the custom
    // value itself. Null for an item that isn't bound.
    Value* bound = nullptr;
};

HostStatus resolveItem(CustomContext handle, int32_t item, Target* t)
{
    HostStatus st = resolveContext(handle, &t->context);
    if (st != 0) return st;
    // The dialog must be found first, because whether an item is bound depends on which dialog is
    // open.
    t->dialog = innermostDialog(*t->context);
    t->bound = boundValue(*t->context, t->dialog, item);
    // Unbound items live only in an open dialog. See README: dialogs.
    if (!t->dialog && !t->bound) return kRefused;
    return 0;
}

// For the calls that need an open dialog whatever the item: callbacks, flags, text lists and
// pulldowns. A bound item doesn't help here, and without a dialog the answer is kRefused.
HostStatus resolveDialog(CustomContext handle, Dialog** dialog)
{
    Context* c = nullptr;
    HostStatus st = resolveContext(handle, &c);
    if (st != 0) return st;
    *dialog = innermostDialog(*c);
    return *dialog ? 0 : kRefused;
}

// The value an item reads as: its custom value, its own slot, or 0 / "" when never written.
HostStatus readItem(const Target& t, int32_t item, Value* out)
{
    // The target holds the value but not its keyword, which readCustomValue needs to find the
    // curve, so the definition is searched again. It stops at the first match, as boundValue does,
    // so keyword and value belong together. An animated item thus reads as its curve's value.
    if (t.bound) {
        for (const CustomValueDefinition& d : t.context->definition.values)
            if (d.item == item) {
                *out = readCustomValue(*t.context, d.keyword, *t.bound);
                return 0;
            }
    }
    // The dialog can't be null here, since resolveItem refuses an unbound item when none is open.
    // Using `find` keeps a read from creating the slot; the callers rely on that to recognise an
    // item that was never written.
    auto it = t.dialog->items.find(item);
    *out = it != t.dialog->items.end() ? it->second : Value();
    return 0;
}

HostStatus readNumber(CustomContext handle, int32_t item, Value::Kind kind, Value* out)
{
    Target t;
    HostStatus st = resolveItem(handle, item, &t);
    if (st != 0) return st;
    Value v;
    if ((st = readItem(t, item, &v)) != 0) return st;
    // readItem returns a default Value for an untouched slot, and its kind says nothing about the
    // item. This test sets that case apart, so that an untouched slot reads as 0 while a slot
    // holding the text "12" is refused.
    bool neverWritten = !t.bound && t.dialog->items.find(item) == t.dialog->items.end();
    if (isString(v) && !neverWritten) return kRefused;
    *out = neverWritten ? convertNumber(Value::ofInt(0), kind) : convertNumber(v, kind);
    return 0;
}

HostStatus writeNumber(CustomContext handle, int32_t item, const Value& value)
{
    Target t;
    HostStatus st = resolveItem(handle, item, &t);
    if (st != 0) return st;
    // writeItem decides where the number goes: converted into the custom value if the item is
    // bound, or as it is into the dialog's slot.
    return writeItem(*t.context, t.dialog, item, value);
}

// The text of a text field (sub 0) or of entry `sub` of a text list.
HostStatus readText(CustomContext handle, int32_t item, int32_t sub, std::string* out)
{
    Target t;
    HostStatus st = resolveItem(handle, item, &t);
    if (st != 0) return st;
    // A text list is considered only for an unbound item; a bound one always reads its custom
    // value. `find` is used so that reading text doesn't turn the item into a list.
    if (t.dialog && !t.bound) {
        auto list = t.dialog->lists.find(item);
        if (list != t.dialog->lists.end()) {
            // Once the item has a list, `sub` picks an entry from 0, so even sub 0 gives kBadCount
            // when the list is empty.
            if (sub < 0 || static_cast<size_t>(sub) >= list->second.entries.size()) return kBadCount;
            *out = list->second.entries[static_cast<size_t>(sub)];
            return 0;
        }
    }
    // A plain text field has just one text, so any other `sub` is out of range.
    if (sub != 0) return kBadCount;
    Value v;
    if ((st = readItem(t, item, &v)) != 0) return st;
    // An untouched item reads as empty text rather than being refused for its kind.
    bool neverWritten = !t.bound && t.dialog->items.find(item) == t.dialog->items.end();
    if (neverWritten) {
        out->clear();
        return 0;
    }
    // A number is not turned into text, so an item holding 5 is refused here.
    if (!isString(v)) return kRefused;
    *out = v.s;
    return 0;
}

// One setter for all the flags; the member pointer says which to change. Indexing the map creates
// the item's flags with their defaults on first use, so the other flags keep sensible values.
HostStatus setFlag(CustomContext handle, int32_t item, int32_t ItemFlags::*field, int16_t value)
{
    Dialog* d = nullptr;
    HostStatus st = resolveDialog(handle, &d);
    if (st != 0) return st;
    d->flags[item].*field = value;
    return 0;
}

// Finds the item's list and creates an empty one on first use, even for calls that only read. From
// then on the text calls treat an unbound item as a list rather than a text field. The resize
// gives each entry exactly one selection mark, which the calls below rely on when they use one
// position for both.
HostStatus resolveList(CustomContext handle, int32_t item, TextList** list)
{
    Dialog* d = nullptr;
    HostStatus st = resolveDialog(handle, &d);
    if (st != 0) return st;
    *list = &d->lists[item];
    (*list)->selected.resize((*list)->entries.size(), false);
    return 0;
}

bool inRange(const TextList& list, int32_t position)
{
    // The sign is tested before the cast, which would turn a negative position into a huge one.
    return position >= 0 && static_cast<size_t>(position) < list.entries.size();
}

}  // namespace

// Finds the custom value an item shares storage with, or null if the item has only a slot in its
// dialog. The pointer leads into the context's values. With no dialog open the name test is
// skipped, so bound items can be read and written even then.
Value* boundValue(Context& context, const Dialog* dialog, int32_t item)
{
    // Popups have items of their own; the bindings belong to the effect's dialog, and to the
    // instance when no dialog is open. See README: custom contexts and custom values.
    if (dialog && dialog->name != "setup" && dialog->name != "edit") return nullptr;
    // Item 0 never leads to a custom value, even if a definition has 0 as its item.
    if (item == 0) return nullptr;
    for (const CustomValueDefinition& d : context.definition.values) {
        if (d.item != item) continue;
        auto it = context.values.find(d.keyword);
        // The first definition with this item decides. If its keyword has no stored value the item
        // counts as unbound, and later definitions aren't tried.
        return it != context.values.end() ? &it->second : nullptr;
    }
    return nullptr;
}

// Writes to the custom value if the item is bound, otherwise to the dialog's own slot, and is
// refused when there is neither.
HostStatus writeItem(Context& context, Dialog* dialog, int32_t item, const Value& value)
{
    Value* bound = boundValue(context, dialog, item);
    if (!bound) {
        if (!dialog) return kRefused;
        dialog->items[item] = value;     // a plain slot takes whatever is written
        return 0;
    }
    // A bound item keeps the kind its custom value already has. Text and numbers are refused in
    // place of each other, while numbers are converted: writing 2.7 to an int value stores 2. Only
    // the stored value changes, so an item driven by a curve goes on reading as the curve's value.
    if (isString(*bound) != isString(value)) return kRefused;
    *bound = isString(value) ? value : convertNumber(value, bound->kind);
    return 0;
}

}  // namespace zrsim

using namespace zrsim;

// ---- Callbacks and values ---------------------------------------------------------------------

extern "C" HostStatus SAA_dialogitemAddCallback(CustomContext context, int32_t item, DialogCallback callback, void* record)
{
    return hostCall("SAA_dialogitemAddCallback", [&] {
        Dialog* d = nullptr;
        HostStatus st = resolveDialog(context, &d);
        if (st != 0) return st;
        if (!callback) return HostStatus(kRefused);
        // Each item has one callback, so registering again replaces both the function and its
        // record.
        d->callbacks[item] = {callback, record};
        return HostStatus(0);
    }, std::to_string(item));
}

extern "C" HostStatus SAA_dialogitemGetIntValue(CustomContext context, int32_t item, int32_t* value)
{
    return hostCall("SAA_dialogitemGetIntValue", [&] {
        Value v;
        // Any numeric kind can be read as an int: an item holding the float 2.7 gives 2. A read
        // that fails is reported before a null output is.
        HostStatus st = readNumber(context, item, Value::kInt, &v);
        if (st != 0) return st;
        if (!value) return HostStatus(kBadCount);
        *value = v.i;
        return HostStatus(0);
    }, std::to_string(item));
}

extern "C" HostStatus SAA_dialogitemSetIntValue(CustomContext context, int32_t item, int32_t value)
{
    // Into an item bound to a float value, 7 is stored as 7.0.
    return hostCall("SAA_dialogitemSetIntValue", [&] { return writeNumber(context, item, Value::ofInt(value)); },
                    std::to_string(item));
}

extern "C" HostStatus SAA_dialogitemGetFloatValue(CustomContext context, int32_t item, float* value)
{
    return hostCall("SAA_dialogitemGetFloatValue", [&] {
        Value v;
        // An item holding the int 3 reads as 3.0.
        HostStatus st = readNumber(context, item, Value::kFloat, &v);
        if (st != 0) return st;
        if (!value) return HostStatus(kBadCount);
        *value = v.f;
        return HostStatus(0);
    }, std::to_string(item));
}

extern "C" HostStatus SAA_dialogitemSetFloatValue(CustomContext context, int32_t item, float value)
{
    // An unbound slot keeps the float as written, so after 2.7 a float read gives 2.7 and an int
    // read gives 2. An item bound to an int value loses the fraction at once, and both reads give
    // 2.
    return hostCall("SAA_dialogitemSetFloatValue", [&] { return writeNumber(context, item, Value::ofFloat(value)); },
                    std::to_string(item));
}

extern "C" HostStatus SAA_dialogitemGetStateValue(CustomContext context, int32_t item, int16_t* state)
{
    return hostCall("SAA_dialogitemGetStateValue", [&] {
        Value v;
        // Ints and floats are accepted as well and converted, where the custom value call
        // SAA_cusvalGetStateValue wants the exact kind.
        HostStatus st = readNumber(context, item, Value::kState, &v);
        if (st != 0) return st;
        if (!state) return HostStatus(kBadCount);
        *state = v.state;
        return HostStatus(0);
    }, std::to_string(item));
}

extern "C" HostStatus SAA_dialogitemSetStateValue(CustomContext context, int32_t item, int16_t state)
{
    return hostCall("SAA_dialogitemSetStateValue", [&] { return writeNumber(context, item, Value::ofState(state)); },
                    std::to_string(item));
}

extern "C" HostStatus SAA_dialogitemGetStringLength(CustomContext context, int32_t item, int32_t sub, int32_t* length)
{
    return hostCall("SAA_dialogitemGetStringLength", [&] {
        std::string text;
        HostStatus st = readText(context, item, sub, &text);
        if (st != 0) return st;
        // The length leaves out the terminating zero. The item and `sub` are settled by readText
        // first, so their errors come ahead of a null output.
        if (!length) return HostStatus(kBadCount);
        *length = static_cast<int32_t>(text.size());
        return HostStatus(0);
    }, std::to_string(item));
}

extern "C" HostStatus SAA_dialogitemGetStringValue(CustomContext context, int32_t item, int32_t sub, int32_t size,
                                                   char* buffer)
{
    return hostCall("SAA_dialogitemGetStringValue", [&] {
        std::string text;
        // Goes through the same readText as the length call, so both agree on which text is meant.
        HostStatus st = readText(context, item, sub, &text);
        if (st != 0) return st;
        return copyString(text, size, buffer);
    }, std::to_string(item));
}

extern "C" HostStatus SAA_dialogitemSetStringValue(CustomContext context, int32_t item, int32_t sub, const char* text)
{
    // The copy is made with a test for null, as building a std::string from a null pointer is
    // undefined.
    std::string t = text ? text : "";
    return hostCall("SAA_dialogitemSetStringValue", [&] {
        // Null text is refused before the context is looked at, so it gives kRefused even with a
        // bad handle.
        if (!text) return HostStatus(kRefused);
        Target target;
        HostStatus st = resolveItem(context, item, &target);
        if (st != 0) return st;
        // The same order as in readText: binding first, then list, then plain slot. Text written
        // with some `sub` is therefore read back from the same place.
        if (target.dialog && !target.bound) {
            auto list = target.dialog->lists.find(item);
            if (list != target.dialog->lists.end()) {
                // Only an existing entry can be overwritten; new ones come from
                // SAA_textlistCreateItem.
                if (!inRange(list->second, sub)) return HostStatus(kBadCount);
                list->second.entries[static_cast<size_t>(sub)] = t;
                return HostStatus(0);
            }
        }
        if (sub != 0) return HostStatus(kBadCount);
        return writeItem(*target.context, target.dialog, item, Value::ofString(t));
    }, std::to_string(item) + " " + t);
}

// ---- Item flags ---------------------------------------------------------------------------------

extern "C" HostStatus SAA_dialogitemSetSensitivity(CustomContext context, int32_t item, int16_t flag)
{
    return hostCall("SAA_dialogitemSetSensitivity", [&] { return setFlag(context, item, &ItemFlags::sensitivity, flag); },
                    std::to_string(item));
}

extern "C" HostStatus SAA_dialogitemGetSensitivity(CustomContext context, int32_t item, int16_t* flag)
{
    return hostCall("SAA_dialogitemGetSensitivity", [&] {
        Dialog* d = nullptr;
        HostStatus st = resolveDialog(context, &d);
        if (st != 0) return st;
        if (!flag) return HostStatus(kBadCount);
        // Reading doesn't create flags for the item. When none were ever set, the default comes
        // from a fresh ItemFlags, so it stays in step with that type.
        auto it = d->flags.find(item);
        *flag = static_cast<int16_t>(it != d->flags.end() ? it->second.sensitivity : ItemFlags().sensitivity);
        return HostStatus(0);
    }, std::to_string(item));
}

extern "C" HostStatus SAA_dialogitemSetEnabledState(CustomContext context, int32_t item, int16_t flag)
{
    // The flag is only recorded: the value calls above don't look at it and work the same on a
    // disabled item.
    return hostCall("SAA_dialogitemSetEnabledState", [&] { return setFlag(context, item, &ItemFlags::enabled, flag); },
                    std::to_string(item));
}

extern "C" HostStatus SAA_dialogitemSetVisibility(CustomContext context, int32_t item, int16_t flag)
{
    return hostCall("SAA_dialogitemSetVisibility", [&] { return setFlag(context, item, &ItemFlags::visible, flag); },
                    std::to_string(item));
}

// ---- Text lists ---------------------------------------------------------------------------------

extern "C" HostStatus SAA_textlistClear(CustomContext context, int32_t item)
{
    return hostCall("SAA_textlistClear", [&] {
        TextList* list = nullptr;
        HostStatus st = resolveList(context, item, &list);
        if (st != 0) return st;
        // Entries and selection marks are cleared together to keep them the same length. The
        // selection mode stays as it was.
        list->entries.clear();
        list->selected.clear();
        return HostStatus(0);
    }, std::to_string(item));
}

extern "C" HostStatus SAA_textlistSetSelectionMode(CustomContext context, int32_t item, int32_t mode)
{
    return hostCall("SAA_textlistSetSelectionMode", [&] {
        TextList* list = nullptr;
        HostStatus st = resolveList(context, item, &list);
        if (st != 0) return st;
        // An unknown mode is turned down before anything changes, so the list keeps its old mode
        // and selection.
        if (mode != kListSelectOne && mode != kListSelectSeveral) return HostStatus(kBadCount);
        list->mode = mode;
        if (mode == kListSelectOne) {
            // A one-entry list keeps the first of several selected entries.
            bool seen = false;
            for (size_t i = 0; i < list->selected.size(); ++i) {
                // Marks of true, false, true become true, false, false.
                if (list->selected[i] && seen) list->selected[i] = false;
                if (list->selected[i]) seen = true;
            }
        }
        return HostStatus(0);
    }, std::to_string(item));
}

extern "C" HostStatus SAA_textlistCreateItem(CustomContext context, int32_t item, int32_t position, const char* text)
{
    std::string t = text ? text : "";
    return hostCall("SAA_textlistCreateItem", [&] {
        TextList* list = nullptr;
        HostStatus st = resolveList(context, item, &list);
        if (st != 0) return st;
        if (!text) return HostStatus(kRefused);
        // A position equal to the number of entries is allowed and appends, which is why inRange
        // isn't used here. With three entries, 0 to 3 are valid.
        if (position < 0 || static_cast<size_t>(position) > list->entries.size()) return HostStatus(kBadCount);
        list->entries.insert(list->entries.begin() + position, t);
        // The new mark goes in at the same place, so the selection follows its entries: inserting
        // at 0 before a selected entry gives marks false, true.
        list->selected.insert(list->selected.begin() + position, false);
        return HostStatus(0);
    }, std::to_string(item) + " " + t);
}

extern "C" HostStatus SAA_textlistDestroyItem(CustomContext context, int32_t item, int32_t position)
{
    return hostCall("SAA_textlistDestroyItem", [&] {
        TextList* list = nullptr;
        HostStatus st = resolveList(context, item, &list);
        if (st != 0) return st;
        if (!inRange(*list, position)) return HostStatus(kBadCount);
        list->entries.erase(list->entries.begin() + position);
        // The mark goes with its entry. In a one-entry list nothing else gets selected in its
        // place.
        list->selected.erase(list->selected.begin() + position);
        return HostStatus(0);
    }, std::to_string(item));
}

extern "C" HostStatus SAA_textlistGetNb(CustomContext context, int32_t item, int32_t* n)
{
    return hostCall("SAA_textlistGetNb", [&] {
        TextList* list = nullptr;
        HostStatus st = resolveList(context, item, &list);
        if (st != 0) return st;
        if (!n) return HostStatus(kBadCount);
        *n = static_cast<int32_t>(list->entries.size());
        return HostStatus(0);
    }, std::to_string(item));
}

extern "C" HostStatus SAA_textlistGetNbSelected(CustomContext context, int32_t item, int32_t* n)
{
    return hostCall("SAA_textlistGetNbSelected", [&] {
        TextList* list = nullptr;
        HostStatus st = resolveList(context, item, &list);
        if (st != 0) return st;
        if (!n) return HostStatus(kBadCount);
        // Gives the array size SAA_textlistGetSelected needs to return the whole selection.
        int32_t count = 0;
        for (bool s : list->selected) count += s ? 1 : 0;
        *n = count;
        return HostStatus(0);
    }, std::to_string(item));
}

extern "C" HostStatus SAA_textlistGetSelected(CustomContext context, int32_t item, int32_t n, int32_t* positions)
{
    return hostCall("SAA_textlistGetSelected", [&] {
        TextList* list = nullptr;
        HostStatus st = resolveList(context, item, &list);
        if (st != 0) return st;
        if (n < 0 || (n > 0 && !positions)) return HostStatus(kBadCount);
        int32_t written = 0;
        // Positions come out in ascending order, not in the order they were selected. If fewer
        // than n are selected, the rest of the array is left untouched.
        for (size_t i = 0; i < list->selected.size() && written < n; ++i)
            if (list->selected[i]) positions[written++] = static_cast<int32_t>(i);
        return HostStatus(0);
    }, std::to_string(item));
}

extern "C" HostStatus SAA_textlistSetSelected(CustomContext context, int32_t item, int32_t flag, int32_t n,
                                              const int32_t* positions)
{
    return hostCall("SAA_textlistSetSelected", [&] {
        TextList* list = nullptr;
        HostStatus st = resolveList(context, item, &list);
        if (st != 0) return st;
        if (n < 0 || (n > 0 && !positions)) return HostStatus(kBadCount);
        // All positions are checked before any mark changes, so one bad position leaves the
        // selection as it was.
        for (int32_t i = 0; i < n; ++i)
            if (!inRange(*list, positions[i])) return HostStatus(kBadCount);
        for (int32_t i = 0; i < n; ++i) {
            size_t p = static_cast<size_t>(positions[i]);
            // In a one-entry list each pass clears the marks first, so the last position wins:
            // selecting 0 and 2 leaves only 2. Deselecting skips this and touches just the given
            // positions.
            if (flag != 0 && list->mode == kListSelectOne) list->selected.assign(list->entries.size(), false);
            list->selected[p] = flag != 0;
        }
        return HostStatus(0);
    }, std::to_string(item));
}

// ---- Pulldowns and popups -----------------------------------------------------------------------

extern "C" HostStatus SAA_pulldownSetSelected(CustomContext context, int32_t item, int32_t entry)
{
    return hostCall("SAA_pulldownSetSelected", [&] {
        Dialog* d = nullptr;
        HostStatus st = resolveDialog(context, &d);
        if (st != 0) return st;
        // Pulldown choices have a map of their own, so setting one changes neither the item's
        // value nor a custom value bound to the same item number.
        d->pulldowns[item] = entry;
        return HostStatus(0);
    }, std::to_string(item));
}

extern "C" HostStatus SAA_pulldownGetSelected(CustomContext context, int32_t item, int32_t* entry)
{
    return hostCall("SAA_pulldownGetSelected", [&] {
        Dialog* d = nullptr;
        HostStatus st = resolveDialog(context, &d);
        if (st != 0) return st;
        if (!entry) return HostStatus(kBadCount);
        // A pulldown that was never set reads as entry 0, and reading it doesn't create one.
        auto it = d->pulldowns.find(item);
        *entry = it != d->pulldowns.end() ? it->second : 0;
        return HostStatus(0);
    }, std::to_string(item));
}

extern "C" HostStatus SAA_dialogPopup(CustomContext context, const char* name)
{
    std::string n = name ? name : "";
    return hostCall("SAA_dialogPopup", [&] {
        Context* c = nullptr;
        HostStatus st = resolveContext(context, &c);
        if (st != 0) return st;
        // The status of runPopup is passed on as the result of this call.
        return runPopup(*c, n);
    }, n);
}
