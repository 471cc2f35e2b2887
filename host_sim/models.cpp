// Models: kinds, hierarchy, placement, geometry and creation. See README: transforms, hierarchy,
// geometry.
#include "content_calls.h"
#include "host_state.h"
#include "transforms.h"
#include "relations.h"

#include <algorithm>
#include <limits>

namespace zrsim {

namespace {

// Answers the host's calls on models: hierarchy, placement, geometry and creation. Placement is
// kept as scaling, rotation and translation channels. The local matrix is composed from them, and
// the global matrix is the local one times the parent's global one, with relations applied last.
// Writing a global value goes the other way: multiply by the inverse of the parent's matrix,
// decompose, and store the result in the channels. The hierarchy is stored twice, as a parent id
// in the child and a list of ids in the parent, and both sides must change together. Calls that
// change a model resolve handles and check arguments before the first write.
constexpr Triple kScalingChannels{kFcurveScalingX, kFcurveScalingY, kFcurveScalingZ};
constexpr Triple kRotationChannels{kFcurveRotationX, kFcurveRotationY, kFcurveRotationZ};
constexpr Triple kTranslationChannels{kFcurveTranslationX, kFcurveTranslationY, kFcurveTranslationZ};
constexpr Triple kCameraPosition{kFcurveCameraPositionX, kFcurveCameraPositionY, kFcurveCameraPositionZ};
constexpr Triple kLightPosition{kFcurveLightPositionX, kFcurveLightPositionY, kFcurveLightPositionZ};

// A parent chain longer than the scene's model count has a cycle; the scene builder cannot make
// one and SAA_modelSetParent refuses to, so this only guards against a corrupt scene file.
size_t chainLimit(const Scene& scene)
{
    // The models of a true chain are distinct slots of this table, so the limit cannot cut one
    // short: with three slots a walk may take four steps.
    return scene.elements[kChapterModel].size() + 1;
}

Vec3 channelVector(const Scene& scene, const Element& e, Triple c)
{
    return {channelValue(scene, e, c.x), channelValue(scene, e, c.y), channelValue(scene, e, c.z)};
}

enum class Component { kScaling, kRotation, kTranslation };

Triple channelsOf(Component c)
{
    switch (c) {
    case Component::kScaling: return kScalingChannels;
    case Component::kRotation: return kRotationChannels;
    default: return kTranslationChannels;
    }
}

// Must stay matched with channelsOf: setComponent solves the part chosen here and stores it in the
// channels chosen there.
Vec3& partOf(Pose& p, Component c)
{
    switch (c) {
    case Component::kScaling: return p.scaling;
    case Component::kRotation: return p.rotation;
    default: return p.translation;
    }
}

// The maths runs in double and the channels are written as float, so a value read back may differ
// from the solved one in its last digits.
void writeVector(Element& e, Triple c, const Vec3& v)
{
    writeTriple(e, c, static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

// Ids that no longer lead to a live model are skipped and the stored order is kept. The calls for
// the child count and the child list both use this, so their numbers agree.
std::vector<Element*> liveChildren(Scene& scene, const Element& model)
{
    std::vector<Element*> out;
    for (int32_t id : model.children)
        if (Element* c = findElement(scene, kChapterModel, id)) out.push_back(c);
    return out;
}

// Children that keep their place in the world while their parent changes: their global matrices
// before the change, restored into their locals afterwards. See README: transforms.
struct HeldChildren {
    std::vector<std::pair<Element*, Mat4>> held;

    // Has to run before the parent changes, because the global matrices are computed from its
    // current channels. Only direct children are held; deeper descendants keep their locals and
    // follow the child above them.
    void hold(Scene& scene, const Element& model)
    {
        for (Element* c : liveChildren(scene, model)) held.push_back({c, globalMatrix(scene, *c)});
    }
    // Has to run after the parent is written, since each child's new local is solved against the
    // parent's new matrix. If nothing was held, this does nothing, so callers need no test of
    // their own.
    void restore(Scene& scene)
    {
        for (auto& h : held) setGlobalMatrix(scene, *h.first, h.second);
    }
};

HostStatus checkSpace(int32_t space)
{
    return (space == kSpaceLocal || space == kSpaceGlobal) ? 0 : kBadCount;
}

// Reads one of the three placement parts. The local value comes straight from the channels, while
// the global one is decomposed from the global matrix and so includes parents and relations. The
// outputs are written only after every check has passed.
HostStatus getComponent(SceneHandle* sceneHandle, const ElementHandle* model, int32_t space,
                        Component part, float* x, float* y, float* z)
{
    Scene* scene = nullptr;
    Element* e = nullptr;
    HostStatus st = resolveIn(sceneHandle, model, kChapterModel, &scene, &e);
    if (st != 0) return st;
    if ((st = checkSpace(space)) != 0) return st;
    if (missing(x, y, z)) return HostStatus(kBadCount);
    Pose p = space == kSpaceLocal ? localPose(*scene, *e) : decompose(globalMatrix(*scene, *e));
    Vec3 v = partOf(p, part);
    *x = static_cast<float>(v.x);
    *y = static_cast<float>(v.y);
    *z = static_cast<float>(v.z);
    return HostStatus(0);
}

// The leading value is ignored; see README: transforms.
HostStatus setComponent(SceneHandle* sceneHandle, const ElementHandle* model, int32_t flag, int32_t space,
                        Component part, float x, float y, float z)
{
    Scene* scene = nullptr;
    Element* e = nullptr;
    HostStatus st = resolveIn(sceneHandle, model, kChapterModel, &scene, &e);
    if (st != 0) return st;
    if ((st = checkSpace(space)) != 0) return st;
    Vec3 wanted{x, y, z};
    Vec3 local = wanted;
    // A global value is solved in three steps: take the global pose, replace the one part, and
    // bring the result into the parent's space. With an unrotated parent at x = 10 and scaling 2,
    // a wanted global x of 20 gives a local x of 5, as 5 * 2 + 10 = 20.
    if (space == kSpaceGlobal) {
        Pose global = decompose(globalMatrix(*scene, *e));
        partOf(global, part) = wanted;
        Mat4 inverseParent;
        // Without an inverse there is no local value that can be solved for, so the call is
        // refused before any channel or child is touched.
        if (!invert(parentGlobalMatrix(*scene, *e), &inverseParent)) return HostStatus(kRefused);
        Pose solved = decompose(multiply(compose(global), inverseParent));
        // Only the requested part is taken from the solved pose; the channels of the other two are
        // left as they were.
        local = partOf(solved, part);
    }
    HeldChildren children;
    // Flag 0 means that the children stay where they are in the world. With another value nothing
    // is held, and they move along with the model.
    if (flag == 0) children.hold(*scene, *e);
    writeVector(*e, channelsOf(part), local);
    children.restore(*scene);
    return HostStatus(0);
}

// Walks up from `model` and looks for `candidate`. In a chain A over B over C, asking for
// candidate A and model C visits C, B, A and gives true. A missing parent ends the walk with
// false.
bool isAncestorOrSelf(Scene& scene, const Element& candidate, const Element& model)
{
    const Element* walk = &model;
    for (size_t steps = 0; walk && steps < chainLimit(scene); ++steps) {
        if (walk->id == candidate.id) return true;
        walk = walk->parent ? findElement(scene, kChapterModel, walk->parent) : nullptr;
    }
    return false;
}

void detach(Scene& scene, Element& child)
{
    // A root has parent 0, which findElement turns into null, so detaching a root is harmless.
    // Otherwise the id leaves the old parent's list as the link is cleared, which keeps both sides
    // in step.
    if (Element* old = findElement(scene, kChapterModel, child.parent)) {
        auto& list = old->children;
        list.erase(std::remove(list.begin(), list.end(), child.id), list.end());
    }
    child.parent = 0;
}

Element& createModel(Scene& scene, int32_t type, const std::vector<VertexRecord>& points)
{
    Element& e = addModel(scene, "", type);
    e.vertices = points;
    // One tag per vertex, all starting at 0, so tags and vertices have the same length from the
    // start.
    e.tags.assign(points.size(), 0);
    return e;
}

VertexRecord point(double x, double y, double z)
{
    return {x, y, z, 1.0};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Placement.

Pose localPose(const Scene& scene, const Element& model)
{
    Pose p;
    p.scaling = channelVector(scene, model, kScalingChannels);
    p.rotation = channelVector(scene, model, kRotationChannels);
    p.translation = channelVector(scene, model, kTranslationChannels);
    return p;
}

Mat4 localMatrix(const Scene& scene, const Element& model) { return compose(localPose(scene, model)); }

// A parent's global matrix includes what its relations impose, so a constrained parent carries
// its children with it. See README: relations.
Mat4 parentGlobalMatrix(const Scene& scene, const Element& model)
{
    // findElement takes a scene it may change, hence the cast; this function only reads through
    // it.
    Scene& s = const_cast<Scene&>(scene);
    const Element* parent = model.parent ? findElement(s, kChapterModel, model.parent) : nullptr;
    // A root, or a model whose parent is no longer alive, is placed directly in the world: the
    // identity leaves its local matrix unchanged in the product.
    if (!parent) return identityMatrix();
    return globalMatrix(scene, *parent);
}

Mat4 globalMatrix(const Scene& scene, const Element& element)
{
    if (element.chapter != kChapterModel) {
        // Elements of other chapters have only a position here, so the matrix is the identity with
        // that position in its last row. Chapters without a position get the origin from
        // globalPosition.
        Mat4 m = identityMatrix();
        Vec3 p = globalPosition(scene, element);
        m.m[3][0] = p.x;
        m.m[3][1] = p.y;
        m.m[3][2] = p.z;
        return m;
    }
    // The order of the factors matters: local first, then parent, with translation in the last
    // row. Through parentGlobalMatrix this climbs to the root, so each ancestor's relations are
    // already in the parent's matrix before the model's own are applied.
    return applyModelRelations(scene, element, multiply(localMatrix(scene, element), parentGlobalMatrix(scene, element)));
}

void setLocalPose(Element& model, const Pose& pose)
{
    writeVector(model, kScalingChannels, pose.scaling);
    writeVector(model, kRotationChannels, pose.rotation);
    writeVector(model, kTranslationChannels, pose.translation);
}

// Solves the local pose from the wanted global matrix and the parent's matrix alone; the model's
// own relations take no part in it. All three parts are rewritten.
void setGlobalMatrix(Scene& scene, Element& model, const Mat4& global)
{
    Mat4 inverseParent;
    // When the parent's matrix has no inverse the model keeps its present local pose, and the
    // caller is not told.
    if (!invert(parentGlobalMatrix(scene, model), &inverseParent)) return;
    setLocalPose(model, decompose(multiply(global, inverseParent)));
}

// Cameras and lights read their position channels directly, without a parent, while a model's
// position is the last row of its global matrix. Other chapters give a default vector.
Vec3 globalPosition(const Scene& scene, const Element& element)
{
    switch (element.chapter) {
    case kChapterCamera: return channelVector(scene, element, kCameraPosition);
    case kChapterLight: return channelVector(scene, element, kLightPosition);
    case kChapterModel: {
        Mat4 g = globalMatrix(scene, element);
        return {g.m[3][0], g.m[3][1], g.m[3][2]};
    }
    default: return {};
    }
}

// Moves the child under another parent, or makes it a root when `parent` is null, and keeps its
// place in the world. It does not look for cycles, so the caller must already have ruled them out.
// The child goes to the end of the new parent's list.
void setParent(Scene& scene, Element& child, Element* parent)
{
    // Must be read while the old parent is still linked. For unscaled, unrotated parents at x = 3
    // and then x = 1, a child at local x = 2 has global x = 5 and ends with local x = 4.
    Mat4 keep = globalMatrix(scene, child);
    detach(scene, child);
    if (parent) {
        child.parent = parent->id;
        parent->children.push_back(child.id);
    }
    setGlobalMatrix(scene, child, keep);
}

// Writes local values as given. Unlike setComponent it holds no children, so they move with the
// model.
void placeModel(Element& model, const std::array<float, 3>& scaling, const std::array<float, 3>& rotation,
                const std::array<float, 3>& translation)
{
    writeTriple(model, kScalingChannels, scaling[0], scaling[1], scaling[2]);
    writeTriple(model, kRotationChannels, rotation[0], rotation[1], rotation[2]);
    writeTriple(model, kTranslationChannels, translation[0], translation[1], translation[2]);
}

void setVertices(Element& model, const std::vector<std::array<double, 3>>& points, const std::vector<int16_t>& tags)
{
    model.vertices.clear();
    for (const auto& p : points) model.vertices.push_back(point(p[0], p[1], p[2]));
    model.tags = tags;
    // Keeps one tag for each vertex: with four points and two tags the last two become 0, and
    // surplus tags are dropped.
    model.tags.resize(points.size(), 0);
}

}  // namespace zrsim

using namespace zrsim;

// ---------------------------------------------------------------------------------------------
// Kinds and hierarchy.

extern "C" HostStatus SAA_modelGetType(SceneHandle* scene, const ElementHandle* model, int32_t* type)
{
    return hostCall("SAA_modelGetType", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveIn(scene, model, kChapterModel, &s, &e);
        if (st != 0) return st;
        if (missing(type)) return HostStatus(kBadCount);
        *type = e->modelType;
        return HostStatus(0);
    });
}

// Any kind of element answers: a camera or light is its own root. See README: hierarchy.
extern "C" HostStatus SAA_modelGetRoot(SceneHandle* scene, const ElementHandle* element, ElementHandle* root)
{
    return hostCall("SAA_modelGetRoot", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveIn(scene, element, kAnyChapter, &s, &e);
        if (st != 0) return st;
        if (missing(root)) return HostStatus(kBadCount);
        Element* top = e;
        if (e->chapter == kChapterModel) {
            // Stops at the last live ancestor: a parent id that no longer resolves ends the climb,
            // and the model reached so far counts as the root. A model without a parent is its own
            // root.
            for (size_t steps = 0; top->parent && steps < chainLimit(*s); ++steps) {
                Element* up = findElement(*s, kChapterModel, top->parent);
                if (!up) break;
                top = up;
            }
        }
        *root = handleOf(*s, *top);
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_modelGetParent(SceneHandle* scene, const ElementHandle* model, ElementHandle* parent)
{
    return hostCall("SAA_modelGetParent", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveIn(scene, model, kChapterModel, &s, &e);
        if (st != 0) return st;
        if (missing(parent)) return HostStatus(kBadCount);
        // A root and a model whose parent is gone get the same answer, kRefused, and the output
        // handle is left untouched.
        Element* p = e->parent ? findElement(*s, kChapterModel, e->parent) : nullptr;
        if (!p) return HostStatus(kRefused);   // see README: hierarchy
        *parent = handleOf(*s, *p);
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_modelSetParent(SceneHandle* scene, const ElementHandle* child, const ElementHandle* parent)
{
    return hostCall("SAA_modelSetParent", [&] {
        Scene* s = nullptr;
        Element* c = nullptr;
        Element* p = nullptr;
        HostStatus st = resolveIn(scene, child, kChapterModel, &s, &c);
        if (st != 0) return st;
        // The parent is resolved in the child's scene, so a handle from another scene fails with
        // kBadHandle, and a camera or light fails with kWrongKind.
        if ((st = resolveKind(*s, parent, kChapterModel, &p)) != 0) return st;
        // Refuses a model as its own parent or under one of its descendants. With A over B, making
        // B the parent of A would close a loop, and walks up the chain rely on there being none.
        if (isAncestorOrSelf(*s, *c, *p)) return HostStatus(kRefused);
        setParent(*s, *c, p);
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_modelCutParent(SceneHandle* scene, const ElementHandle* child)
{
    return hostCall("SAA_modelCutParent", [&] {
        Scene* s = nullptr;
        Element* c = nullptr;
        HostStatus st = resolveIn(scene, child, kChapterModel, &s, &c);
        if (st != 0) return st;
        // Cutting a root is a success that changes nothing. Otherwise the model keeps its place in
        // the world through setParent.
        if (c->parent) setParent(*s, *c, nullptr);
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_modelGetNbChildren(SceneHandle* scene, const ElementHandle* model, int32_t* n)
{
    return hostCall("SAA_modelGetNbChildren", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveIn(scene, model, kChapterModel, &s, &e);
        if (st != 0) return st;
        if (missing(n)) return HostStatus(kBadCount);
        *n = static_cast<int32_t>(liveChildren(*s, *e).size());
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_modelGetChildren(SceneHandle* scene, const ElementHandle* model, int32_t n, ElementHandle* children)
{
    return hostCall("SAA_modelGetChildren", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveIn(scene, model, kChapterModel, &s, &e);
        if (st != 0) return st;
        std::vector<Element*> list = liveChildren(*s, *e);
        // Asking for fewer children than there are is allowed and gives the first n in stored
        // order; asking for more is an error and writes nothing. With n = 0 the output array may
        // be null.
        if (n < 0 || static_cast<size_t>(n) > list.size()) return HostStatus(kBadCount);
        if (n > 0 && missing(children)) return HostStatus(kBadCount);
        for (int32_t i = 0; i < n; ++i) children[i] = handleOf(*s, *list[static_cast<size_t>(i)]);
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_modelDestroyBranch(SceneHandle* scene, const ElementHandle* model)
{
    return hostCall("SAA_modelDestroyBranch", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveIn(scene, model, kChapterModel, &s, &e);
        if (st != 0) return st;
        // Descendants before their parents, so that no child is re-rooted on the way.
        std::vector<Element*> order;
        // The whole branch is gathered before anything is destroyed, so the walk never reads child
        // lists that are already changing. An explicit stack is used, so a deep branch does not
        // use up the call stack.
        std::vector<Element*> stack{e};
        while (!stack.empty()) {
            Element* top = stack.back();
            stack.pop_back();
            order.push_back(top);
            for (Element* c : liveChildren(*s, *top)) stack.push_back(c);
        }
        // A parent enters `order` before its descendants, so the reverse has them first. For A
        // with children B and C, and D under B, the order is A, C, B, D and destruction runs D, B,
        // C, A.
        for (auto it = order.rbegin(); it != order.rend(); ++it) destroyElement(*s, **it);
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_chainGetNextPseudoEffector(SceneHandle* scene, const ElementHandle* element,
                                                     ElementHandle* effector, int32_t* scratch)
{
    return hostCall("SAA_chainGetNextPseudoEffector", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveIn(scene, element, kAnyChapter, &s, &e);
        if (st != 0) return st;
        if (e->chainMember) return HostStatus(89);   // see README: geometry
        // Both outputs are optional. The empty handle tells the caller that there is no next
        // effector, while the status is still success.
        if (effector) setEmpty(effector);
        if (scratch) *scratch = 0;
        return HostStatus(0);
    });
}

// ---------------------------------------------------------------------------------------------
// Placement calls.

extern "C" HostStatus SAA_modelGetScaling(SceneHandle* scene, const ElementHandle* model, int32_t space, float* x, float* y, float* z)
{
    return hostCall("SAA_modelGetScaling", [&] { return getComponent(scene, model, space, Component::kScaling, x, y, z); });
}

extern "C" HostStatus SAA_modelGetRotation(SceneHandle* scene, const ElementHandle* model, int32_t space, float* x, float* y, float* z)
{
    return hostCall("SAA_modelGetRotation", [&] { return getComponent(scene, model, space, Component::kRotation, x, y, z); });
}

extern "C" HostStatus SAA_modelGetTranslation(SceneHandle* scene, const ElementHandle* model, int32_t space, float* x, float* y, float* z)
{
    return hostCall("SAA_modelGetTranslation", [&] { return getComponent(scene, model, space, Component::kTranslation, x, y, z); });
}

extern "C" HostStatus SAA_modelSetScaling(SceneHandle* scene, const ElementHandle* model, int32_t a, int32_t flag, int32_t space, float x, float y, float z)
{
    (void)a;
    // The leading value is dropped here; `flag` decides whether the children hold their place, and
    // `space` how x, y and z are read.
    return hostCall("SAA_modelSetScaling", [&] { return setComponent(scene, model, flag, space, Component::kScaling, x, y, z); });
}

extern "C" HostStatus SAA_modelSetRotation(SceneHandle* scene, const ElementHandle* model, int32_t a, int32_t flag, int32_t space, float x, float y, float z)
{
    (void)a;
    return hostCall("SAA_modelSetRotation", [&] { return setComponent(scene, model, flag, space, Component::kRotation, x, y, z); });
}

extern "C" HostStatus SAA_modelSetTranslation(SceneHandle* scene, const ElementHandle* model, int32_t a, int32_t flag, int32_t space, float x, float y, float z)
{
    (void)a;
    return hostCall("SAA_modelSetTranslation", [&] { return setComponent(scene, model, flag, space, Component::kTranslation, x, y, z); });
}

extern "C" HostStatus SAA_modelGetMatrix(SceneHandle* scene, const ElementHandle* model, int32_t space, Matrix4f matrix)
{
    return hostCall("SAA_modelGetMatrix", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveIn(scene, model, kChapterModel, &s, &e);
        if (st != 0) return st;
        if ((st = checkSpace(space)) != 0) return st;
        if (missing(matrix)) return HostStatus(kBadCount);
        // The local matrix is built from the channels alone, while the global one also includes
        // the parents and the relations.
        toMatrix4f(space == kSpaceLocal ? localMatrix(*s, *e) : globalMatrix(*s, *e), matrix);
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_modelSetMatrix(SceneHandle* scene, const ElementHandle* model, int32_t a, int32_t flag, int32_t space, const Matrix4f matrix)
{
    (void)a;
    return hostCall("SAA_modelSetMatrix", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveIn(scene, model, kChapterModel, &s, &e);
        if (st != 0) return st;
        if ((st = checkSpace(space)) != 0) return st;
        if (missing(matrix)) return HostStatus(kBadCount);
        Mat4 wanted = fromMatrix4f(matrix);
        Mat4 local = wanted;
        if (space == kSpaceGlobal) {
            Mat4 inverseParent;
            // Refused before any write, so the model and its children stay as they were.
            if (!invert(parentGlobalMatrix(*s, *e), &inverseParent)) return HostStatus(kRefused);
            local = multiply(wanted, inverseParent);
        }
        HeldChildren children;
        if (flag == 0) children.hold(*s, *e);
        // The matrix is not stored as such: it is split into scaling, rotation and translation,
        // and all three sets of channels are overwritten. A later read composes the matrix again
        // from those values.
        setLocalPose(*e, decompose(local));
        children.restore(*s);
        return HostStatus(0);
    });
}

// ---------------------------------------------------------------------------------------------
// Display state and geometry.

extern "C" HostStatus SAA_modelGetNodeVisibility(SceneHandle* scene, const ElementHandle* model, int16_t* visibility)
{
    return hostCall("SAA_modelGetNodeVisibility", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveIn(scene, model, kChapterModel, &s, &e);
        if (st != 0) return st;
        if (missing(visibility)) return HostStatus(kBadCount);
        *visibility = e->nodeVisibility;
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_modelSetNodeVisibility(SceneHandle* scene, const ElementHandle* model, int16_t visibility)
{
    return hostCall("SAA_modelSetNodeVisibility", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveIn(scene, model, kChapterModel, &s, &e);
        if (st != 0) return st;
        // The value is stored as given, with no range check, and SAA_modelGetNodeVisibility
        // returns the same number.
        e->nodeVisibility = visibility;
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_modelGetNbVertices(SceneHandle* scene, const ElementHandle* model, int32_t* n)
{
    return hostCall("SAA_modelGetNbVertices", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveIn(scene, model, kChapterModel, &s, &e);
        if (st != 0) return st;
        if (missing(n)) return HostStatus(kBadCount);
        *n = static_cast<int32_t>(e->vertices.size());
        return HostStatus(0);
    });
}

// Local positions whatever the kind asked for; see README: geometry.
extern "C" HostStatus SAA_modelGetVertices(SceneHandle* scene, const ElementHandle* model, int32_t a, int32_t b, int32_t n, VertexRecord* vertices)
{
    (void)a;
    (void)b;
    return hostCall("SAA_modelGetVertices", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveIn(scene, model, kChapterModel, &s, &e);
        if (st != 0) return st;
        // A smaller n reads just the first n vertices. A larger one is an error and not a short
        // read, so the caller's array is never left partly filled.
        if (n < 0 || static_cast<size_t>(n) > e->vertices.size()) return HostStatus(kBadCount);
        if (n > 0 && missing(vertices)) return HostStatus(kBadCount);
        std::copy(e->vertices.begin(), e->vertices.begin() + n, vertices);
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_modelGetVerticesTagged(SceneHandle* scene, const ElementHandle* model, int32_t n, int16_t* flags)
{
    return hostCall("SAA_modelGetVerticesTagged", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveIn(scene, model, kChapterModel, &s, &e);
        if (st != 0) return st;
        if (n < 0 || static_cast<size_t>(n) > e->vertices.size()) return HostStatus(kBadCount);
        if (n > 0 && missing(flags)) return HostStatus(kBadCount);
        for (int32_t i = 0; i < n; ++i) {
            size_t k = static_cast<size_t>(i);
            // The tag list is not assumed to be as long as the vertex list; a vertex without a tag
            // reads as 0.
            flags[i] = k < e->tags.size() ? e->tags[k] : int16_t(0);
        }
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_modelGetBoundingBox(SceneHandle* scene, const ElementHandle* model, float* min_x, float* min_y,
                                              float* min_z, float* max_x, float* max_y, float* max_z)
{
    return hostCall("SAA_modelGetBoundingBox", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveIn(scene, model, kChapterModel, &s, &e);
        if (st != 0) return st;
        // All six outputs are required, even if the caller wants only one side of the box.
        if (missing(min_x, min_y, min_z, max_x, max_y, max_z)) return HostStatus(kBadCount);
        if (e->vertices.empty()) return HostStatus(kRefused);   // see README: geometry
        double lo[3], hi[3];
        for (int i = 0; i < 3; ++i) {
            // Starting from opposite infinities lets the first vertex set both ends. The box is in
            // the model's own space, with no placement applied: a square of side 2 gives -1 to 1
            // in x and y, and 0 to 0 in z.
            lo[i] = std::numeric_limits<double>::infinity();
            hi[i] = -lo[i];
        }
        for (const VertexRecord& v : e->vertices) {
            const double c[3] = {v.x, v.y, v.z};
            for (int i = 0; i < 3; ++i) {
                lo[i] = std::min(lo[i], c[i]);
                hi[i] = std::max(hi[i], c[i]);
            }
        }
        *min_x = static_cast<float>(lo[0]);
        *min_y = static_cast<float>(lo[1]);
        *min_z = static_cast<float>(lo[2]);
        *max_x = static_cast<float>(hi[0]);
        *max_y = static_cast<float>(hi[1]);
        *max_z = static_cast<float>(hi[2]);
        return HostStatus(0);
    });
}

// ---------------------------------------------------------------------------------------------
// Creation.

extern "C" HostStatus SAA_nullCreate(SceneHandle* scene, ElementHandle* null_model)
{
    return hostCall("SAA_nullCreate", [&] {
        Scene* s = nullptr;
        HostStatus st = resolveScene(scene, &s);
        if (st != 0) return st;
        if (missing(null_model)) return HostStatus(kBadCount);
        *null_model = handleOf(*s, createModel(*s, kModelNull, {}));
        return HostStatus(0);
    });
}

// The two leading values are the host's construction values, recorded by the call log only.
extern "C" HostStatus SAA_splineCreate(SceneHandle* scene, int32_t a, int32_t b, int32_t n, const VertexRecord* points, ElementHandle* spline)
{
    (void)a;
    (void)b;
    return hostCall("SAA_splineCreate", [&] {
        Scene* s = nullptr;
        HostStatus st = resolveScene(scene, &s);
        if (st != 0) return st;
        // The count is checked before the range is built, because a negative n would make `points
        // + n` end before it starts. Zero points is accepted, and `points` may then be null.
        if (n < 0 || (n > 0 && missing(points)) || missing(spline)) return HostStatus(kBadCount);
        std::vector<VertexRecord> pts(points, points + n);
        *spline = handleOf(*s, createModel(*s, kModelCurve, pts));
        return HostStatus(0);
    });
}

// A square of that side in the XY plane, centred; see README: geometry.
extern "C" HostStatus SAA_splineCreateSquare(SceneHandle* scene, float size, ElementHandle* spline)
{
    return hostCall("SAA_splineCreateSquare", [&] {
        Scene* s = nullptr;
        HostStatus st = resolveScene(scene, &s);
        if (st != 0) return st;
        if (missing(spline)) return HostStatus(kBadCount);
        // For size 2, h is 1 and the corners run (-1,-1), (1,-1), (1,1), (-1,1), which is
        // counter-clockwise seen from +Z. The first point is not repeated at the end.
        const double h = size / 2.0;
        *spline = handleOf(*s, createModel(*s, kModelCurve,
                                           {point(-h, -h, 0), point(h, -h, 0), point(h, h, 0), point(-h, h, 0)}));
        return HostStatus(0);
    });
}

// Eight points on the circle of the given radius in the XY plane; see README: geometry.
extern "C" HostStatus SAA_splineCreateCircle(SceneHandle* scene, int32_t a, float radius, int32_t b, ElementHandle* spline)
{
    (void)a;
    (void)b;
    return hostCall("SAA_splineCreateCircle", [&] {
        Scene* s = nullptr;
        HostStatus st = resolveScene(scene, &s);
        if (st != 0) return st;
        if (missing(spline)) return HostStatus(kBadCount);
        std::vector<VertexRecord> pts;
        for (int i = 0; i < 8; ++i) {
            // Steps of 45 degrees from the +X axis: with radius 2, i = 0 gives (2, 0) and i = 2
            // gives (0, 2) up to rounding. The division is in double, so no step is lost.
            double angle = 2.0 * kPi * i / 8.0;
            pts.push_back(point(radius * std::cos(angle), radius * std::sin(angle), 0.0));
        }
        *spline = handleOf(*s, createModel(*s, kModelCurve, pts));
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_meshCreate(SceneHandle* scene, int32_t n, const VertexRecord* points, int32_t np,
                                     const int32_t* sizes, const int32_t* indices, ElementHandle* mesh)
{
    return hostCall("SAA_meshCreate", [&] {
        Scene* s = nullptr;
        HostStatus st = resolveScene(scene, &s);
        if (st != 0) return st;
        if (n < 0 || np < 0 || missing(mesh)) return HostStatus(kBadCount);
        if ((n > 0 && missing(points)) || (np > 0 && missing(sizes))) return HostStatus(kBadCount);
        // Polygons are built and checked in full before createModel runs, so a bad index never
        // leaves a half-made mesh in the scene.
        std::vector<Polygon> polygons;
        // Runs on across polygons, because `indices` is one flat list: sizes 4 and 3 take entries
        // 0 to 3 and then 4 to 6. The caller must supply as many entries as the sizes add up to.
        size_t next = 0;
        for (int32_t p = 0; p < np; ++p) {
            if (sizes[p] < 0) return HostStatus(kBadCount);
            Polygon poly;
            for (int32_t k = 0; k < sizes[p]; ++k, ++next) {
                // Tested only when an entry is needed, so a mesh whose polygons are all empty may
                // pass null.
                if (missing(indices)) return HostStatus(kBadCount);
                int32_t index = indices[next];
                // Indices count from 0, so with n = 4 the valid ones are 0 to 3.
                if (index < 0 || index >= n) return HostStatus(kBadCount);
                poly.indices.push_back(index);
            }
            polygons.push_back(std::move(poly));
        }
        Element& e = createModel(*s, kModelPolygonMesh, std::vector<VertexRecord>(points, points + n));
        e.polygons = std::move(polygons);
        *mesh = handleOf(*s, e);
        return HostStatus(0);
    });
}

// The host's normals are not modelled: the call checks what it is given, and the log keeps the
// two mode values for tests. See README: geometry (normals).
extern "C" HostStatus SAA_meshComputeNormals(SceneHandle* scene, const ElementHandle* mesh, int32_t mode, int32_t flag)
{
    // Built outside the call body because hostCall takes it as the log detail.
    std::string detail = std::to_string(mode) + " " + std::to_string(flag);
    return hostCall("SAA_meshComputeNormals", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveIn(scene, mesh, kChapterModel, &s, &e);
        if (st != 0) return st;
        return e->modelType == kModelPolygonMesh ? HostStatus(0) : HostStatus(kWrongKind);
    }, detail);
}

// A centred grid in the XY plane, one quadrilateral per cell, rows of vertices along X.
extern "C" HostStatus SAA_meshCreateGrid(SceneHandle* scene, float width, float height, int32_t cells_u, int32_t cells_v, ElementHandle* mesh)
{
    return hostCall("SAA_meshCreateGrid", [&] {
        Scene* s = nullptr;
        HostStatus st = resolveScene(scene, &s);
        if (st != 0) return st;
        if (cells_u < 1 || cells_v < 1 || missing(mesh)) return HostStatus(kBadCount);
        // There is one more vertex than cells in each direction. A grid of 2 by 1 cells with width
        // 2 has six vertices, with x at -1, 0 and 1 in each row. Dividing as double matters, since
        // integer division would give 0 for every i below cells_u.
        std::vector<VertexRecord> pts;
        for (int32_t j = 0; j <= cells_v; ++j)
            for (int32_t i = 0; i <= cells_u; ++i)
                pts.push_back(point(width * (double(i) / cells_u - 0.5), height * (double(j) / cells_v - 0.5), 0.0));
        Element& e = createModel(*s, kModelPolygonMesh, pts);
        const int32_t row = cells_u + 1;
        for (int32_t j = 0; j < cells_v; ++j)
            for (int32_t i = 0; i < cells_u; ++i) {
                // Vertex number of the cell's corner with the lowest i and j; adding `row` reaches
                // the same corner one row further on. In a grid of 2 by 1 cells, row is 3 and the
                // second cell has c = 1, giving 1, 2, 5, 4, which goes round the cell without
                // crossing.
                int32_t c = j * row + i;
                e.polygons.push_back(Polygon{{c, c + 1, c + 1 + row, c + row}});
            }
        *mesh = handleOf(*s, e);
        return HostStatus(0);
    });
}
