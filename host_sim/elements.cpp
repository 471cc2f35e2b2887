// Elements of every kind: identity, names, prefix and revision, user data, removal, selection
// and wire display state. See README: elements and user data, selection.
#include "content_calls.h"
#include "host_state.h"
#include "transforms.h"

#include <algorithm>
#include <cstring>

namespace zrsim {

// At most size - 1 characters and a terminator: the host never writes past the size it is given.
// See README: elements and user data.
HostStatus copyString(const std::string& text, int32_t size, char* buffer)
{
    // Size counts the terminator, so 1 is the smallest usable size and gives an empty string. This
    // test also keeps the subtraction below from going negative before it is used as an unsigned
    // length.
    if (size < 1 || !buffer) return kBadCount;
    // A text that does not fit is cut without an error: "sphere" with size 4 leaves "sph" and the
    // terminator. Callers who need all of it ask for the length first and add one.
    size_t n = std::min(text.size(), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return 0;
}

// The value a channel has by default, depending on the kind of element. Scaling is settled first
// because its default of 1 holds for every kind; zero there would collapse the element to a point.
float channelDefault(const Element& element, int32_t channel)
{
    // See README: defaults.
    switch (channel) {
    case kFcurveScalingX:
    case kFcurveScalingY:
    case kFcurveScalingZ:
        return 1.0f;
    default: break;
    }
    // Channels not named for a kind fall to 0, so a new channel whose neutral value is something
    // else needs its own case here.
    switch (element.chapter) {
    case kChapterCamera:
        switch (channel) {
        case kFcurveCameraPositionZ: return 10.0f;
        case kChannelFieldOfView: return 40.0f;
        case kChannelNear: return 0.1f;
        case kChannelFar: return 1000.0f;
        case kChannelAspectRatio: return 4.0f / 3.0f;
        case kChannelFocalLength: return 50.0f;
        case kChannelFStop: return 5.6f;
        case kChannelVisible: return 1.0f;
        default: return 0.0f;
        }
    case kChapterLight:
        switch (channel) {
        case kChannelLightColorR:
        case kChannelLightColorG:
        case kChannelLightColorB: return 1.0f;
        case kChannelLightCone: return 20.0f;
        case kChannelLightSpread: return 30.0f;
        default: return 0.0f;
        }
    case kChapterMaterial:
        return channel == kChannelRefractiveIndex ? 1.0f : 0.0f;
    default:
        return 0.0f;
    }
}

// See README: elements and user data.
void destroyElement(Scene& scene, Element& element)
{
    // Makes a second call harmless, which matters because destruction spreads to curves and
    // expressions that may already be gone.
    if (!element.alive) return;
    if (element.chapter == kChapterCurve) {
        destroyCurve(scene, element);
        return;
    }
    // The element's curves; destroyCurve takes their activation curves with them.
    std::vector<int32_t> curveIds;
    // The ids are copied first, so that destroyCurve is free to change the element's curve map
    // while they are worked through.
    for (auto& entry : element.curves) curveIds.push_back(entry.second);
    for (int32_t id : curveIds)
        if (Element* c = findElement(scene, kChapterCurve, id)) destroyCurve(scene, *c);
    element.curves.clear();

    // Expressions that drive one of its parameters.
    for (auto& slot : scene.elements[kChapterExpression]) {
        // Slots can be empty and dead expressions keep theirs, so both are tested before the
        // driven element is compared. An expression removed here goes through this whole function
        // and loses its own curves and relations too.
        Element* x = slot.get();
        if (x && x->alive && x->drivenChapter == element.chapter && x->drivenId == element.id)
            destroyElement(scene, *x);
    }

    // Relation pairs it is in, with their activation curves.
    std::vector<int32_t> relationCurves;
    // True when the element stands on either side of the pair; the chapter is compared as well as
    // the id, because an id alone does not identify an element.
    auto in = [&](const Relation& r) {
        return (r.aChapter == element.chapter && r.aId == element.id) ||
               (r.bChapter == element.chapter && r.bId == element.id);
    };
    // The activation curves are noted before the relations are erased, since the erased records
    // are the only place here that names them; zero means the relation has none.
    for (const Relation& r : scene.relations)
        if (in(r) && r.activation) relationCurves.push_back(r.activation);
    scene.relations.erase(std::remove_if(scene.relations.begin(), scene.relations.end(), in), scene.relations.end());
    for (int32_t id : relationCurves)
        if (Element* c = findElement(scene, kChapterCurve, id)) destroyCurve(scene, *c);

    // Its place in the selection.
    ElementRef self{element.chapter, element.id};
    // Without this the selection would keep a reference to a dead element, and new effects, which
    // take the selection as their arguments by default, would receive it.
    scene.selection.erase(std::remove(scene.selection.begin(), scene.selection.end(), self), scene.selection.end());

    // The hierarchy: children become roots and keep their place in the world.
    if (element.chapter == kChapterModel) {
        // A copy, because setParent relinks the hierarchy while the loop runs.
        std::vector<int32_t> children = element.children;
        for (int32_t id : children)
            if (Element* c = findElement(scene, kChapterModel, id)) setParent(scene, *c, nullptr);
        // The reverse link: the parent must forget this model too, or its child list would name a
        // dead element. A root has no parent to find and skips this.
        if (Element* p = findElement(scene, kChapterModel, element.parent)) {
            auto& list = p->children;
            list.erase(std::remove(list.begin(), list.end(), element.id), list.end());
        }
        element.parent = 0;
        element.children.clear();
    }

    element.userData.clear();
    // Marked dead only at the end and never removed from its slot here, so references held by
    // callers stay valid after the call.
    element.alive = false;
}

}  // namespace zrsim

using namespace zrsim;

namespace {

// Null for a null tag as well as an unknown one; the null test is needed because a std::string key
// cannot be built from a null pointer. The pointer returned is good until the tag is erased.
const UserData* findUserData(const Element& e, const char* tag)
{
    if (!tag) return nullptr;
    auto it = e.userData.find(tag);
    return it == e.userData.end() ? nullptr : &it->second;
}

// Shared by SAA_elementSetUserData and SAA_modelSetUserData: one store. See README: user data.
HostStatus storeUserData(SceneHandle* scene, const ElementHandle* element, const char* tag, int32_t size, const void* data)
{
    Scene* s = nullptr;
    Element* e = nullptr;
    HostStatus st = resolveIn(scene, element, kAnyChapter, &s, &e);
    if (st != 0) return st;
    // The order of checks decides the status when several things are wrong: first the scene and
    // element, then the tag, then the size and data.
    if (!tag) return HostStatus(kRefused);
    // Size 0 is allowed even with null data and stores an empty block. Such a tag exists and
    // reports size 0, whereas a tag never stored is refused.
    if (size < 0 || (size > 0 && !data)) return HostStatus(kBadCount);
    UserData blob;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // The bytes are copied, so the caller may free or reuse its buffer after the call.
    blob.bytes.assign(bytes, bytes + size);
    blob.flag = 0;
    // An existing block under the same tag is replaced as a whole, never merged: 4 bytes stored
    // over 12 leave a block of 4.
    e->userData[tag] = std::move(blob);
    return HostStatus(0);
}

HostStatus removeUserData(SceneHandle* scene, const ElementHandle* element, const char* tag)
{
    Scene* s = nullptr;
    Element* e = nullptr;
    HostStatus st = resolveIn(scene, element, kAnyChapter, &s, &e);
    if (st != 0) return st;
    // Reports an unknown tag as refused instead of quietly succeeding, and also keeps a null tag
    // from reaching erase.
    if (!findUserData(*e, tag)) return HostStatus(kRefused);
    e->userData.erase(tag);
    return HostStatus(0);
}

// Turns a null pointer into an empty string, so names and tags from plug-ins can be handed to
// hostCall and compared without a null test each time.
std::string text(const char* s) { return s ? s : ""; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Identity.

extern "C" HostStatus SAA_elementIsValid(SceneHandle* scene, const ElementHandle* element, int16_t* valid)
{
    return hostCall("SAA_elementIsValid", [&] {
        if (missing(valid)) return HostStatus(kBadCount);
        // An invalid scene or element is an answer here, not an error: the call returns 0 and
        // valid becomes 0. Only a null output address makes it fail.
        Scene* s = nullptr;
        Element* e = nullptr;
        *valid = resolveIn(scene, element, kAnyChapter, &s, &e) == 0 ? 1 : 0;
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_elementGetChapter(SceneHandle* scene, const ElementHandle* element, int32_t* chapter)
{
    return hostCall("SAA_elementGetChapter", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveIn(scene, element, kAnyChapter, &s, &e);
        if (st != 0) return st;
        // The handle is judged before the output address, so with both wrong the caller gets the
        // handle's status. The other getters on elements keep the same order.
        if (missing(chapter)) return HostStatus(kBadCount);
        *chapter = e->chapter;
        return HostStatus(0);
    });
}

// Compares identities only, so a destroyed element still equals itself. See README: elements.
extern "C" HostStatus SAA_elementIsEqual(SceneHandle* scene, const ElementHandle* a, const ElementHandle* b, int16_t* equal)
{
    return hostCall("SAA_elementIsEqual", [&] {
        if (missing(equal)) return HostStatus(kBadCount);
        Scene* s = nullptr;
        HostStatus st = resolveScene(scene, &s);
        if (st != 0) return st;
        // Both handles must belong to the given scene and agree in the remaining two words. A null
        // handle, or one whose last word is below 1, equals nothing, itself included; that is
        // reported as 0 with status 0.
        bool same = a && b && a->words[0] == s->id && b->words[0] == s->id && a->words[1] == b->words[1] &&
                    a->words[2] == b->words[2] && a->words[2] >= 1;
        *equal = same ? 1 : 0;
        return HostStatus(0);
    });
}

// The length excludes the terminator: for "cube" it is 4, and SAA_elementGetName needs a size of 5
// to return it whole, since size 4 would give "cub".
extern "C" HostStatus SAA_elementGetNameLength(SceneHandle* scene, const ElementHandle* element, int32_t* length)
{
    return hostCall("SAA_elementGetNameLength", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveIn(scene, element, kAnyChapter, &s, &e);
        if (st != 0) return st;
        if (missing(length)) return HostStatus(kBadCount);
        *length = static_cast<int32_t>(e->name.size());
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_elementGetName(SceneHandle* scene, const ElementHandle* element, int32_t size, char* buffer)
{
    return hostCall("SAA_elementGetName", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveIn(scene, element, kAnyChapter, &s, &e);
        if (st != 0) return st;
        // A null or too small buffer is judged by copyString, after the handle has been accepted.
        return copyString(e->name, size, buffer);
    });
}

// Exactly the text given, duplicates allowed, only an empty name refused. See README: elements.
extern "C" HostStatus SAA_elementSetName(SceneHandle* scene, const ElementHandle* element, const char* name)
{
    std::string wanted = text(name);
    return hostCall("SAA_elementSetName", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveIn(scene, element, kAnyChapter, &s, &e);
        if (st != 0) return st;
        // A null name has become an empty one by now, so it is refused in the same way and the old
        // name stays.
        if (wanted.empty()) return HostStatus(kRefused);
        e->name = wanted;
        return HostStatus(0);
    }, wanted);
}

// As with names, the terminator is not counted, so a buffer for SAA_elementGetPrefix needs one
// more than this. An empty prefix gives 0 and still needs a size of 1.
extern "C" HostStatus SAA_elementGetPrefixLength(SceneHandle* scene, const ElementHandle* element, int32_t* length)
{
    return hostCall("SAA_elementGetPrefixLength", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveIn(scene, element, kAnyChapter, &s, &e);
        if (st != 0) return st;
        if (missing(length)) return HostStatus(kBadCount);
        *length = static_cast<int32_t>(e->prefix.size());
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_elementGetPrefix(SceneHandle* scene, const ElementHandle* element, int32_t size, char* buffer)
{
    return hostCall("SAA_elementGetPrefix", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveIn(scene, element, kAnyChapter, &s, &e);
        if (st != 0) return st;
        return copyString(e->prefix, size, buffer);
    });
}

extern "C" HostStatus SAA_elementGetRevision(SceneHandle* scene, const ElementHandle* element, int32_t* revision)
{
    return hostCall("SAA_elementGetRevision", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveIn(scene, element, kAnyChapter, &s, &e);
        if (st != 0) return st;
        if (missing(revision)) return HostStatus(kBadCount);
        *revision = e->revision;
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_elementDestroy(SceneHandle* scene, const ElementHandle* element)
{
    return hostCall("SAA_elementDestroy", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveIn(scene, element, kAnyChapter, &s, &e);
        if (st != 0) return st;
        // The work goes beyond the element: its curves, the expressions that drive it and its
        // relations go as well, so other handles a caller holds may no longer lead to a living
        // element.
        destroyElement(*s, *e);
        return HostStatus(0);
    });
}

// ---------------------------------------------------------------------------------------------
// User data.

extern "C" HostStatus SAA_elementGetUserDataSize(SceneHandle* scene, const ElementHandle* element, const char* tag, int32_t* size)
{
    return hostCall("SAA_elementGetUserDataSize", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveIn(scene, element, kAnyChapter, &s, &e);
        if (st != 0) return st;
        if (missing(size)) return HostStatus(kBadCount);
        const UserData* blob = findUserData(*e, tag);
        // Lets a caller tell a missing tag, which is refused, from an empty block, which succeeds
        // with size 0.
        if (!blob) return HostStatus(kRefused);
        *size = static_cast<int32_t>(blob->bytes.size());
        return HostStatus(0);
    }, text(tag));
}

extern "C" HostStatus SAA_elementGetUserData(SceneHandle* scene, const ElementHandle* element, const char* tag, int32_t size,
                                             int16_t* swapped, void* buffer)
{
    return hostCall("SAA_elementGetUserData", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveIn(scene, element, kAnyChapter, &s, &e);
        if (st != 0) return st;
        const UserData* blob = findUserData(*e, tag);
        if (!blob) return HostStatus(kRefused);
        // Unlike a name, a block is never cut short: 12 stored bytes read with size 8 fail and
        // nothing is written. A larger size is fine, and then only the 12 bytes are written.
        if (size < static_cast<int32_t>(blob->bytes.size()) || missing(swapped)) return HostStatus(kBadCount);
        // An empty block needs no buffer, so a null one is accepted for it; this also keeps memcpy
        // from being called with null pointers.
        if (!blob->bytes.empty()) {
            if (missing(buffer)) return HostStatus(kBadCount);
            std::memcpy(buffer, blob->bytes.data(), blob->bytes.size());
        }
        *swapped = blob->flag;
        return HostStatus(0);
    }, text(tag));
}

extern "C" HostStatus SAA_elementSetUserData(SceneHandle* scene, const ElementHandle* element, const char* tag, int32_t size,
                                             int32_t reserved, const void* data)
{
    (void)reserved;
    // The reserved argument has no effect. The tag is also handed to hostCall, as text, so a null
    // tag arrives there as an empty string while storeUserData still sees the null and refuses it.
    return hostCall("SAA_elementSetUserData", [&] { return storeUserData(scene, element, tag, size, data); }, text(tag));
}

// Differs from SAA_elementSetUserData only in the name given to hostCall. It does not insist on a
// model, and a block stored here is read back through SAA_elementGetUserData.
extern "C" HostStatus SAA_modelSetUserData(SceneHandle* scene, const ElementHandle* element, const char* tag, int32_t size,
                                           int32_t reserved, const void* data)
{
    (void)reserved;
    return hostCall("SAA_modelSetUserData", [&] { return storeUserData(scene, element, tag, size, data); }, text(tag));
}

extern "C" HostStatus SAA_elementDestroyUserData(SceneHandle* scene, const ElementHandle* element, const char* tag)
{
    return hostCall("SAA_elementDestroyUserData", [&] { return removeUserData(scene, element, tag); }, text(tag));
}

// Removes from the same store as SAA_elementDestroyUserData, so either call can delete a tag that
// the other family of calls has set.
extern "C" HostStatus SAA_modelDestroyUserData(SceneHandle* scene, const ElementHandle* element, const char* tag)
{
    return hostCall("SAA_modelDestroyUserData", [&] { return removeUserData(scene, element, tag); }, text(tag));
}

// ---------------------------------------------------------------------------------------------
// Selection. See README: selection.

extern "C" HostStatus SAA_selectlistGetNbElements(SceneHandle* scene, int32_t* n)
{
    return hostCall("SAA_selectlistGetNbElements", [&] {
        Scene* s = nullptr;
        HostStatus st = resolveScene(scene, &s);
        if (st != 0) return st;
        if (missing(n)) return HostStatus(kBadCount);
        *n = static_cast<int32_t>(s->selection.size());
        // Comes after the real count has been written, because it works on the output in place.
        applyForcedCount("SAA_selectlistGetNbElements", n);
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_selectlistGetElements(SceneHandle* scene, int32_t n, ElementHandle* elements)
{
    return hostCall("SAA_selectlistGetElements", [&] {
        Scene* s = nullptr;
        HostStatus st = resolveScene(scene, &s);
        if (st != 0) return st;
        // Asking for fewer than are selected returns the first n in selection order; asking for
        // more fails instead of padding. With 3 selected, 2 is accepted and 4 is not.
        if (n < 0 || static_cast<size_t>(n) > s->selection.size()) return HostStatus(kBadCount);
        // The array may be null only when nothing is asked for, so a caller with an empty
        // selection can pass null.
        if (n > 0 && missing(elements)) return HostStatus(kBadCount);
        for (int32_t i = 0; i < n; ++i) {
            const ElementRef& r = s->selection[static_cast<size_t>(i)];
            Element* e = findElement(*s, r.chapter, r.id);
            // A reference that no longer leads to an element gives an empty handle in its place,
            // so the array is always filled to n and the positions match the selection.
            if (e) elements[i] = handleOf(*s, *e);
            else setEmpty(&elements[i]);
        }
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_selectlistGetMode(SceneHandle* scene, int32_t* mode)
{
    return hostCall("SAA_selectlistGetMode", [&] {
        Scene* s = nullptr;
        HostStatus st = resolveScene(scene, &s);
        if (st != 0) return st;
        if (missing(mode)) return HostStatus(kBadCount);
        *mode = s->selectMode;
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_selectlistSetElements(SceneHandle* scene, int32_t flag, int32_t n, const ElementHandle* elements)
{
    return hostCall("SAA_selectlistSetElements", [&] {
        Scene* s = nullptr;
        HostStatus st = resolveScene(scene, &s);
        if (st != 0) return st;
        if (n < 0 || (n > 0 && missing(elements))) return HostStatus(kBadCount);
        std::vector<ElementRef> given;
        for (int32_t i = 0; i < n; ++i) {
            Element* e = nullptr;
            // All handles are resolved before the selection is touched, so a single bad one makes
            // the call fail with the selection unchanged.
            if ((st = resolveElement(*s, &elements[i], &e)) != 0) return st;
            given.push_back({e->chapter, e->id});
        }
        auto& list = s->selection;
        // Flag 0 takes the given elements out of the selection, and those not selected are passed
        // over. Any other flag adds them, in the way the selection mode allows.
        if (flag == 0) {
            for (const ElementRef& r : given) list.erase(std::remove(list.begin(), list.end(), r), list.end());
        } else if (s->selectMode == 0) {
            // Mode 0 holds one element, so the last one given replaces whatever was selected: A
            // and B given leave only B. An empty list changes nothing; emptying the selection is
            // left to SAA_selectlistClear.
            if (!given.empty()) list.assign(1, given.back());
        } else {
            // New elements go to the end and duplicates are skipped, so the order of first
            // selection is kept: A, B selected and B, C given make A, B, C.
            for (const ElementRef& r : given)
                if (std::find(list.begin(), list.end(), r) == list.end()) list.push_back(r);
        }
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_selectlistClear(SceneHandle* scene)
{
    return hostCall("SAA_selectlistClear", [&] {
        Scene* s = nullptr;
        HostStatus st = resolveScene(scene, &s);
        if (st != 0) return st;
        // The elements themselves are untouched, and so is the selection mode.
        s->selection.clear();
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_elementGetSelectionType(SceneHandle* scene, const ElementHandle* element, int32_t* type)
{
    return hostCall("SAA_elementGetSelectionType", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveIn(scene, element, kAnyChapter, &s, &e);
        if (st != 0) return st;
        if (missing(type)) return HostStatus(kBadCount);
        // Looked up by chapter and id in the selection itself; no flag on the element has to be
        // kept in step with the list.
        ElementRef self{e->chapter, e->id};
        bool selected = std::find(s->selection.begin(), s->selection.end(), self) != s->selection.end();
        *type = selected ? 1 : 0;
        return HostStatus(0);
    });
}

// ---------------------------------------------------------------------------------------------
// Wire display state: recorded, read back, drawn nowhere. See README: display state.

extern "C" HostStatus SAA_elementGetWireColor(SceneHandle* scene, const ElementHandle* element, int32_t* colour)
{
    return hostCall("SAA_elementGetWireColor", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveIn(scene, element, kAnyChapter, &s, &e);
        if (st != 0) return st;
        if (missing(colour)) return HostStatus(kBadCount);
        *colour = e->wireColor;
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_elementSetWireColor(SceneHandle* scene, const ElementHandle* element, int32_t colour)
{
    return hostCall("SAA_elementSetWireColor", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveIn(scene, element, kAnyChapter, &s, &e);
        if (st != 0) return st;
        // Any number is accepted and kept as it is, without a range check, so
        // SAA_elementGetWireColor returns exactly what was set.
        e->wireColor = colour;
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_elementSetWireType(SceneHandle* scene, const ElementHandle* element, int32_t type)
{
    return hostCall("SAA_elementSetWireType", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveIn(scene, element, kAnyChapter, &s, &e);
        if (st != 0) return st;
        e->wireType = type;
        return HostStatus(0);
    });
}
