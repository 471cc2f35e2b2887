// Expressions: elements that hold the element and parameter they drive, their variables and their
// text, exactly as given. The host never evaluates them. Removal is SAA_elementDestroy's, which
// also takes the expressions of an element it destroys. See README: expressions.
#include "content_calls.h"
#include "host_state.h"

#include <string>
#include <vector>

namespace zrsim {

namespace {

// Keeps expressions as scene elements in their own chapter and answers questions about them.
// Creation resolves the driven element, checks the arguments, then stores the driven element's
// chapter and id, the parameter, the variables and the text in a new element. The queries run
// either from a driven element to its expressions, by scanning the expression table for that
// chapter and id, or from one expression to its entries. A caller asks for a count first, then for
// the track name lengths, then passes buffers for the names themselves. Failures come back as a
// status from the body run inside hostCall.
constexpr int32_t kDrivenTracks = 1;   // the kind of entry that names the driven element's track

// The expressions that drive the element, in creation order.
std::vector<Element*> expressionsOf(Scene& scene, const Element& driven)
{
    std::vector<Element*> list;
    // The driven element holds no list of its expressions, so each call scans the whole table. A
    // slot can be null or hold an element that is no longer alive, hence both tests before the
    // link is compared.
    for (auto& slot : scene.elements[kChapterExpression]) {
        Element* x = slot.get();
        if (x && x->alive && x->drivenChapter == driven.chapter && x->drivenId == driven.id) list.push_back(x);
    }
    return list;
}

// Only the whole set of an element's expressions is listed. See README: expressions.
HostStatus listedExpressions(SceneHandle* scene, const ElementHandle* element, int32_t a, int32_t b, Scene** s,
                             std::vector<Element*>* list)
{
    Element* e = nullptr;
    HostStatus st = resolveIn(scene, element, kAnyChapter, s, &e);
    if (st != 0) return st;
    // The handle is resolved first, so a bad element is reported ahead of a nonzero a or b. Any
    // nonzero value is refused rather than ignored.
    if (a != 0 || b != 0) return kBadCount;
    *list = expressionsOf(**s, *e);
    return 0;
}

HostStatus resolveExpression(SceneHandle* scene, const ElementHandle* expression, Scene** s, Element** e)
{
    return resolveIn(scene, expression, kChapterExpression, s, e);
}

int32_t entryCount(const Element& expression, int32_t kind)
{
    // Any kind other than 1 means the variables. An expression with three variables has 1 entry
    // for kind 1 and 3 entries for kind 0 or kind 7.
    return kind == kDrivenTracks ? 1 : static_cast<int32_t>(expression.variableValues.size());
}

// An entry's track name: the driven parameter, or for a variable the text of its value, whose
// element the host does not look up.
const std::string& trackName(const Element& expression, int32_t kind, int32_t i)
{
    // The index is not checked here, so callers must first hold i below entryCount for the same
    // kind. The result refers to a string inside the expression and lasts no longer than that
    // string.
    return kind == kDrivenTracks ? expression.parameter : expression.variableValues[static_cast<size_t>(i)];
}

}  // namespace

}  // namespace zrsim

using namespace zrsim;

extern "C" HostStatus SAA_expressionCreate(SceneHandle* scene, const ElementHandle* element, const char* parameter,
                                           int32_t count, const char* const* names, const char* const* values,
                                           const char* text, ElementHandle* expression)
{
    // Built before the arguments are checked, so null has to be replaced here: constructing a
    // std::string from a null pointer is undefined. A null text with parameter "a" gives "a = ".
    std::string detail = std::string(parameter ? parameter : "") + " = " + (text ? text : "");
    return hostCall("SAA_expressionCreate", [&] {
        Scene* s = nullptr;
        Element* driven = nullptr;
        HostStatus st = resolveIn(scene, element, kAnyChapter, &s, &driven);
        if (st != 0) return st;
        if (missing(parameter, text, expression) || count < 0) return HostStatus(kBadCount);
        if (count > 0 && missing(names, values)) return HostStatus(kBadCount);
        // The whole list is checked before newElement runs, so a missing name or value cannot
        // leave a half-filled expression in the scene.
        for (int32_t i = 0; i < count; ++i)
            if (missing(names[i], values[i])) return HostStatus(kBadCount);
        // An empty parameter has a status of its own, kRefused, while a missing one was already
        // answered with kBadCount.
        if (parameter[0] == '\0') return HostStatus(kRefused);
        // The link is taken as chapter and id before the scene gains an element, and nothing after
        // this line reads the driven pointer.
        const ElementRef target{driven->chapter, driven->id};
        Element& x = newElement(*s, kChapterExpression, "");
        x.drivenChapter = target.chapter;
        x.drivenId = target.id;
        x.parameter = parameter;
        // Names and values are parallel lists: index i in one belongs to index i in the other.
        // entryCount relies on the values list for the number of variables.
        for (int32_t i = 0; i < count; ++i) {
            x.variableNames.push_back(names[i]);
            x.variableValues.push_back(values[i]);
        }
        x.text = text;
        *expression = handleOf(*s, x);
        return HostStatus(0);
    }, detail);
}

