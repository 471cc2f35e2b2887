// Relations: pairs (A element, B element, type) with an active flag and an optional activation
// curve, the queries over them, and what active pairs do at evaluation. See README: relations.
#include "relations.h"

#include "content_calls.h"
#include "host_state.h"
#include "transforms.h"

#include <algorithm>
#include <string>
#include <vector>

namespace zrsim {

namespace {

// An activation curve switches its pair on only while its value is strictly above this, so a curve
// resting at zero, or a hair over it from rounding, keeps the pair off.
constexpr double kActivationThreshold = 0.0001;
constexpr int32_t kRelationTexture = 301;   // a 2D texture put on a model

ElementRef refOf(const Element& e) { return {e.chapter, e.id}; }

// The match is directional: with the same type, (x, y) and (y, x) are two different pairs.
bool pairIs(const Relation& r, ElementRef a, ElementRef b, int32_t type)
{
    return r.type == type && r.aChapter == a.chapter && r.aId == a.id && r.bChapter == b.chapter && r.bId == b.id;
}

// Walks the pairs in creation order. The pointer goes into Scene::relations, so it is good only
// until a pair is added to or erased from that vector.
Relation* findPair(Scene& scene, ElementRef a, ElementRef b, int32_t type)
{
    for (Relation& r : scene.relations)
        if (pairIs(r, a, b, type)) return &r;
    return nullptr;
}

// The nA x nB pairs named by two handle lists, A-major, as element references.
struct PairList {
    // With two A handles and three B handles the order is a0b0, a0b1, a0b2, a1b0 and so on, so
    // (a1, b0) sits at index 3. The plug-in's flag and curve arrays are indexed in this same
    // order.
    std::vector<std::pair<ElementRef, ElementRef>> pairs;
};

// Both lists are resolved in full before the first pair is written, so a handle that fails leaves
// `out` as it was. The status returned is that of the first failing handle, A list first.
HostStatus resolvePairs(Scene& scene, int32_t nA, const ElementHandle* a, int32_t nB, const ElementHandle* b,
                        PairList* out)
{
    // A zero count is accepted, with or without an array, and gives an empty pair list. Handles in
    // the other list are still resolved, so a bad one there fails the call all the same.
    if (nA < 0 || nB < 0) return kBadCount;
    if ((nA > 0 && !a) || (nB > 0 && !b)) return kBadCount;
    std::vector<ElementRef> as, bs;
    for (int32_t i = 0; i < nA; ++i) {
        Element* e = nullptr;
        HostStatus st = resolveElement(scene, &a[i], &e);
        if (st != 0) return st;
        as.push_back(refOf(*e));
    }
    for (int32_t i = 0; i < nB; ++i) {
        Element* e = nullptr;
        HostStatus st = resolveElement(scene, &b[i], &e);
        if (st != 0) return st;
        bs.push_back(refOf(*e));
    }
    // The nesting sets the A-major order; swapping the loops would attach the callers' per-pair
    // values to the wrong pairs.
    for (ElementRef x : as)
        for (ElementRef y : bs) out->pairs.push_back({x, y});
    return 0;
}

// Every call that names pairs checks its scene before the elements named in it.
HostStatus resolveScenePairs(SceneHandle* scene, int32_t nA, const ElementHandle* a, int32_t nB,
                             const ElementHandle* b, Scene** s, PairList* out)
{
    // *s is dereferenced only once the scene has resolved.
    HostStatus st = resolveScene(scene, s);
    if (st != 0) return st;
    return resolvePairs(**s, nA, a, nB, b, out);
}

// Every named pair must exist; their records in the order named.
HostStatus existingPairs(Scene& scene, const PairList& list, int32_t type, std::vector<Relation*>* out)
{
    // On a refusal `out` may already hold some records, so callers must return before acting on
    // any. A pair named twice appears twice, as the same pointer. Callers must not add or erase
    // pairs while they hold these pointers.
    for (const auto& p : list.pairs) {
        Relation* r = findPair(scene, p.first, p.second, type);
        if (!r) return kRefused;
        out->push_back(r);
    }
    return 0;
}

// The elements related to `element` by the type: flag 0 its A elements (it is B), flag 1 its B
// elements (it is A), in pair-creation order.
HostStatus relatedElements(Scene& scene, const ElementHandle* handle, int32_t flag, int32_t type,
                           std::vector<ElementRef>* out)
{
    Element* e = nullptr;
    HostStatus st = resolveElement(scene, handle, &e);
    if (st != 0) return st;
    // Checked here rather than in the callers, because the list call passes the plug-in's cursor
    // as the flag: a cursor other than 0 or 1 is refused by this line.
    if (flag != 0 && flag != 1) return kBadCount;
    // One entry per matching pair, without merging. For pairs (a, m) and (b, m) of the type, flag
    // 0 on m gives a, b, and flag 1 on a gives m.
    for (const Relation& r : scene.relations) {
        if (r.type != type) continue;
        if (flag == 0 && r.bChapter == e->chapter && r.bId == e->id) out->push_back({r.aChapter, r.aId});
        if (flag == 1 && r.aChapter == e->chapter && r.aId == e->id) out->push_back({r.bChapter, r.bId});
    }
    return 0;
}

// First half of the two-step query: the plug-in learns the count here, sizes its array, then calls
// listRelated with the cursor it got back.
HostStatus countRelated(SceneHandle* scene, const ElementHandle* element, int32_t flag, int32_t type,
                        int32_t* cursor, int32_t* n)
{
    Scene* s = nullptr;
    HostStatus st = resolveScene(scene, &s);
    if (st != 0) return st;
    if (missing(cursor, n)) return kBadCount;
    std::vector<ElementRef> related;
    st = relatedElements(*s, element, flag, type, &related);
    if (st != 0) return st;
    // The cursor is the query's flag, so that the list call can repeat the query. See README: relations.
    *cursor = flag;
    *n = static_cast<int32_t>(related.size());
    return 0;
}

// Nothing is kept between the count and the list call: the query runs again with the cursor as its
// flag, so the list reflects the pairs as they are now, not as they were when counted.
HostStatus listRelated(SceneHandle* scene, const ElementHandle* element, int32_t type, int32_t cursor, int32_t n,
                       ElementHandle* elements)
{
    Scene* s = nullptr;
    HostStatus st = resolveScene(scene, &s);
    if (st != 0) return st;
    std::vector<ElementRef> related;
    st = relatedElements(*s, element, cursor, type, &related);
    if (st != 0) return st;
    // Asking for fewer than exist is allowed and gives the oldest pairs first. With three related
    // elements, n = 2 fills two handles and n = 4 is refused before anything is written.
    if (n < 0 || n > static_cast<int32_t>(related.size())) return kBadCount;
    if (n > 0 && missing(elements)) return kBadCount;
    for (int32_t i = 0; i < n; ++i) {
        // An element that is no longer found gets an empty handle rather than being skipped, so
        // the later entries keep their places.
        Element* e = findElement(*s, related[static_cast<size_t>(i)].chapter, related[static_cast<size_t>(i)].id);
        elements[i] = e ? handleOf(*s, *e) : emptyHandle();
    }
    return 0;
}

// Checks every pair before adding the first, so a refused call leaves the scene's pairs and its id
// counter unchanged.
HostStatus createPairs(Scene& scene, const PairList& list, int32_t type)
{
    for (size_t i = 0; i < list.pairs.size(); ++i) {
        const auto& p = list.pairs[i];
        if (findPair(scene, p.first, p.second, type)) return kRefused;
        // Catches a repeat within the call itself, which findPair can't see because nothing has
        // been added yet. A list {x} with B list {y, y} names (x, y) twice, and the second one
        // refuses the whole call.
        for (size_t j = 0; j < i; ++j)
            if (list.pairs[j].first == p.first && list.pairs[j].second == p.second) return kRefused;
    }
    for (const auto& p : list.pairs) {
        Relation r;
        r.id = scene.nextRelationId++;
        r.aChapter = p.first.chapter;
        r.aId = p.first.id;
        r.bChapter = p.second.chapter;
        r.bId = p.second.id;
        r.type = type;
        // Remembers the evaluation count at which the pair came on, so that switchPair can tell
        // whether an evaluation has run since.
        r.onSince = scene.evaluations;
        scene.relations.push_back(r);
    }
    return 0;
}

// One pair from the plug-in's single model and single other element; see README: relations.
HostStatus createSinglePair(SceneHandle* scene, const ElementHandle* model, const ElementHandle* other,
                            int32_t otherChapter, int32_t type)
{
    Scene* s = nullptr;
    Element* m = nullptr;
    Element* o = nullptr;
    // The model is checked before the other element, so its status is the one returned when both
    // are bad.
    HostStatus st = resolveIn(scene, model, kChapterModel, &s, &m);
    if (st != 0) return st;
    st = resolveKind(*s, other, otherChapter, &o);
    if (st != 0) return st;
    PairList list;
    // The sides swap here: the plug-in names the model first, but the pair stores the other
    // element as A and the model as B.
    list.pairs.push_back({refOf(*o), refOf(*m)});
    return createPairs(*s, list, type);
}

// Elements whose placement is being worked out right now: a relation back to one of them closes
// a cycle, which is cut there. The host is single-threaded.
std::vector<ElementRef>& evaluationStack()
{
    // One stack serves both applyModelRelations and relatedCameraTarget, so each must pop exactly
    // what it pushed.
    static std::vector<ElementRef> stack;
    return stack;
}

bool onStack(ElementRef e)
{
    const auto& stack = evaluationStack();
    return std::find(stack.begin(), stack.end(), e) != stack.end();
}

// A placement pair switched off after it has acted leaves B where it last put it: B's driven
// component at the latest evaluation time goes into B's statics, solved through B's parent, and
// B's children move with it, as they did while the pair drove it. See README: relations.
void freezeDrivenComponent(Scene& scene, Relation& r)
{
    // Only a model is frozen. For any other B this returns with the pair still active, and
    // switchPair then stores the new flag.
    Element* b = findElement(scene, r.bChapter, r.bId);
    if (!b || b->chapter != kChapterModel) return;
    const bool wasEvaluating = scene.evaluating;
    const float wasTime = scene.evalTime;
    // The scene is put into evaluation at the latest noted time while the matrices are worked out;
    // the caller's own evaluation state is saved above and restored at the end.
    scene.evaluating = true;
    scene.evalTime = scene.latestEvalTime;
    // The driven matrix must be taken before the flag is cleared, because relationActs rejects an
    // inactive pair and the pair's effect would be missing from the result.
    Mat4 driven = globalMatrix(scene, *b);
    r.active = 0;
    Mat4 inverseParent;
    // Turns the global placement into one relative to the parent. Without rotation or scaling, a
    // parent at x = 10 and B driven to x = 12 give a local x of 2. If the parent's matrix can't be
    // inverted, B's statics stay as they were, and the pair still goes off.
    if (invert(parentGlobalMatrix(scene, *b), &inverseParent)) {
        Pose local = decompose(multiply(driven, inverseParent));
        // Only the component this pair type drives is written; the other two stay with whatever
        // sets them.
        if (r.type == kRelationPosition)
            writeTriple(*b, {kFcurveTranslationX, kFcurveTranslationY, kFcurveTranslationZ},
                        static_cast<float>(local.translation.x), static_cast<float>(local.translation.y),
                        static_cast<float>(local.translation.z));
        else if (r.type == kRelationRotation)
            writeTriple(*b, {kFcurveRotationX, kFcurveRotationY, kFcurveRotationZ}, static_cast<float>(local.rotation.x),
                        static_cast<float>(local.rotation.y), static_cast<float>(local.rotation.z));
        else
            writeTriple(*b, {kFcurveScalingX, kFcurveScalingY, kFcurveScalingZ}, static_cast<float>(local.scaling.x),
                        static_cast<float>(local.scaling.y), static_cast<float>(local.scaling.z));
    }
    // Reached whether or not the inverse existed, so the scene never stays in the borrowed
    // evaluation state.
    scene.evaluating = wasEvaluating;
    scene.evalTime = wasTime;
}

// Any nonzero flag counts as on. The switch has side effects only when the state really changes;
// repeating the current state neither freezes B nor restarts onSince.
void switchPair(Scene& scene, Relation& r, int16_t active)
{
    const bool placement = r.type == kRelationPosition || r.type == kRelationRotation || r.type == kRelationScaling;
    // Example: a pair switched on at evaluation count 5 and off while the count is still 5 never
    // placed B, so nothing is frozen; at count 6 it may have, and B keeps that placement. This
    // must run before the flag changes below.
    if (r.active != 0 && active == 0 && placement && scene.evaluations > r.onSince) freezeDrivenComponent(scene, r);
    if (r.active == 0 && active != 0) r.onSince = scene.evaluations;
    r.active = active;
}

}  // namespace

// Feeds the freeze on switching off: the count shows whether a pair has been through an
// evaluation, and the time is the one at which B's placement is then taken.
void noteEvaluation(Scene& scene, float time)
{
    ++scene.evaluations;
    scene.latestEvalTime = time;
}

bool relationActs(const Scene& scene, const Relation& relation, double time)
{
    if (relation.active == 0) return false;
    if (relation.activation == 0) return true;
    Element* curve = findElement(const_cast<Scene&>(scene), kChapterCurve, relation.activation);
    if (!curve || curve->curve.keys.empty()) return true;
    return evalCurve(scene, *curve, time) > kActivationThreshold;
}

// Works on B's global matrix: each acting pair replaces one component with that of its A element.
// Position, rotation and scaling pairs combine, and among pairs of one type the last created that
// acts wins. With two position pairs whose A elements lie at x = 1 and x = 5, the model ends at x
// = 5.
Mat4 applyModelRelations(const Scene& scene, const Element& model, const Mat4& unconstrained)
{
    // A model already being worked out further up gets its unconstrained matrix, which ends the
    // recursion.
    if (model.chapter != kChapterModel || onStack(refOf(model))) return unconstrained;
    const double time = evaluationTime(scene);
    // Pushed before any A element is evaluated, since working out A may lead back to this model.
    evaluationStack().push_back(refOf(model));
    Pose pose = decompose(unconstrained);
    bool changed = false;
    for (const Relation& r : scene.relations) {
        if (r.bChapter != model.chapter || r.bId != model.id) continue;
        if (r.type != kRelationPosition && r.type != kRelationRotation && r.type != kRelationScaling) continue;
        if (!relationActs(scene, r, time)) continue;
        Element* a = findElement(const_cast<Scene&>(scene), r.aChapter, r.aId);
        // With position pairs (a, b) and (b, a), evaluating b asks for a's position; a's own pair
        // back to b is skipped there, so b follows a as a stands without that pair.
        if (!a || onStack(refOf(*a))) continue;
        if (r.type == kRelationPosition) {
            pose.translation = globalPosition(scene, *a);
        } else {
            Pose source = decompose(globalMatrix(scene, *a));
            if (r.type == kRelationRotation)
                pose.rotation = source.rotation;
            else
                pose.scaling = source.scaling;
        }
        changed = true;
    }
    // The loop above leaves only through its end, so push and pop stay matched. An early return
    // added there would leave the model on the stack, and its relations would be ignored from then
    // on.
    evaluationStack().pop_back();
    // When no pair acted the input goes back untouched, without a round trip through Pose that
    // could alter it.
    return changed ? compose(pose) : unconstrained;
}

// Finds the global position a camera is tied to by pairs of the given type, with the camera as B.
// *target is written only when an acting pair is found, so the caller's value survives a false
// result. With several acting pairs the last created wins.
bool relatedCameraTarget(const Scene& scene, const Element& camera, int32_t type, Vec3* target)
{
    if (camera.chapter != kChapterCamera || onStack(refOf(camera))) return false;
    const double time = evaluationTime(scene);
    // The camera is on the stack while its A elements are evaluated, for the same reason as a
    // model in applyModelRelations.
    evaluationStack().push_back(refOf(camera));
    bool found = false;
    for (const Relation& r : scene.relations) {
        if (r.type != type || r.bChapter != camera.chapter || r.bId != camera.id) continue;
        if (!relationActs(scene, r, time)) continue;
        Element* a = findElement(const_cast<Scene&>(scene), r.aChapter, r.aId);
        if (!a || onStack(refOf(*a))) continue;
        *target = globalPosition(scene, *a);
        found = true;
    }
    evaluationStack().pop_back();
    return found;
}

}  // namespace zrsim

