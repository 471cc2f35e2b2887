// Function curves and their keys: the curve elements (chapter 11) that animate one channel of an
// element each, their keys in time order, evaluation, and every named curve getter and creator,
// which are only channel mappings. See README: function curves and keys.
#include "host_state.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <vector>

namespace zrsim {

namespace {

// SAA_fcurveGetKeys and SAA_fcurveKeyCreate write this word into the handles they fill, and
// isKeyHandle refuses a handle without it, so the writers and the check have to share the one
// constant.
constexpr int32_t kKeyHandleKind = 1;   // the kind word of a KeyHandle that names a key
// curveDrives compares with a strict "greater than": an activation value of 1 switches a curve on,
// while 0 or a negative value leaves it off.
constexpr double kActivationThreshold = 0.0001;

// Used by SAA_fcurveGet to tell the listed types from other channel numbers. A type that fails
// here is no error there: the caller gets an empty handle.
bool isFcurveType(int32_t type)
{
    // The range tests lean on the numeric order of the kFcurve constants, so a constant added
    // inside or moved across a range changes what is accepted here and in typeFits.
    return (type >= kFcurveScalingX && type <= kFcurvePathTranslationY) || type == kFcurveMultiKeyLattice ||
           (type >= kFcurveTranslationX && type <= kFcurveSpotInterestZ);
}

// Which FcurveTypes an element of each kind can be given a curve for; see README: curve types.
bool typeFits(const Element& element, int32_t type)
{
    // Only SAA_fcurveCreate asks this question. The named creators go through resolveFamily and
    // bring their own fixed channels, which is how a material gets its curves although it ends in
    // the default case here.
    switch (element.chapter) {
    case kChapterModel:
        return (type >= kFcurveScalingX && type <= kFcurveMultiKeyShape) || type == kFcurveMultiKeyLattice ||
               (type >= kFcurveTranslationX && type <= kFcurveTranslationZ);
    case kChapterCamera:
        return type == kFcurvePathTranslationX || type == kFcurvePathTranslationY ||
               (type >= kFcurveCameraPositionX && type <= kFcurveCameraInterestZ);
    case kChapterLight:
        return type >= kFcurveLightPositionX && type <= kFcurveSpotInterestZ;
    default:
        return false;
    }
}

// Curve lookups on a scene seen as const (evaluation never changes the scene).
const Element* liveCurve(const Scene& scene, int32_t id)
{
    // Element ids count from 1 while the table counts from 0, so id 1 lives in slot 0.
    const auto& table = scene.elements[kChapterCurve];
    // Id 0 stands for "no link" (destroyCurve resets activation links to it) and has to be caught
    // before the subtraction below, which would wrap round to a huge index.
    if (id < 1 || static_cast<size_t>(id) > table.size()) return nullptr;
    const Element* e = table[static_cast<size_t>(id) - 1].get();
    // A destroyed curve keeps its slot with alive set to false, so a filled slot alone does not
    // prove that the curve still exists.
    return (e && e->alive) ? e : nullptr;
}

// The const counterpart of findCurve, used on the evaluation path. It returns null both when the
// owner has no entry for the channel and when the entry names a curve that is no longer alive.
const Element* channelCurve(const Scene& scene, const Element& owner, int32_t channel)
{
    auto it = owner.curves.find(channel);
    return it == owner.curves.end() ? nullptr : liveCurve(scene, it->second);
}

// Every entry of a curve's order maps (time, seq) to a key id, and that id must be present in
// keys. Code that adds or removes a key has to change both containers, or at() throws here.
const Key& keyAt(const Curve& curve, KeyOrder::const_iterator it) { return curve.keys.at(it->second); }

// Largest float not above t, so that "key time > t" can be asked of a map keyed by floats.
float floatAtOrBelow(double t)
{
    // The conversion rounds to the nearest float, which may lie above t. For t = 0.1 it gives
    // about 0.1000000015, so the next line steps down to about 0.0999999940. Without the step, a
    // key stored at the upper float would count as already reached.
    float f = static_cast<float>(t);
    if (static_cast<double>(f) > t) f = std::nextafter(f, -std::numeric_limits<float>::infinity());
    return f;
}

// Value strictly between two neighbouring keys. The left key's interpolation code picks the shape:
// 0 holds its value, 2 is cubic, and every other code is linear. The caller must ensure a.time < t
// < b.time, since the length h is a divisor.
double segmentValue(const Key& a, const Key& b, double t)
{
    double va = a.value, vb = b.value;
    if (a.interpolation == 0) return va;
    // Both times are widened before subtracting, so the length is not rounded to float precision.
    double h = static_cast<double>(b.time) - static_cast<double>(a.time);
    double s = (t - static_cast<double>(a.time)) / h;
    // With keys (0, 10) and (4, 20) and t = 1, s is 0.25 and the linear result is 12.5.
    if (a.interpolation != 2) return va + (vb - va) * s;
    // Cubic Hermite with slopes in values per second, scaled to the segment's length.
    double s2 = s * s, s3 = s2 * s;
    // The slopes are per unit of time but s runs from 0 to 1 over the whole segment, hence the
    // factor h. Only a's out slope and b's in slope matter here; their other slopes belong to the
    // segments on either side.
    double m0 = static_cast<double>(a.outSlope) * h, m1 = static_cast<double>(b.inSlope) * h;
    // With both slopes 0, a value going from 0 to 10 and s = 0.25, only the vb term is left: (-2 *
    // 0.015625 + 3 * 0.0625) * 10 = 1.5625, below the linear 2.5 because the curve leaves the key
    // flat.
    return (2 * s3 - 3 * s2 + 1) * va + (s3 - 2 * s2 + s) * m0 + (-2 * s3 + 3 * s2) * vb + (s3 - s2) * m1;
}

// Files a key in three places: the curve's keys by id, its order by time, and the scene's
// keyCurve. It leaves curve.changed alone, so a caller that has to report a change sets it itself.
// The returned reference survives later insertions, because unordered_map does not move its
// elements, and ends when the key is erased.
Key& createKey(Scene& scene, Element& curveElement, float time, float value)
{
    Curve& curve = curveElement.curve;
    Key key;
    key.id = scene.nextKeyId++;
    // The sequence number makes every (time, seq) pair unique, so several keys may share a time
    // and then stand in creation order. SAA_fcurveKeyCreate needs this, as it puts all its new
    // keys at time 0.
    key.seq = scene.nextKeySeq++;
    key.time = time;
    key.value = value;
    // Copied once, at creation: setting the curve's interpolation later affects the keys made
    // after that, not those already there.
    key.interpolation = curve.interpolation;   // see README: defaults
    Key& stored = curve.keys.emplace(key.id, key).first->second;
    curve.order.emplace(std::make_pair(time, key.seq), key.id);
    // Leads from a key id back to its curve. Whoever erases a key must erase this entry too, as
    // SAA_fcurveKeyDestroy and destroyCurve do.
    scene.keyCurve[key.id] = curveElement.id;
    return stored;
}

// Changes a key's time and files it again in the order. The new time must not be NaN, which would
// break the ordering of the map; SAA_fcurveKeySetTime checks that before it calls.
void moveKey(Curve& curve, Key& key, float time)
{
    // The entry is filed under the old time, so it has to go before key.time is overwritten;
    // afterwards it could no longer be found and would stay behind as a second entry for the key.
    curve.order.erase(std::make_pair(key.time, key.seq));
    key.time = time;
    // The key keeps its sequence number, so ties at the new time are settled by age, not by who
    // arrived last: a key with seq 5 moved onto one with seq 7 comes before it.
    curve.order.emplace(std::make_pair(time, key.seq), key.id);
}

// Turns "no such curve" into an empty handle. The getters built on this report success in that
// case, so their callers must look at the handle and not only at the status.
void writeHandle(const Scene& scene, const Element* element, ElementHandle* out)
{
    if (element) *out = handleOf(scene, *element);
    else setEmpty(out);
}

// The scene is resolved first, because the curve handle can only be looked up within it. The first
// failure is returned as it is, and *curve must not be used then.
HostStatus resolveCurve(SceneHandle* sceneHandle, const ElementHandle* curveHandle, Scene** scene, Element** curve)
{
    HostStatus st = resolveScene(sceneHandle, scene);
    if (st != 0) return st;
    return resolveKind(**scene, curveHandle, kChapterCurve, curve);
}

// ---------------------------------------------------------------------------------------------
// Key handles. See README: key handles.

// One buffer reused by every key call: the host runs on one thread and key calls never nest.
std::vector<Key*>& resolvedKeys()
{
    // The pointers lead into a curve's keys and are left in the buffer after a call ends, when a
    // later call may erase the keys. Use them only inside the body that onKeys runs, after
    // resolveKeys has refilled the buffer.
    static std::vector<Key*> keys;
    return keys;
}

// A second scratch buffer with two uses: resolveKeys lists the ids of a curve by position in it,
// and SAA_fcurveKeyDestroy collects the ids to erase. They don't collide, because resolveKeys has
// finished with it before the body starts.
std::vector<int32_t>& keysByPosition()
{
    static std::vector<int32_t> ids;
    return ids;
}

// Checks only that the handle is well formed and belongs to this scene. Which curve it names (word
// 2), which key (word 3) and which position (word 4) is left to resolveKeys.
bool isKeyHandle(const Scene& scene, const KeyHandle& h)
{
    return keyHandleCheck(h) && h.words[0] == scene.id && h.words[1] == kKeyHandleKind;
}

// Resolves all n handles before the caller changes anything, so one bad handle fails the call
// whole. Handles filled for another curve name keys by position in this curve's present order.
HostStatus resolveKeys(const Scene& scene, Element& curveElement, int32_t n, const KeyHandle* handles,
                       std::vector<Key*>& out)
{
    Curve& curve = curveElement.curve;
    out.clear();
    out.reserve(static_cast<size_t>(n));
    // A handle for this curve keeps the key its check found, saving a second look-up per key;
    // those named by position are filled in below.
    int32_t byPosition = 0;
    // First pass: every handle is checked, and those filled for this curve are resolved at once.
    // Nothing in the curve changes, so returning from the middle has no effect on it.
    for (int32_t i = 0; i < n; ++i) {
        const KeyHandle& h = handles[i];
        if (!isKeyHandle(scene, h)) return kBadHandle;
        if (h.words[2] != curveElement.id) {
            // The sign is tested before the cast. A curve with 5 keys accepts positions 0 to 4;
            // position 5 fails with kBadCount, unlike a malformed handle, which gives kBadHandle.
            if (h.words[4] < 0 || static_cast<size_t>(h.words[4]) >= curve.order.size()) return kBadCount;
            ++byPosition;
            // The empty place keeps out[i] in step with handles[i], which the callers rely on to
            // pair keys with their value arrays. The second pass fills it.
            out.push_back(nullptr);
        } else {
            // Looking up by id means the handle still finds its key after the key has moved in
            // time. Once the key has been destroyed, the handle is refused.
            auto found = curve.keys.find(h.words[3]);
            if (found == curve.keys.end()) return kBadHandle;
            // The address stays valid while other keys are added or removed, because unordered_map
            // keeps its elements in place.
            out.push_back(&found->second);
        }
    }
    // The usual case, in which all handles belong to this curve, ends here without walking the
    // order.
    if (byPosition == 0) return 0;
    // Positions are read from one walk of the order, however many handles ask for one.
    std::vector<int32_t>& ids = keysByPosition();
    ids.clear();
    // Listing the whole order pays only when several positions are wanted. For a single one the
    // list stays empty, and that emptiness sends the second pass to the walk from the nearer end.
    if (byPosition > 1) {
        ids.reserve(curve.order.size());
        for (const auto& entry : curve.order) ids.push_back(entry.second);
    }
    // Second pass, over the handles of other curves only. Their positions were range-checked in
    // the first pass and the order has not changed since, so they can be used directly.
    for (int32_t i = 0; i < n; ++i) {
        const KeyHandle& h = handles[i];
        if (h.words[2] == curveElement.id) continue;
        size_t position = static_cast<size_t>(h.words[4]);
        int32_t id = 0;
        if (!ids.empty()) {
            id = ids[position];
        } else if (position < curve.order.size() / 2) {
            // Map iterators move one entry at a time, so the walk starts at the nearer end. With
            // 10 keys, position 2 is two steps from the front.
            id = std::next(curve.order.begin(), static_cast<std::ptrdiff_t>(position))->second;
        } else {
            // Counted from end(), which is one past the last key: with 10 keys, position 8 gives
            // fromEnd = 2, and two steps back reach the ninth key.
            size_t fromEnd = curve.order.size() - position;
            id = std::prev(curve.order.end(), static_cast<std::ptrdiff_t>(fromEnd))->second;
        }
        out[static_cast<size_t>(i)] = &curve.keys.at(id);
    }
    return 0;
}

// The frame of every call on n keys: resolve scene and curve, check the count and arrays, resolve
// every handle, then run body(scene, curve element, keys).
template <class Body>
HostStatus onKeys(const char* name, SceneHandle* sceneHandle, const ElementHandle* curveHandle, int32_t n,
                  const KeyHandle* handles, bool arraysGiven, Body&& body)
{
    // The order of the checks decides which error a caller sees: scene and curve first, then the
    // count, then the arrays, then the individual handles. The body runs only when all of them
    // have passed, so it can index its arrays by key without checking again.
    return hostCall(name, [&]() -> HostStatus {
        Scene* scene = nullptr;
        Element* curve = nullptr;
        HostStatus st = resolveCurve(sceneHandle, curveHandle, &scene, &curve);
        if (st != 0) return st;
        if (n < 0) return kBadCount;
        // A call on no keys succeeds before the arrays are looked at, so they may be null. The
        // body does not run either, so such a call never marks the curve as changed.
        if (n == 0) return 0;
        if (!handles || !arraysGiven) return kBadHandle;
        std::vector<Key*>& keys = resolvedKeys();
        // After this succeeds, keys holds exactly n non-null pointers in the order of the handles.
        // The same key may appear more than once.
        st = resolveKeys(*scene, *curve, n, handles, keys);
        if (st != 0) return st;
        return body(*scene, *curve, keys);
    });
}

// Calls read(i, key) with the index of the handle, so output i belongs to handle i. A key named
// twice is simply read twice. The callback returns no status, because everything that can fail was
// checked beforehand.
template <class Read>
HostStatus readKeys(const char* name, SceneHandle* scene, const ElementHandle* curve, int32_t n,
                    const KeyHandle* handles, bool outputsGiven, Read read)
{
    return onKeys(name, scene, curve, n, handles, outputsGiven,
                  [&](Scene&, Element&, std::vector<Key*>& keys) -> HostStatus {
                      for (size_t i = 0; i < keys.size(); ++i) read(i, *keys[i]);
                      return 0;
                  });
}

// See README: curve changes.
template <class Write>
HostStatus writeKeys(const char* name, SceneHandle* scene, const ElementHandle* curve, int32_t n,
                     const KeyHandle* handles, bool inputsGiven, Write write)
{
    // For fields that are not part of the time order. A key's time must not be written this way,
    // since the order would keep the old one; SAA_fcurveKeySetTime goes through moveKey instead.
    return onKeys(name, scene, curve, n, handles, inputsGiven,
                  [&](Scene&, Element& element, std::vector<Key*>& keys) -> HostStatus {
                      // When a key is named twice, the writes happen in handle order and the last
                      // one stays.
                      for (size_t i = 0; i < keys.size(); ++i) write(i, *keys[i]);
                      // Set once per successful call with at least one key, whether or not the
                      // written values differ from the old ones.
                      element.curve.changed = true;
                      return 0;
                  });
}

// ---------------------------------------------------------------------------------------------
// Curve settings.

template <class Body>
HostStatus onCurve(const char* name, SceneHandle* sceneHandle, const ElementHandle* curveHandle, bool argumentGiven,
                   Body&& body)
{
    // The frame for calls on a curve as a whole. The handles are resolved before argumentGiven is
    // looked at. Calls that need no pointer, or that check it themselves because null is allowed
    // for a count of 0, pass true.
    return hostCall(name, [&]() -> HostStatus {
        Scene* scene = nullptr;
        Element* curve = nullptr;
        HostStatus st = resolveCurve(sceneHandle, curveHandle, &scene, &curve);
        if (st != 0) return st;
        if (!argumentGiven) return kBadHandle;
        return body(*scene, *curve);
    });
}

// The member pointer says which field of Curve to read. T is deduced from both the field and the
// output pointer, so an output of the wrong width does not compile.
template <class T>
HostStatus getSetting(const char* name, SceneHandle* scene, const ElementHandle* curve, T Curve::*field, T* out)
{
    return onCurve(name, scene, curve, out != nullptr, [&](Scene&, Element& e) -> HostStatus {
        *out = e.curve.*field;
        return 0;
    });
}

// Stores the value as it is, without a range check. Evaluation copes with unlisted codes through
// its own defaults: an extrapolation code other than 2 holds the end value.
template <class T>
HostStatus setSetting(const char* name, SceneHandle* scene, const ElementHandle* curve, T Curve::*field, T value)
{
    return onCurve(name, scene, curve, true, [&](Scene&, Element& e) -> HostStatus {
        e.curve.*field = value;
        e.curve.changed = true;   // see README: curve changes
        return 0;
    });
}

// ---------------------------------------------------------------------------------------------
// Named curve getters and creators: each is a fixed list of channels on one kind of element.
// See README: one curve per channel.

enum class Family { kModel, kCamera, kLight, kMaterial };

// Translates a family into the chapter that resolveKind must find the handle in, so a named camera
// call given a light handle fails here, before any curve is looked up or made.
HostStatus resolveFamily(Scene& scene, const ElementHandle* handle, Family family, Element** element)
{
    int32_t chapter = kChapterModel;
    switch (family) {
    case Family::kModel: chapter = kChapterModel; break;
    case Family::kCamera: chapter = kChapterCamera; break;
    case Family::kLight: chapter = kChapterLight; break;
    case Family::kMaterial: chapter = kChapterMaterial; break;
    }
    HostStatus st = resolveKind(scene, handle, chapter, element);
    if (st != 0) return st;
    return 0;
}

// The one place where named getters and creators do their work. Channels and outputs are walked
// side by side, so both lists must have the same length: the loop runs over the outputs and
// advances through the channels unchecked.
HostStatus namedCurves(const char* name, SceneHandle* sceneHandle, const ElementHandle* elementHandle, Family family,
                       bool create, std::initializer_list<int32_t> channels, std::initializer_list<ElementHandle*> outs)
{
    return hostCall(name, [&]() -> HostStatus {
        Scene* scene = nullptr;
        Element* element = nullptr;
        HostStatus st = resolveScene(sceneHandle, &scene);
        if (st != 0) return st;
        st = resolveFamily(*scene, elementHandle, family, &element);
        if (st != 0) return st;
        // All outputs are checked before the first curve is made. Otherwise a creator with a null
        // third output would leave two new curves behind a failed call.
        for (ElementHandle* out : outs)
            if (!out) return kBadHandle;
        const int32_t* channel = channels.begin();
        for (ElementHandle* out : outs) {
            // Creating goes through curveOf, which hands back a curve that is already there, so
            // repeating a creator is harmless to its keys. Getting may find nothing, and
            // writeHandle then writes an empty handle.
            const Element* curve = create ? &curveOf(*scene, *element, *channel) : findCurve(*scene, *element, *channel);
            writeHandle(*scene, curve, out);
            ++channel;
        }
        return 0;
    });
}

// One channel and one output. The false passed on means that a missing curve is reported by an
// empty handle and never created.
HostStatus getCurve(const char* name, SceneHandle* scene, const ElementHandle* element, Family family, int32_t channel,
                    ElementHandle* out)
{
    return namedCurves(name, scene, element, family, false, {channel}, {out});
}

// As getCurve, but a missing curve is made, so a successful call leaves a curve on the channel.
HostStatus createCurve(const char* name, SceneHandle* scene, const ElementHandle* element, Family family,
                       int32_t channel, ElementHandle* out)
{
    return namedCurves(name, scene, element, family, true, {channel}, {out});
}

// Takes three channels with consecutive numbers, starting at first. The constants of every group
// used here must therefore stay adjacent and in the order of the outputs: X, Y, Z or R, G, B.
HostStatus getTriple(const char* name, SceneHandle* scene, const ElementHandle* element, Family family, int32_t first,
                     ElementHandle* a, ElementHandle* b, ElementHandle* c)
{
    return namedCurves(name, scene, element, family, false, {first, first + 1, first + 2}, {a, b, c});
}

// Creates whichever of the three curves are missing and keeps the others, under the same rule of
// consecutive channel numbers as getTriple.
HostStatus createTriple(const char* name, SceneHandle* scene, const ElementHandle* element, Family family,
                        int32_t first, ElementHandle* a, ElementHandle* b, ElementHandle* c)
{
    return namedCurves(name, scene, element, family, true, {first, first + 1, first + 2}, {a, b, c});
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Scene building and inspection.

Element* findCurve(Scene& scene, const Element& owner, int32_t channel)
{
    // An owner stores curve ids by channel, not pointers, so every lookup goes through the scene's
    // curve table.
    auto it = owner.curves.find(channel);
    return it == owner.curves.end() ? nullptr : findElement(scene, kChapterCurve, it->second);
}

// Get-or-create: see README: creators.
Element& curveOf(Scene& scene, Element& owner, int32_t channel)
{
    // Returning the existing curve is what keeps a channel to one curve. A second one would take
    // over the owner's entry and leave the first without a way to reach it from the owner.
    if (Element* existing = findCurve(scene, owner, channel)) return *existing;
    Element& curve = newElement(scene, kChapterCurve, "");
    // The link is kept on both sides: the curve knows its owner and channel, and the owner maps
    // the channel to the curve. Evaluation follows the second, while destroyCurve follows the
    // first to remove the second.
    curve.curve.ownerChapter = owner.chapter;
    curve.curve.ownerId = owner.id;
    curve.curve.channel = channel;
    owner.curves[channel] = curve.id;
    return curve;
}

// See README: new activation curves.
Element& newActivationCurve(Scene& scene)
{
    // Returns a curve that nothing refers to yet; the caller has to link it to whatever it
    // switches, as addActivationCurve does.
    Element& activation = newElement(scene, kChapterCurve, "");
    // Without this key the new curve stays empty, and curveDrives treats an empty activation curve
    // as "on". With it, the initial value decides at once whether the switched curve still drives.
    if (scene.hasInitialActivationKey)
        createKey(scene, activation, scene.initialActivationTime, scene.initialActivationValue);
    return activation;
}

// Get-or-create, so a curve has at most one activation curve. An existing one is returned
// untouched and gets no further initial key.
Element& addActivationCurve(Scene& scene, Element& curve)
{
    if (Element* existing = findElement(scene, kChapterCurve, curve.curve.activation)) return *existing;
    // The new element enters the same table that holds curve, but the table stores pointers to
    // elements, so the reference to curve stays good if the table grows.
    Element& activation = newActivationCurve(scene);
    // Both directions are needed: curveDrives goes from the curve to its activation, and
    // destroyCurve goes back through activationOf to clear that link when the activation curve is
    // destroyed on its own.
    activation.curve.activationOf = curve.id;
    curve.curve.activation = activation.id;
    return activation;
}

// Building access to createKey for code outside the API calls. It does not set curve.changed, and
// the time must not be NaN.
Key& addKey(Scene& scene, Element& curve, float time, float value) { return createKey(scene, curve, time, value); }

// Returns copies in time order, with keys at equal times in creation order. Changing the copies
// has no effect on the curve.
std::vector<Key> keysInOrder(const Element& curve)
{
    std::vector<Key> keys;
    keys.reserve(curve.curve.order.size());
    for (const auto& entry : curve.curve.order) keys.push_back(curve.curve.keys.at(entry.second));
    return keys;
}

// See README: evaluation and extrapolation.
double evalCurve(const Scene&, const Element& curveElement, double time)
{
    const Curve& curve = curveElement.curve;
    // Only a direct evaluation shows this 0. For a channel, curveDrives turns an empty curve away
    // first, and the static value is used.
    if (curve.order.empty()) return 0.0;
    // Comparisons with NaN are false, so it would slip past the range test below and reach the
    // search in the order, where it has no place.
    if (std::isnan(time)) return time;
    const Key& first = keyAt(curve, curve.order.begin());
    const Key& last = keyAt(curve, std::prev(curve.order.end()));
    double t0 = first.time, tn = last.time;
    double t = time;
    // Times exactly on the first or last key are not extrapolated; they go on to the normal
    // lookup.
    if (t < t0 || t > tn) {
        int32_t code = t < t0 ? curve.preExtrapolation : curve.postExtrapolation;
        double period = tn - t0;
        // Only code 2 repeats the curve; any other code holds the end value. Repeating also needs
        // a positive period, which a single key or keys all at one time don't give, and a finite
        // time, because fmod of infinity is NaN.
        if (code != 2 || !(period > 0.0) || std::isinf(t)) return t < t0 ? first.value : last.value;
        // With keys at 2 and 6 the period is 4: t = 9 gives fmod(7, 4) = 3 and is read at time 5.
        // t = 10 gives phase 0 and is read at the first key, not the last.
        double phase = std::fmod(t - t0, period);
        // fmod keeps the sign of its first argument. Before the first key, with keys at 2 and 6, t
        // = 1 gives -1, which becomes 3 and is read at time 5.
        if (phase < 0.0) phase += period;
        // Rounding in the sum could land just past the last key, so it is capped there.
        t = std::min(t0 + phase, tn);
    }
    // The largest sequence number puts the search behind all keys at that time, so next is the
    // first key strictly later than t. Where several keys share the time, the one created last is
    // therefore the one that counts.
    auto next = curve.order.upper_bound(std::make_pair(floatAtOrBelow(t), std::numeric_limits<uint64_t>::max()));
    // Stepping back is valid because t is not before the first key here, so at least that key lies
    // in front of next.
    const Key& at = keyAt(curve, std::prev(next));   // the last key at or before t
    // On a key's own time its stored value is returned without interpolation. next is the end only
    // when t is on the last key, where there is no segment to compute.
    if (next == curve.order.end() || static_cast<double>(at.time) == t) return at.value;
    // Here t lies strictly between two keys with different times, as segmentValue requires for its
    // division.
    return segmentValue(at, keyAt(curve, next), t);
}

// See README: what drives a parameter.
bool curveDrives(const Scene& scene, const Element& curveElement, double time)
{
    const Curve& curve = curveElement.curve;
    // A curve that is switched off or has no keys leaves the channel to its static value.
    if (curve.active == 0 || curve.keys.empty()) return false;
    const Element* activation = liveCurve(scene, curve.activation);
    // An activation curve can only hold a curve back once it has a key. Without one, or without
    // any activation curve, the active flag alone decides.
    if (!activation || activation->curve.keys.empty()) return true;
    // The activation curve is evaluated directly, without asking curveDrives about it. Its own
    // active flag and any activation of its own therefore play no part, and the check cannot
    // recurse.
    return evalCurve(scene, *activation, time) > kActivationThreshold;
}

// The value a parameter has at the scene's evaluation time: from the channel's curve if there is
// one and it drives, otherwise the element's static value. Nothing in the scene is changed by
// asking.
float channelValue(const Scene& scene, const Element& element, int32_t channel)
{
    const Element* curve = channelCurve(scene, element, channel);
    // Taken once, so that the test whether the curve drives and the value itself refer to the same
    // moment.
    double tau = evaluationTime(scene);
    if (curve && curveDrives(scene, *curve, tau)) return static_cast<float>(evalCurve(scene, *curve, tau));
    return staticValue(element, channel);
}

// See README: destroying curves.
void destroyCurve(Scene& scene, Element& curveElement)
{
    // Everything that refers to the curve is detached before the element is marked dead: its
    // activation curve, its owner, a curve or relations that it switches, and the scene's key
    // index.
    Curve& curve = curveElement.curve;
    // The activation curve exists only to switch this one, so it goes too. While it is destroyed,
    // it finds this curve through activationOf and resets curve.activation to 0.
    if (Element* activation = findElement(scene, kChapterCurve, curve.activation)) destroyCurve(scene, *activation);
    if (Element* owner = findElement(scene, curve.ownerChapter, curve.ownerId)) {
        auto it = owner->curves.find(curve.channel);
        // The owner's entry is removed only if it still names this curve, so an entry for a
        // different curve on the same channel survives.
        if (it != owner->curves.end() && it->second == curveElement.id) owner->curves.erase(it);
    }
    // Applies when this curve is itself an activation curve. With its link back at 0, the curve it
    // switched is governed by its active flag alone.
    if (Element* switched = findElement(scene, kChapterCurve, curve.activationOf)) {
        if (switched->curve.activation == curveElement.id) switched->curve.activation = 0;
    }
    // Relations can hold an activation curve as well. Only a relation that matches in both
    // directions is cleared.
    for (Relation& relation : scene.relations)
        if (relation.id == curve.relationOf && relation.activation == curveElement.id) relation.activation = 0;
    // Has to run while curve.keys still lists the ids; once the keys are gone, the index entries
    // could no longer be found from here.
    for (const auto& entry : curve.keys) scene.keyCurve.erase(entry.first);
    // Swapping with an empty container gives the memory back now. The dead element stays in the
    // table, so whatever it held would stay with it.
    KeyOrder().swap(curve.order);
    std::unordered_map<int32_t, Key>().swap(curve.keys);
    // The element is marked and not removed, because ids are table positions: taking it out would
    // shift the ids of all curves after it.
    curveElement.alive = false;
}

}  // namespace zrsim

using namespace zrsim;

// ---------------------------------------------------------------------------------------------
// Curves of any channel.

// See README: curve types.
extern "C" HostStatus SAA_fcurveGet(SceneHandle* sceneHandle, const ElementHandle* element, int32_t type, ElementHandle* curve)
{
    return hostCall("SAA_fcurveGet", [&]() -> HostStatus {
        Scene* scene = nullptr;
        Element* owner = nullptr;
        HostStatus st = resolveScene(sceneHandle, &scene);
        if (st != 0) return st;
        st = resolveElement(*scene, element, &owner);
        if (st != 0) return st;
        if (!curve) return kBadHandle;
        // A type outside the known ones is answered like a missing curve, with an empty handle and
        // success. SAA_fcurveCreate is stricter and returns kWrongKind.
        writeHandle(*scene, isFcurveType(type) ? findCurve(*scene, *owner, type) : nullptr, curve);
        return 0;
    });
}

extern "C" HostStatus SAA_fcurveCreate(SceneHandle* sceneHandle, const ElementHandle* element, int32_t type, ElementHandle* curve)
{
    return hostCall("SAA_fcurveCreate", [&]() -> HostStatus {
        Scene* scene = nullptr;
        Element* owner = nullptr;
        HostStatus st = resolveScene(sceneHandle, &scene);
        if (st != 0) return st;
        st = resolveElement(*scene, element, &owner);
        if (st != 0) return st;
        // Tested against the kind of element before anything is made, so a model asked for a
        // camera type comes back unchanged.
        if (!typeFits(*owner, type)) return kWrongKind;
        // Has to come before curveOf, or a call without an output would fail and still leave a new
        // curve on the element.
        if (!curve) return kBadHandle;
        *curve = handleOf(*scene, curveOf(*scene, *owner, type));
        return 0;
    });
}

extern "C" HostStatus SAA_fcurveDestroy(SceneHandle* scene, const ElementHandle* curve)
{
    // Takes the curve's keys and its activation curve with it, and the channel falls back to its
    // static value. changed is not set, since no live curve is left to carry it.
    return onCurve("SAA_fcurveDestroy", scene, curve, true, [&](Scene& s, Element& e) -> HostStatus {
        destroyCurve(s, e);
        return 0;
    });
}

extern "C" HostStatus SAA_fcurveEval(SceneHandle* scene, const ElementHandle* curve, float time, float* value)
{
    // Evaluates the curve whatever its active flag and activation curve say; only channelValue
    // takes those into account. A curve without keys gives 0.
    return onCurve("SAA_fcurveEval", scene, curve, value != nullptr, [&](Scene& s, Element& e) -> HostStatus {
        *value = static_cast<float>(evalCurve(s, e, time));
        return 0;
    });
}

extern "C" HostStatus SAA_fcurveGetInterpolation(SceneHandle* scene, const ElementHandle* curve, int32_t* code)
{
    return getSetting("SAA_fcurveGetInterpolation", scene, curve, &Curve::interpolation, code);
}

extern "C" HostStatus SAA_fcurveSetInterpolation(SceneHandle* scene, const ElementHandle* curve, int32_t code)
{
    // Sets what new keys start with. Evaluation reads the code stored in each key, so the shape of
    // existing segments is changed through SAA_fcurveKeySetInterpolation instead.
    return setSetting("SAA_fcurveSetInterpolation", scene, curve, &Curve::interpolation, code);
}

extern "C" HostStatus SAA_fcurveGetPreExtrapolation(SceneHandle* scene, const ElementHandle* curve, int32_t* code)
{
    return getSetting("SAA_fcurveGetPreExtrapolation", scene, curve, &Curve::preExtrapolation, code);
}

extern "C" HostStatus SAA_fcurveSetPreExtrapolation(SceneHandle* scene, const ElementHandle* curve, int32_t code)
{
    // Used for times before the first key: code 2 repeats the curve, and others hold the first
    // key's value.
    return setSetting("SAA_fcurveSetPreExtrapolation", scene, curve, &Curve::preExtrapolation, code);
}

extern "C" HostStatus SAA_fcurveGetPostExtrapolation(SceneHandle* scene, const ElementHandle* curve, int32_t* code)
{
    return getSetting("SAA_fcurveGetPostExtrapolation", scene, curve, &Curve::postExtrapolation, code);
}

extern "C" HostStatus SAA_fcurveSetPostExtrapolation(SceneHandle* scene, const ElementHandle* curve, int32_t code)
{
    // Used for times after the last key, with the same codes as before the first: 2 repeats,
    // others hold the last key's value.
    return setSetting("SAA_fcurveSetPostExtrapolation", scene, curve, &Curve::postExtrapolation, code);
}

extern "C" HostStatus SAA_fcurveGetActive(SceneHandle* scene, const ElementHandle* curve, int16_t* active)
{
    return getSetting("SAA_fcurveGetActive", scene, curve, &Curve::active, active);
}

extern "C" HostStatus SAA_fcurveSetActive(SceneHandle* scene, const ElementHandle* curve, int16_t active)
{
    // Zero makes the channel use its static value without touching the keys. Any other value lets
    // the curve drive, as far as its activation curve allows.
    return setSetting("SAA_fcurveSetActive", scene, curve, &Curve::active, active);
}

extern "C" HostStatus SAA_fcurveGetActivation(SceneHandle* scene, const ElementHandle* curve, ElementHandle* activation)
{
    return onCurve("SAA_fcurveGetActivation", scene, curve, activation != nullptr, [&](Scene& s, Element& e) -> HostStatus {
        // A curve without an activation curve gives an empty handle and success, as the other
        // getters do.
        writeHandle(s, findElement(s, kChapterCurve, e.curve.activation), activation);
        return 0;
    });
}

extern "C" HostStatus SAA_fcurveCreateActivation(SceneHandle* scene, const ElementHandle* curve, ElementHandle* activation)
{
    return onCurve("SAA_fcurveCreateActivation", scene, curve, activation != nullptr, [&](Scene& s, Element& e) -> HostStatus {
        // Must be asked before addActivationCurve runs; afterwards the link exists in either case,
        // and a new curve could not be told from an old one.
        bool existed = findElement(s, kChapterCurve, e.curve.activation) != nullptr;
        *activation = handleOf(s, addActivationCurve(s, e));
        if (!existed) e.curve.changed = true;   // see README: curve changes
        return 0;
    });
}

// ---------------------------------------------------------------------------------------------
// Keys.

extern "C" HostStatus SAA_fcurveGetNbKeys(SceneHandle* scene, const ElementHandle* curve, int32_t* n)
{
    return onCurve("SAA_fcurveGetNbKeys", scene, curve, n != nullptr, [&](Scene&, Element& e) -> HostStatus {
        *n = static_cast<int32_t>(e.curve.keys.size());
        // Gets the pointer after the real count has been stored, so whatever value it leaves there
        // is the one the caller sees.
        applyForcedCount("SAA_fcurveGetNbKeys", n);
        return 0;
    });
}

extern "C" HostStatus SAA_fcurveGetKeys(SceneHandle* scene, const ElementHandle* curve, int32_t n, KeyHandle* keys)
{
    return onCurve("SAA_fcurveGetKeys", scene, curve, true, [&](Scene& s, Element& e) -> HostStatus {
        // Asking for fewer keys than there are gives the first n in time order; asking for more is
        // refused with nothing written. A caller therefore needs the count first.
        if (n < 0 || static_cast<size_t>(n) > e.curve.order.size()) return kBadCount;
        if (n > 0 && !keys) return kBadHandle;
        // Each handle carries both the key's id and its position. On this curve resolveKeys goes
        // by the id; on another curve it goes by the position, which lets one set of handles
        // address matching keys on several curves.
        int32_t position = 0;
        for (auto it = e.curve.order.begin(); position < n; ++it, ++position)
            keys[position] = keyHandleOf(s, kKeyHandleKind, e.id, it->second, position);
        return 0;
    });
}

// See README: key handles, defaults.
extern "C" HostStatus SAA_fcurveKeyCreate(SceneHandle* scene, const ElementHandle* curve, int32_t n, KeyHandle* keys)
{
    return onCurve("SAA_fcurveKeyCreate", scene, curve, true, [&](Scene& s, Element& e) -> HostStatus {
        if (n < 0) return kBadCount;
        if (n == 0) return 0;
        if (!keys) return kBadHandle;
        // New keys all start at time 0 with value 0 and get their place through
        // SAA_fcurveKeySetTime. The position stored in a handle is the index within this call: on
        // a curve with keys at -1 and 2, two new keys carry 0 and 1 while they stand at 1 and 2 in
        // the order.
        for (int32_t i = 0; i < n; ++i) keys[i] = keyHandleOf(s, kKeyHandleKind, e.id, createKey(s, e, 0.0f, 0.0f).id, i);
        // Needed here because createKey does not mark the curve. A call for no keys has returned
        // by now and leaves the flag as it was.
        e.curve.changed = true;
        return 0;
    });
}

extern "C" HostStatus SAA_fcurveKeyDestroy(SceneHandle* scene, const ElementHandle* curve, int32_t n, const KeyHandle* keys)
{
    return onKeys("SAA_fcurveKeyDestroy", scene, curve, n, keys, true,
                  [&](Scene& s, Element& e, std::vector<Key*>& resolved) -> HostStatus {
                      // The same key named twice fails the whole call: see README: key calls.
                      std::vector<int32_t>& ids = keysByPosition();
                      // Ids are collected because a pointer to a key is no longer usable once that
                      // key has been erased. Working from ids also lets the duplicate check finish
                      // before the first key goes.
                      ids.clear();
                      for (const Key* key : resolved) ids.push_back(key->id);
                      // Sorting brings equal ids together for the check below. Two different
                      // handles can name one key, one by its id and one by position through
                      // another curve, so comparing the handles would not do.
                      std::sort(ids.begin(), ids.end());
                      if (std::adjacent_find(ids.begin(), ids.end()) != ids.end()) return kBadHandle;
                      for (int32_t id : ids) {
                          const Key& key = e.curve.keys.at(id);
                          // The order entry needs the key's time and seq, so it is removed while
                          // the key still exists; the next line ends the life of the reference.
                          e.curve.order.erase(std::make_pair(key.time, key.seq));
                          e.curve.keys.erase(id);
                          s.keyCurve.erase(id);
                      }
                      e.curve.changed = true;
                      return 0;
                  });
}

extern "C" HostStatus SAA_fcurveKeyGetTime(SceneHandle* scene, const ElementHandle* curve, int32_t n, const KeyHandle* keys, float* times)
{
    return readKeys("SAA_fcurveKeyGetTime", scene, curve, n, keys, times != nullptr,
                    [&](size_t i, const Key& k) { times[i] = k.time; });
}

// Not-a-number times are refused: they have no place in a time order. See README: key calls.
extern "C" HostStatus SAA_fcurveKeySetTime(SceneHandle* scene, const ElementHandle* curve, int32_t n, const KeyHandle* keys, const float* times)
{
    // Built on onKeys and not on writeKeys, because the times need a check of their own and each
    // change must also update the order.
    return onKeys("SAA_fcurveKeySetTime", scene, curve, n, keys, times != nullptr,
                  [&](Scene&, Element& e, std::vector<Key*>& resolved) -> HostStatus {
                      // All times are checked before the first key moves, so one NaN leaves every
                      // key where it was.
                      for (size_t i = 0; i < resolved.size(); ++i)
                          if (std::isnan(times[i])) return kBadCount;
                      // Positions in handles of other curves were turned into keys before this
                      // loop, so they refer to the order before the call, however the keys pass
                      // each other here. A key named twice ends at its last time.
                      for (size_t i = 0; i < resolved.size(); ++i) moveKey(e.curve, *resolved[i], times[i]);
                      e.curve.changed = true;
                      return 0;
                  });
}

extern "C" HostStatus SAA_fcurveKeyGetValue(SceneHandle* scene, const ElementHandle* curve, int32_t n, const KeyHandle* keys, float* values)
{
    return readKeys("SAA_fcurveKeyGetValue", scene, curve, n, keys, values != nullptr,
                    [&](size_t i, const Key& k) { values[i] = k.value; });
}

extern "C" HostStatus SAA_fcurveKeySetValue(SceneHandle* scene, const ElementHandle* curve, int32_t n, const KeyHandle* keys, const float* values)
{
    // Values take no part in the order, so a plain write is enough.
    return writeKeys("SAA_fcurveKeySetValue", scene, curve, n, keys, values != nullptr,
                     [&](size_t i, Key& k) { k.value = values[i]; });
}

extern "C" HostStatus SAA_fcurveKeyGetInterpolation(SceneHandle* scene, const ElementHandle* curve, int32_t n, const KeyHandle* keys, int32_t* codes)
{
    return readKeys("SAA_fcurveKeyGetInterpolation", scene, curve, n, keys, codes != nullptr,
                    [&](size_t i, const Key& k) { codes[i] = k.interpolation; });
}

extern "C" HostStatus SAA_fcurveKeySetInterpolation(SceneHandle* scene, const ElementHandle* curve, int32_t n, const KeyHandle* keys, const int32_t* codes)
{
    // A key's code shapes the segment that starts at it. Code 0 holds the value up to the next
    // key, 2 uses the slopes, and others are linear; on the last key it has no segment to act on.
    return writeKeys("SAA_fcurveKeySetInterpolation", scene, curve, n, keys, codes != nullptr,
                     [&](size_t i, Key& k) { k.interpolation = codes[i]; });
}

extern "C" HostStatus SAA_fcurveKeyGetSlope(SceneHandle* scene, const ElementHandle* curve, int32_t n, const KeyHandle* keys, float* in_slopes, float* out_slopes)
{
    // Both arrays are required; a caller interested in one side still has to give room for the
    // other.
    return readKeys("SAA_fcurveKeyGetSlope", scene, curve, n, keys, in_slopes && out_slopes, [&](size_t i, const Key& k) {
        in_slopes[i] = k.inSlope;
        out_slopes[i] = k.outSlope;
    });
}

extern "C" HostStatus SAA_fcurveKeySetSlope(SceneHandle* scene, const ElementHandle* curve, int32_t n, const KeyHandle* keys, const float* in_slopes, const float* out_slopes)
{
    // The in slope shapes the segment that ends at the key, and the out slope the one that begins
    // there. They show in the evaluation only where the segment's left key has interpolation 2.
    return writeKeys("SAA_fcurveKeySetSlope", scene, curve, n, keys, in_slopes && out_slopes, [&](size_t i, Key& k) {
        k.inSlope = in_slopes[i];
        k.outSlope = out_slopes[i];
    });
}

extern "C" HostStatus SAA_fcurveKeyGetSlopeType(SceneHandle* scene, const ElementHandle* curve, int32_t n, const KeyHandle* keys, int32_t* codes)
{
    return readKeys("SAA_fcurveKeyGetSlopeType", scene, curve, n, keys, codes != nullptr,
                    [&](size_t i, const Key& k) { codes[i] = k.slopeType; });
}

extern "C" HostStatus SAA_fcurveKeySetSlopeType(SceneHandle* scene, const ElementHandle* curve, int32_t n, const KeyHandle* keys, const int32_t* codes)
{
    // The code is kept with the key and handed back by the getter. Evaluation works from the
    // slopes themselves and does not read it, so setting it does not move the curve.
    return writeKeys("SAA_fcurveKeySetSlopeType", scene, curve, n, keys, codes != nullptr,
                     [&](size_t i, Key& k) { k.slopeType = codes[i]; });
}

extern "C" HostStatus SAA_fcurveKeyGetType(SceneHandle* scene, const ElementHandle* curve, int32_t n, const KeyHandle* keys, int32_t* codes)
{
    return readKeys("SAA_fcurveKeyGetType", scene, curve, n, keys, codes != nullptr,
                    [&](size_t i, const Key& k) { codes[i] = k.keyType; });
}

extern "C" HostStatus SAA_fcurveKeySetType(SceneHandle* scene, const ElementHandle* curve, int32_t n, const KeyHandle* keys, const int32_t* codes)
{
    // Stored for the caller like the slope type: evalCurve does not look at it, yet the curve is
    // still marked as changed.
    return writeKeys("SAA_fcurveKeySetType", scene, curve, n, keys, codes != nullptr,
                     [&](size_t i, Key& k) { k.keyType = codes[i]; });
}

extern "C" HostStatus SAA_fcurveKeyGetTagged(SceneHandle* scene, const ElementHandle* curve, int32_t n, const KeyHandle* keys, int16_t* tagged)
{
    return readKeys("SAA_fcurveKeyGetTagged", scene, curve, n, keys, tagged != nullptr,
                    [&](size_t i, const Key& k) { tagged[i] = k.tagged; });
}

extern "C" HostStatus SAA_fcurveKeySetTagged(SceneHandle* scene, const ElementHandle* curve, int32_t n, const KeyHandle* keys, const int16_t* tagged)
{
    return writeKeys("SAA_fcurveKeySetTagged", scene, curve, n, keys, tagged != nullptr,
                     [&](size_t i, Key& k) { k.tagged = tagged[i]; });
}

// ---------------------------------------------------------------------------------------------
// Models.

extern "C" HostStatus SAA_modelFcurveGetScaling(SceneHandle* scene, const ElementHandle* model, ElementHandle* cx, ElementHandle* cy, ElementHandle* cz)
{
    // Scaling uses the same channel numbers as the general curve types, so SAA_fcurveGet with
    // kFcurveScalingX reaches the same curve as cx here.
    return getTriple("SAA_modelFcurveGetScaling", scene, model, Family::kModel, kFcurveScalingX, cx, cy, cz);
}

extern "C" HostStatus SAA_modelFcurveGetRotation(SceneHandle* scene, const ElementHandle* model, ElementHandle* cx, ElementHandle* cy, ElementHandle* cz)
{
    return getTriple("SAA_modelFcurveGetRotation", scene, model, Family::kModel, kFcurveRotationX, cx, cy, cz);
}

extern "C" HostStatus SAA_modelFcurveGetTranslation(SceneHandle* scene, const ElementHandle* model, ElementHandle* cx, ElementHandle* cy, ElementHandle* cz)
{
    return getTriple("SAA_modelFcurveGetTranslation", scene, model, Family::kModel, kFcurveTranslationX, cx, cy, cz);
}

extern "C" HostStatus SAA_modelFcurveCreateScaling(SceneHandle* scene, const ElementHandle* model, ElementHandle* cx, ElementHandle* cy, ElementHandle* cz)
{
    // Curves that exist already are returned with their keys, so the call can be repeated to
    // obtain handles. New ones have no keys and leave the scaling at its static value until some
    // are added.
    return createTriple("SAA_modelFcurveCreateScaling", scene, model, Family::kModel, kFcurveScalingX, cx, cy, cz);
}

extern "C" HostStatus SAA_modelFcurveCreateRotation(SceneHandle* scene, const ElementHandle* model, ElementHandle* cx, ElementHandle* cy, ElementHandle* cz)
{
    return createTriple("SAA_modelFcurveCreateRotation", scene, model, Family::kModel, kFcurveRotationX, cx, cy, cz);
}

extern "C" HostStatus SAA_modelFcurveCreateTranslation(SceneHandle* scene, const ElementHandle* model, ElementHandle* cx, ElementHandle* cy, ElementHandle* cz)
{
    return createTriple("SAA_modelFcurveCreateTranslation", scene, model, Family::kModel, kFcurveTranslationX, cx, cy, cz);
}

extern "C" HostStatus SAA_modelFcurveGetPathPercentage(SceneHandle* scene, const ElementHandle* model, ElementHandle* curve)
{
    return getCurve("SAA_modelFcurveGetPathPercentage", scene, model, Family::kModel, kChannelPathPercentage, curve);
}

extern "C" HostStatus SAA_modelFcurveCreateNodeMatte(SceneHandle* scene, const ElementHandle* model, ElementHandle* curve)
{
    return createCurve("SAA_modelFcurveCreateNodeMatte", scene, model, Family::kModel, kChannelNodeMatte, curve);
}

// ---------------------------------------------------------------------------------------------
// Cameras.

extern "C" HostStatus SAA_cameraFcurveGetVisible(SceneHandle* scene, const ElementHandle* camera, ElementHandle* curve)
{
    return getCurve("SAA_cameraFcurveGetVisible", scene, camera, Family::kCamera, kChannelVisible, curve);
}

extern "C" HostStatus SAA_cameraFcurveGetPosition(SceneHandle* scene, const ElementHandle* camera, ElementHandle* cx, ElementHandle* cy, ElementHandle* cz)
{
    // Position channels are also curve types that typeFits accepts for a camera, so a curve made
    // by SAA_fcurveCreate with kFcurveCameraPositionX is the one found here.
    return getTriple("SAA_cameraFcurveGetPosition", scene, camera, Family::kCamera, kFcurveCameraPositionX, cx, cy, cz);
}

extern "C" HostStatus SAA_cameraFcurveGetInterest(SceneHandle* scene, const ElementHandle* camera, ElementHandle* cx, ElementHandle* cy, ElementHandle* cz)
{
    return getTriple("SAA_cameraFcurveGetInterest", scene, camera, Family::kCamera, kFcurveCameraInterestX, cx, cy, cz);
}

extern "C" HostStatus SAA_cameraFcurveGetRoll(SceneHandle* scene, const ElementHandle* camera, ElementHandle* curve)
{
    return getCurve("SAA_cameraFcurveGetRoll", scene, camera, Family::kCamera, kChannelRoll, curve);
}

extern "C" HostStatus SAA_cameraFcurveGetFieldOfView(SceneHandle* scene, const ElementHandle* camera, ElementHandle* curve)
{
    return getCurve("SAA_cameraFcurveGetFieldOfView", scene, camera, Family::kCamera, kChannelFieldOfView, curve);
}

extern "C" HostStatus SAA_cameraFcurveGetNear(SceneHandle* scene, const ElementHandle* camera, ElementHandle* curve)
{
    return getCurve("SAA_cameraFcurveGetNear", scene, camera, Family::kCamera, kChannelNear, curve);
}

extern "C" HostStatus SAA_cameraFcurveGetFar(SceneHandle* scene, const ElementHandle* camera, ElementHandle* curve)
{
    return getCurve("SAA_cameraFcurveGetFar", scene, camera, Family::kCamera, kChannelFar, curve);
}

extern "C" HostStatus SAA_cameraFcurveGetFocalLength(SceneHandle* scene, const ElementHandle* camera, ElementHandle* curve)
{
    return getCurve("SAA_cameraFcurveGetFocalLength", scene, camera, Family::kCamera, kChannelFocalLength, curve);
}

extern "C" HostStatus SAA_cameraFcurveGetFStop(SceneHandle* scene, const ElementHandle* camera, ElementHandle* curve)
{
    return getCurve("SAA_cameraFcurveGetFStop", scene, camera, Family::kCamera, kChannelFStop, curve);
}

extern "C" HostStatus SAA_cameraFcurveGetNearFocus(SceneHandle* scene, const ElementHandle* camera, ElementHandle* curve)
{
    return getCurve("SAA_cameraFcurveGetNearFocus", scene, camera, Family::kCamera, kChannelNearFocus, curve);
}

extern "C" HostStatus SAA_cameraFcurveGetFarFocus(SceneHandle* scene, const ElementHandle* camera, ElementHandle* curve)
{
    return getCurve("SAA_cameraFcurveGetFarFocus", scene, camera, Family::kCamera, kChannelFarFocus, curve);
}

extern "C" HostStatus SAA_cameraFcurveGetOutOfFocus(SceneHandle* scene, const ElementHandle* camera, ElementHandle* curve)
{
    return getCurve("SAA_cameraFcurveGetOutOfFocus", scene, camera, Family::kCamera, kChannelOutOfFocus, curve);
}

extern "C" HostStatus SAA_cameraFcurveGetCoc(SceneHandle* scene, const ElementHandle* camera, ElementHandle* curve)
{
    return getCurve("SAA_cameraFcurveGetCoc", scene, camera, Family::kCamera, kChannelCoc, curve);
}

extern "C" HostStatus SAA_cameraFcurveGetProjPlaneActive(SceneHandle* scene, const ElementHandle* camera, ElementHandle* curve)
{
    return getCurve("SAA_cameraFcurveGetProjPlaneActive", scene, camera, Family::kCamera, kChannelProjPlaneActive, curve);
}

extern "C" HostStatus SAA_cameraFcurveGetProjPlaneDistance(SceneHandle* scene, const ElementHandle* camera, ElementHandle* curve)
{
    return getCurve("SAA_cameraFcurveGetProjPlaneDistance", scene, camera, Family::kCamera, kChannelProjPlaneDistance, curve);
}

extern "C" HostStatus SAA_cameraFcurveGetProjPlaneOffset(SceneHandle* scene, const ElementHandle* camera, ElementHandle* c0, ElementHandle* c1)
{
    // The two channels are named one by one, so unlike the triples they need not have consecutive
    // numbers. Both outputs are required.
    return namedCurves("SAA_cameraFcurveGetProjPlaneOffset", scene, camera, Family::kCamera, false,
                       {kChannelProjPlaneOffset0, kChannelProjPlaneOffset1}, {c0, c1});
}

extern "C" HostStatus SAA_cameraFcurveGetProjPlaneSize(SceneHandle* scene, const ElementHandle* camera, ElementHandle* c0, ElementHandle* c1)
{
    return namedCurves("SAA_cameraFcurveGetProjPlaneSize", scene, camera, Family::kCamera, false,
                       {kChannelProjPlaneSize0, kChannelProjPlaneSize1}, {c0, c1});
}

extern "C" HostStatus SAA_cameraFcurveCreateVisible(SceneHandle* scene, const ElementHandle* camera, ElementHandle* curve)
{
    // As with every named creator, an empty curve does not yet drive its channel: camera
    // parameters keep their static values until a key is added.
    return createCurve("SAA_cameraFcurveCreateVisible", scene, camera, Family::kCamera, kChannelVisible, curve);
}

extern "C" HostStatus SAA_cameraFcurveCreatePosition(SceneHandle* scene, const ElementHandle* camera, ElementHandle* cx, ElementHandle* cy, ElementHandle* cz)
{
    return createTriple("SAA_cameraFcurveCreatePosition", scene, camera, Family::kCamera, kFcurveCameraPositionX, cx, cy, cz);
}

extern "C" HostStatus SAA_cameraFcurveCreateInterest(SceneHandle* scene, const ElementHandle* camera, ElementHandle* cx, ElementHandle* cy, ElementHandle* cz)
{
    return createTriple("SAA_cameraFcurveCreateInterest", scene, camera, Family::kCamera, kFcurveCameraInterestX, cx, cy, cz);
}

extern "C" HostStatus SAA_cameraFcurveCreateRoll(SceneHandle* scene, const ElementHandle* camera, ElementHandle* curve)
{
    return createCurve("SAA_cameraFcurveCreateRoll", scene, camera, Family::kCamera, kChannelRoll, curve);
}

extern "C" HostStatus SAA_cameraFcurveCreateFieldOfView(SceneHandle* scene, const ElementHandle* camera, ElementHandle* curve)
{
    return createCurve("SAA_cameraFcurveCreateFieldOfView", scene, camera, Family::kCamera, kChannelFieldOfView, curve);
}

extern "C" HostStatus SAA_cameraFcurveCreateNear(SceneHandle* scene, const ElementHandle* camera, ElementHandle* curve)
{
    return createCurve("SAA_cameraFcurveCreateNear", scene, camera, Family::kCamera, kChannelNear, curve);
}

extern "C" HostStatus SAA_cameraFcurveCreateFar(SceneHandle* scene, const ElementHandle* camera, ElementHandle* curve)
{
    return createCurve("SAA_cameraFcurveCreateFar", scene, camera, Family::kCamera, kChannelFar, curve);
}

extern "C" HostStatus SAA_cameraFcurveCreateFocalLength(SceneHandle* scene, const ElementHandle* camera, ElementHandle* curve)
{
    return createCurve("SAA_cameraFcurveCreateFocalLength", scene, camera, Family::kCamera, kChannelFocalLength, curve);
}

extern "C" HostStatus SAA_cameraFcurveCreateFStop(SceneHandle* scene, const ElementHandle* camera, ElementHandle* curve)
{
    return createCurve("SAA_cameraFcurveCreateFStop", scene, camera, Family::kCamera, kChannelFStop, curve);
}

extern "C" HostStatus SAA_cameraFcurveCreateNearFocus(SceneHandle* scene, const ElementHandle* camera, ElementHandle* curve)
{
    return createCurve("SAA_cameraFcurveCreateNearFocus", scene, camera, Family::kCamera, kChannelNearFocus, curve);
}

extern "C" HostStatus SAA_cameraFcurveCreateFarFocus(SceneHandle* scene, const ElementHandle* camera, ElementHandle* curve)
{
    return createCurve("SAA_cameraFcurveCreateFarFocus", scene, camera, Family::kCamera, kChannelFarFocus, curve);
}

extern "C" HostStatus SAA_cameraFcurveCreateOutOfFocus(SceneHandle* scene, const ElementHandle* camera, ElementHandle* curve)
{
    return createCurve("SAA_cameraFcurveCreateOutOfFocus", scene, camera, Family::kCamera, kChannelOutOfFocus, curve);
}

extern "C" HostStatus SAA_cameraFcurveCreateCoc(SceneHandle* scene, const ElementHandle* camera, ElementHandle* curve)
{
    return createCurve("SAA_cameraFcurveCreateCoc", scene, camera, Family::kCamera, kChannelCoc, curve);
}

// ---------------------------------------------------------------------------------------------
// Lights. The spot-light curve calls work on every light, as the spot static calls do.

extern "C" HostStatus SAA_lightFcurveGetStart(SceneHandle* scene, const ElementHandle* light, ElementHandle* curve)
{
    return getCurve("SAA_lightFcurveGetStart", scene, light, Family::kLight, kChannelLightStart, curve);
}

extern "C" HostStatus SAA_lightFcurveCreateStart(SceneHandle* scene, const ElementHandle* light, ElementHandle* curve)
{
    return createCurve("SAA_lightFcurveCreateStart", scene, light, Family::kLight, kChannelLightStart, curve);
}

extern "C" HostStatus SAA_lightFcurveGetEnd(SceneHandle* scene, const ElementHandle* light, ElementHandle* curve)
{
    return getCurve("SAA_lightFcurveGetEnd", scene, light, Family::kLight, kChannelLightEnd, curve);
}

extern "C" HostStatus SAA_lightFcurveCreateEnd(SceneHandle* scene, const ElementHandle* light, ElementHandle* curve)
{
    return createCurve("SAA_lightFcurveCreateEnd", scene, light, Family::kLight, kChannelLightEnd, curve);
}

extern "C" HostStatus SAA_lightFcurveGetColor(SceneHandle* scene, const ElementHandle* light, ElementHandle* cr, ElementHandle* cg, ElementHandle* cb)
{
    // The colour is three separate curves, and each may be missing on its own; an empty handle in
    // one output says nothing about the other two.
    return getTriple("SAA_lightFcurveGetColor", scene, light, Family::kLight, kChannelLightColorR, cr, cg, cb);
}

extern "C" HostStatus SAA_lightFcurveCreateColor(SceneHandle* scene, const ElementHandle* light, ElementHandle* cr, ElementHandle* cg, ElementHandle* cb)
{
    return createTriple("SAA_lightFcurveCreateColor", scene, light, Family::kLight, kChannelLightColorR, cr, cg, cb);
}

extern "C" HostStatus SAA_spotLightFcurveGetCone(SceneHandle* scene, const ElementHandle* light, ElementHandle* curve)
{
    return getCurve("SAA_spotLightFcurveGetCone", scene, light, Family::kLight, kChannelLightCone, curve);
}

extern "C" HostStatus SAA_spotLightFcurveCreateCone(SceneHandle* scene, const ElementHandle* light, ElementHandle* curve)
{
    return createCurve("SAA_spotLightFcurveCreateCone", scene, light, Family::kLight, kChannelLightCone, curve);
}

extern "C" HostStatus SAA_spotLightFcurveGetSpread(SceneHandle* scene, const ElementHandle* light, ElementHandle* curve)
{
    return getCurve("SAA_spotLightFcurveGetSpread", scene, light, Family::kLight, kChannelLightSpread, curve);
}

extern "C" HostStatus SAA_spotLightFcurveCreateSpread(SceneHandle* scene, const ElementHandle* light, ElementHandle* curve)
{
    return createCurve("SAA_spotLightFcurveCreateSpread", scene, light, Family::kLight, kChannelLightSpread, curve);
}

// ---------------------------------------------------------------------------------------------
// Materials.

extern "C" HostStatus SAA_materialFcurveGetSpecularDecay(SceneHandle* scene, const ElementHandle* material, ElementHandle* curve)
{
    return getCurve("SAA_materialFcurveGetSpecularDecay", scene, material, Family::kMaterial, kChannelSpecularDecay, curve);
}

extern "C" HostStatus SAA_materialFcurveCreateSpecularDecay(SceneHandle* scene, const ElementHandle* material, ElementHandle* curve)
{
    // Material channels are reached by name only: SAA_fcurveCreate refuses materials, because
    // typeFits has no case for them.
    return createCurve("SAA_materialFcurveCreateSpecularDecay", scene, material, Family::kMaterial, kChannelSpecularDecay, curve);
}

extern "C" HostStatus SAA_materialFcurveGetAmbient(SceneHandle* scene, const ElementHandle* material, ElementHandle* cr, ElementHandle* cg, ElementHandle* cb)
{
    return getTriple("SAA_materialFcurveGetAmbient", scene, material, Family::kMaterial, kChannelAmbientR, cr, cg, cb);
}

extern "C" HostStatus SAA_materialFcurveCreateAmbient(SceneHandle* scene, const ElementHandle* material, ElementHandle* cr, ElementHandle* cg, ElementHandle* cb)
{
    // Relies on the green and blue channel numbers following kChannelAmbientR directly; the
    // diffuse and specular triples make the same demand of their own first constants.
    return createTriple("SAA_materialFcurveCreateAmbient", scene, material, Family::kMaterial, kChannelAmbientR, cr, cg, cb);
}

extern "C" HostStatus SAA_materialFcurveGetDiffuse(SceneHandle* scene, const ElementHandle* material, ElementHandle* cr, ElementHandle* cg, ElementHandle* cb)
{
    return getTriple("SAA_materialFcurveGetDiffuse", scene, material, Family::kMaterial, kChannelDiffuseR, cr, cg, cb);
}

extern "C" HostStatus SAA_materialFcurveCreateDiffuse(SceneHandle* scene, const ElementHandle* material, ElementHandle* cr, ElementHandle* cg, ElementHandle* cb)
{
    return createTriple("SAA_materialFcurveCreateDiffuse", scene, material, Family::kMaterial, kChannelDiffuseR, cr, cg, cb);
}

extern "C" HostStatus SAA_materialFcurveGetSpecular(SceneHandle* scene, const ElementHandle* material, ElementHandle* cr, ElementHandle* cg, ElementHandle* cb)
{
    return getTriple("SAA_materialFcurveGetSpecular", scene, material, Family::kMaterial, kChannelSpecularR, cr, cg, cb);
}

extern "C" HostStatus SAA_materialFcurveCreateSpecular(SceneHandle* scene, const ElementHandle* material, ElementHandle* cr, ElementHandle* cg, ElementHandle* cb)
{
    return createTriple("SAA_materialFcurveCreateSpecular", scene, material, Family::kMaterial, kChannelSpecularR, cr, cg, cb);
}

extern "C" HostStatus SAA_materialFcurveGetReflection(SceneHandle* scene, const ElementHandle* material, ElementHandle* curve)
{
    return getCurve("SAA_materialFcurveGetReflection", scene, material, Family::kMaterial, kChannelReflection, curve);
}

extern "C" HostStatus SAA_materialFcurveCreateReflection(SceneHandle* scene, const ElementHandle* material, ElementHandle* curve)
{
    return createCurve("SAA_materialFcurveCreateReflection", scene, material, Family::kMaterial, kChannelReflection, curve);
}

extern "C" HostStatus SAA_materialFcurveGetTransparency(SceneHandle* scene, const ElementHandle* material, ElementHandle* curve)
{
    return getCurve("SAA_materialFcurveGetTransparency", scene, material, Family::kMaterial, kChannelTransparency, curve);
}

extern "C" HostStatus SAA_materialFcurveCreateTransparency(SceneHandle* scene, const ElementHandle* material, ElementHandle* curve)
{
    return createCurve("SAA_materialFcurveCreateTransparency", scene, material, Family::kMaterial, kChannelTransparency, curve);
}

extern "C" HostStatus SAA_materialFcurveGetRefractiveIndex(SceneHandle* scene, const ElementHandle* material, ElementHandle* curve)
{
    return getCurve("SAA_materialFcurveGetRefractiveIndex", scene, material, Family::kMaterial, kChannelRefractiveIndex, curve);
}

extern "C" HostStatus SAA_materialFcurveCreateRefractiveIndex(SceneHandle* scene, const ElementHandle* material, ElementHandle* curve)
{
    return createCurve("SAA_materialFcurveCreateRefractiveIndex", scene, material, Family::kMaterial, kChannelRefractiveIndex, curve);
}

extern "C" HostStatus SAA_materialFcurveGetBlurDecay(SceneHandle* scene, const ElementHandle* material, ElementHandle* curve)
{
    return getCurve("SAA_materialFcurveGetBlurDecay", scene, material, Family::kMaterial, kChannelBlurDecay, curve);
}

extern "C" HostStatus SAA_materialFcurveCreateBlurDecay(SceneHandle* scene, const ElementHandle* material, ElementHandle* curve)
{
    return createCurve("SAA_materialFcurveCreateBlurDecay", scene, material, Family::kMaterial, kChannelBlurDecay, curve);
}

extern "C" HostStatus SAA_materialFcurveGetBlurWidth(SceneHandle* scene, const ElementHandle* material, ElementHandle* curve)
{
    return getCurve("SAA_materialFcurveGetBlurWidth", scene, material, Family::kMaterial, kChannelBlurWidth, curve);
}

extern "C" HostStatus SAA_materialFcurveCreateBlurWidth(SceneHandle* scene, const ElementHandle* material, ElementHandle* curve)
{
    return createCurve("SAA_materialFcurveCreateBlurWidth", scene, material, Family::kMaterial, kChannelBlurWidth, curve);
}