extern "C" HostStatus SAA_elementGetNbExpressions(SceneHandle* scene, const ElementHandle* element, int32_t a,
                                                  int32_t b, int32_t* n)
{
    return hostCall("SAA_elementGetNbExpressions", [&] {
        Scene* s = nullptr;
        std::vector<Element*> list;
        HostStatus st = listedExpressions(scene, element, a, b, &s, &list);
        if (st != 0) return st;
        if (missing(n)) return HostStatus(kBadCount);
        *n = static_cast<int32_t>(list.size());
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_elementGetExpressions(SceneHandle* scene, const ElementHandle* element, int32_t a,
                                                int32_t b, int32_t n, ElementHandle* expressions)
{
    return hostCall("SAA_elementGetExpressions", [&] {
        Scene* s = nullptr;
        std::vector<Element*> list;
        HostStatus st = listedExpressions(scene, element, a, b, &s, &list);
        if (st != 0) return st;
        // Asking for fewer than exist is allowed and yields the earliest created ones; asking for
        // more fails before anything is written.
        if (n < 0 || n > static_cast<int32_t>(list.size())) return HostStatus(kBadCount);
        if (n > 0 && missing(expressions)) return HostStatus(kBadCount);
        for (int32_t i = 0; i < n; ++i) expressions[i] = handleOf(*s, *list[static_cast<size_t>(i)]);
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_expressionGetNbElements(SceneHandle* scene, const ElementHandle* expression, int32_t kind,
                                                  int32_t* n)
{
    return hostCall("SAA_expressionGetNbElements", [&] {
        Scene* s = nullptr;
        Element* x = nullptr;
        HostStatus st = resolveExpression(scene, expression, &s, &x);
        if (st != 0) return st;
        if (missing(n)) return HostStatus(kBadCount);
        *n = entryCount(*x, kind);
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_expressionGetTracknameLengths(SceneHandle* scene, const ElementHandle* expression,
                                                        int32_t kind, int32_t n, int32_t* lengths)
{
    return hostCall("SAA_expressionGetTracknameLengths", [&] {
        Scene* s = nullptr;
        Element* x = nullptr;
        HostStatus st = resolveExpression(scene, expression, &s, &x);
        if (st != 0) return st;
        if (n < 0 || n > entryCount(*x, kind)) return HostStatus(kBadCount);
        if (n > 0 && missing(lengths)) return HostStatus(kBadCount);
        // The length is the string's size without a terminator, so a caller sizing a buffer from
        // it must add the terminator itself.
        for (int32_t i = 0; i < n; ++i) lengths[i] = static_cast<int32_t>(trackName(*x, kind, i).size());
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_expressionGetElements(SceneHandle* scene, const ElementHandle* expression, int32_t kind,
                                                int32_t n, const int32_t* sizes, ElementHandle* elements,
                                                char** names)
{
    return hostCall("SAA_expressionGetElements", [&] {
        Scene* s = nullptr;
        Element* x = nullptr;
        HostStatus st = resolveExpression(scene, expression, &s, &x);
        if (st != 0) return st;
        if (n < 0 || n > entryCount(*x, kind)) return HostStatus(kBadCount);
        if (n > 0 && missing(sizes, elements, names)) return HostStatus(kBadCount);
        // Every buffer is checked before the first is written, so a bad one at the end does not
        // leave the earlier ones filled. A size below 1 could not hold even a terminator.
        for (int32_t i = 0; i < n; ++i)
            if (sizes[i] < 1 || missing(names[i])) return HostStatus(kBadCount);
        Element* driven = findElement(*s, x->drivenChapter, x->drivenId);
        for (int32_t i = 0; i < n; ++i) {
            // Variable entries get an empty handle, as does the driven track if its element is not
            // found. The name is copied in either case.
            elements[i] = (kind == kDrivenTracks && driven) ? handleOf(*s, *driven) : emptyHandle();
            copyString(trackName(*x, kind, i), sizes[i], names[i]);
        }
        return HostStatus(0);
    });
}