using namespace zrsim;

// Creates the full cross product of the two lists or nothing: two A and three B handles make six
// pairs, and a single one that already exists refuses them all.
extern "C" HostStatus SAA_relationCreate(SceneHandle* scene, int32_t n_a, const ElementHandle* a, int32_t n_b,
                                         const ElementHandle* b, int32_t type, int32_t reserved)
{
    (void)reserved;
    return hostCall("SAA_relationCreate", [&] {
        Scene* s = nullptr;
        PairList list;
        HostStatus st = resolveScenePairs(scene, n_a, a, n_b, b, &s, &list);
        if (st != 0) return st;
        return createPairs(*s, list, type);
    }, std::to_string(type));
}

extern "C" HostStatus SAA_relationDestroy(SceneHandle* scene, int32_t n_a, const ElementHandle* a, int32_t n_b,
                                          const ElementHandle* b, int32_t type)
{
    return hostCall("SAA_relationDestroy", [&] {
        Scene* s = nullptr;
        PairList list;
        HostStatus st = resolveScenePairs(scene, n_a, a, n_b, b, &s, &list);
        if (st != 0) return st;
        // Each named pair is looked up before the first is removed, so one unknown pair leaves the
        // others in place.
        std::vector<Relation*> found;
        st = existingPairs(*s, list, type, &found);
        if (st != 0) return st;
        // Ids are copied out because the erase below shifts the vector, after which the pointers
        // in `found` no longer point at the pairs they were found for.
        std::vector<int32_t> ids, curves;
        for (Relation* r : found) {
            ids.push_back(r->id);
            if (r->activation) curves.push_back(r->activation);
        }
        auto named = [&](const Relation& r) { return std::find(ids.begin(), ids.end(), r.id) != ids.end(); };
        s->relations.erase(std::remove_if(s->relations.begin(), s->relations.end(), named), s->relations.end());
        // The curves go after their pairs, so no surviving record refers to a curve that has been
        // destroyed.
        for (int32_t id : curves)
            if (Element* c = findElement(*s, kChapterCurve, id)) destroyCurve(*s, *c);
        return HostStatus(0);
    }, std::to_string(type));
}

extern "C" HostStatus SAA_relationGetNbElements(SceneHandle* scene, const ElementHandle* element, int32_t flag,
                                                int32_t type, int32_t* cursor, int32_t* n)
{
    return hostCall("SAA_relationGetNbElements", [&] { return countRelated(scene, element, flag, type, cursor, n); },
                    std::to_string(type));
}

// The cursor must be the one the count call returned for this element and type; a cursor from the
// opposite flag lists the other side of the relation.
extern "C" HostStatus SAA_relationGetElements(SceneHandle* scene, const ElementHandle* element, int32_t type,
                                              int32_t cursor, int32_t n, ElementHandle* elements)
{
    return hostCall("SAA_relationGetElements", [&] { return listRelated(scene, element, type, cursor, n, elements); },
                    std::to_string(type));
}

extern "C" HostStatus SAA_relationGetNbElementsExtended(SceneHandle* scene, const ElementHandle* element,
                                                        int32_t flag, int32_t type, int32_t reserved1,
                                                        int32_t reserved2, int32_t* cursor, int32_t* n)
{
    (void)reserved1;
    (void)reserved2;
    // The reserved arguments have no effect, so this gives the same count and cursor as
    // SAA_relationGetNbElements.
    return hostCall("SAA_relationGetNbElementsExtended",
                    [&] { return countRelated(scene, element, flag, type, cursor, n); }, std::to_string(type));
}

extern "C" HostStatus SAA_relationGetElementsExtended(SceneHandle* scene, const ElementHandle* element, int32_t type,
                                                      int32_t reserved1, int32_t reserved2, int32_t cursor, int32_t n,
                                                      ElementHandle* elements)
{
    (void)reserved1;
    (void)reserved2;
    return hostCall("SAA_relationGetElementsExtended",
                    [&] { return listRelated(scene, element, type, cursor, n, elements); }, std::to_string(type));
}

extern "C" HostStatus SAA_relationGetActive(SceneHandle* scene, int32_t n_a, const ElementHandle* a, int32_t n_b,
                                            const ElementHandle* b, int32_t type, int16_t* active)
{
    return hostCall("SAA_relationGetActive", [&] {
        Scene* s = nullptr;
        PairList list;
        HostStatus st = resolveScenePairs(scene, n_a, a, n_b, b, &s, &list);
        if (st != 0) return st;
        // A null output is accepted only when the lists name no pairs.
        if (!list.pairs.empty() && missing(active)) return HostStatus(kBadCount);
        std::vector<Relation*> found;
        st = existingPairs(*s, list, type, &found);
        if (st != 0) return st;
        for (size_t i = 0; i < found.size(); ++i) active[i] = found[i]->active;
        return HostStatus(0);
    }, std::to_string(type));
}

extern "C" HostStatus SAA_relationSetActive(SceneHandle* scene, int32_t n_a, const ElementHandle* a, int32_t n_b,
                                            const ElementHandle* b, int32_t type, const int16_t* active)
{
    return hostCall("SAA_relationSetActive", [&] {
        Scene* s = nullptr;
        PairList list;
        HostStatus st = resolveScenePairs(scene, n_a, a, n_b, b, &s, &list);
        if (st != 0) return st;
        if (!list.pairs.empty() && !active) return HostStatus(kBadCount);
        std::vector<Relation*> found;
        st = existingPairs(*s, list, type, &found);
        if (st != 0) return st;
        // Pairs are switched in the order named, and all of them were found beforehand, so a
        // missing pair leaves every flag unchanged. A pair named twice ends with its last value.
        for (size_t i = 0; i < found.size(); ++i) switchPair(*s, *found[i], active[i]);
        return HostStatus(0);
    }, std::to_string(type));
}

extern "C" HostStatus SAA_relationFcurveGetActivation(SceneHandle* scene, int32_t n_a, const ElementHandle* a,
                                                      int32_t n_b, const ElementHandle* b, int32_t type,
                                                      ElementHandle* curves)
{
    return hostCall("SAA_relationFcurveGetActivation", [&] {
        Scene* s = nullptr;
        PairList list;
        HostStatus st = resolveScenePairs(scene, n_a, a, n_b, b, &s, &list);
        if (st != 0) return st;
        if (!list.pairs.empty() && missing(curves)) return HostStatus(kBadCount);
        // Finds nothing quietly, as every curve getter does.
        for (size_t i = 0; i < list.pairs.size(); ++i) {
            // A pair that doesn't exist and a pair without a curve both give an empty handle, and
            // the call still succeeds.
            Relation* r = findPair(*s, list.pairs[i].first, list.pairs[i].second, type);
            Element* c = r ? findElement(*s, kChapterCurve, r->activation) : nullptr;
            curves[i] = c ? handleOf(*s, *c) : emptyHandle();
        }
        return HostStatus(0);
    }, std::to_string(type));
}

extern "C" HostStatus SAA_relationFcurveCreateActivation(SceneHandle* scene, int32_t n_a, const ElementHandle* a,
                                                         int32_t n_b, const ElementHandle* b, int32_t type,
                                                         ElementHandle* curves)
{
    return hostCall("SAA_relationFcurveCreateActivation", [&] {
        Scene* s = nullptr;
        PairList list;
        HostStatus st = resolveScenePairs(scene, n_a, a, n_b, b, &s, &list);
        if (st != 0) return st;
        if (!list.pairs.empty() && missing(curves)) return HostStatus(kBadCount);
        std::vector<Relation*> found;
        // Unlike the getter, this refuses the whole call if a named pair doesn't exist, before any
        // curve is made.
        st = existingPairs(*s, list, type, &found);
        if (st != 0) return st;
        // Get-or-create, as every curve creator.
        for (size_t i = 0; i < found.size(); ++i) {
            Relation* r = found[i];
            Element* c = findElement(*s, kChapterCurve, r->activation);
            if (!c) {
                c = &newActivationCurve(*s);
                // The link is kept in both directions, the curve holding the pair's id and the
                // pair the curve's; relationActs follows the pair's side to find the curve.
                c->curve.relationOf = r->id;
                r->activation = c->id;
            }
            curves[i] = handleOf(*s, *c);
        }
        return HostStatus(0);
    }, std::to_string(type));
}

// The material is stored as A and the model as B, so SAA_relationDestroy has to name the material
// in its A list and the model in its B list to remove this pair.
extern "C" HostStatus SAA_modelRelationCreateMat(SceneHandle* scene, const ElementHandle* model,
                                                 const ElementHandle* material)
{
    return hostCall("SAA_modelRelationCreateMat",
                    [&] { return createSinglePair(scene, model, material, kChapterMaterial, kRelationMaterial); });
}

extern "C" HostStatus SAA_modelRelationCreateT2DGlb(SceneHandle* scene, const ElementHandle* model,
                                                    const ElementHandle* texture)
{
    // The sides are as for a material: the texture is A and the model is B. Putting the same
    // texture on the same model a second time is refused by createPairs.
    return hostCall("SAA_modelRelationCreateT2DGlb",
                    [&] { return createSinglePair(scene, model, texture, kChapterTexture, kRelationTexture); });
}
