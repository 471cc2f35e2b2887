// The simulated host's scene contents as a plug-in sees them: placement through the hierarchy,
// the setters' child flag, names and strings, user data, selection, destroyed handles, time.
#include "saa.h"
#include "sim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using zrsim::Element;
using zrsim::Scene;

// Plain aggregate, so a table row or a call can write a triple as {x, y, z}; it holds scalings,
// angles in degrees and positions alike.
struct V3 {
    float x, y, z;
};

// Absolute, not relative: at the largest value in the pose table, 100, it still leaves room for
// float rounding, and it is tight enough to tell neighbouring results apart.
constexpr float kTolerance = 1e-4f;

// EXPECT and not ASSERT, so one wrong axis does not hide the other two; the label names the
// quantity or the table row that failed.
void expectNear(V3 got, V3 want, const std::string& what)
{
    EXPECT_NEAR(got.x, want.x, kTolerance) << what;
    EXPECT_NEAR(got.y, want.y, kTolerance) << what;
    EXPECT_NEAR(got.z, want.z, kTolerance) << what;
}

class SceneModelTest : public ::testing::Test {
protected:
    // The reset comes before the pointer and handle are taken, because both must belong to the
    // scene that exists after it. A test that resets again in its own loop has to refresh both
    // members the same way, since h, place and read work through them.
    void SetUp() override
    {
        zrsim::reset();
        scene = &zrsim::currentScene();
        sc = zrsim::sceneHandleOf(*scene);
    }

    // Runs after each test in the fixture, so a call that returns the expected status still fails
    // the test if the simulator recorded a violation on the way.
    void TearDown() override { EXPECT_TRUE(zrsim::violations().empty()); }

    ElementHandle h(const Element& e) const { return zrsim::handleOf(*scene, e); }

    // Writes the local pose with the child flag at 1. ASSERT needs a void function and leaves only
    // this helper, so after a failure the calling test goes on with a model that is not fully
    // placed.
    void place(Element& model, V3 s, V3 r, V3 t)
    {
        ElementHandle m = h(model);
        ASSERT_EQ(SAA_modelSetScaling(&sc, &m, 0, 1, kSpaceLocal, s.x, s.y, s.z), 0);
        ASSERT_EQ(SAA_modelSetRotation(&sc, &m, 0, 1, kSpaceLocal, r.x, r.y, r.z), 0);
        ASSERT_EQ(SAA_modelSetTranslation(&sc, &m, 0, 1, kSpaceLocal, t.x, t.y, t.z), 0);
    }

    using Getter = HostStatus (*)(SceneHandle*, const ElementHandle*, int32_t, float*, float*, float*);

    // Works with the scaling, rotation and translation getters because they share one signature.
    // It returns a value, so it can use EXPECT but not ASSERT.
    V3 read(Getter get, const Element& model, int32_t space)
    {
        ElementHandle m = h(model);
        // No test expects -99 on an axis, so a getter that reports success without writing shows
        // up in the comparison that follows.
        V3 v{-99.0f, -99.0f, -99.0f};
        EXPECT_EQ(get(&sc, &m, space, &v.x, &v.y, &v.z), 0);
        return v;
    }

    Scene* scene = nullptr;
    SceneHandle sc{};
};

// ---------------------------------------------------------------------------------------------
// Transforms.

TEST_F(SceneModelTest, MatrixConventionIsRowVectorsRightHandedDegrees)
{
    Matrix4f ry;
    ASSERT_EQ(SAA_matrixCreateYRotation(90.0f, ry), 0);
    // (1, 0, 0) · Ry(90) = first row = (cos 90, 0, -sin 90).
    EXPECT_NEAR(ry[0][0], 0.0f, kTolerance);
    EXPECT_NEAR(ry[0][2], -1.0f, kTolerance);

    const float s[3] = {2.0f, 2.0f, 2.0f}, r[3] = {0.0f, 90.0f, 0.0f}, t[3] = {1.0f, 2.0f, 3.0f};
    Matrix4f m;
    // Row 0 of the scaled rotation is 2 · (0, 0, -1) = (0, 0, -2), and row 3 holds the translation
    // (1, 2, 3).
    ASSERT_EQ(SAA_matrixCreateTransformations(s, r, t, m), 0);
    // The point (1, 0, 0) is scaled, turned to (0, 0, -2), then moved.
    float p[3];
    // With row vectors, (1, 0, 0, 1) · m is row 0 plus row 3: (0, 0, -2) + (1, 2, 3) = (1, 2, 1).
    for (int j = 0; j < 3; ++j) p[j] = m[0][j] + m[3][j];
    EXPECT_NEAR(p[0], 1.0f, kTolerance);
    EXPECT_NEAR(p[1], 2.0f, kTolerance);
    EXPECT_NEAR(p[2], 1.0f, kTolerance);

    // The model's local matrix is exactly that composition, and a product applies a first.
    Element& model = zrsim::addModel(*scene, "");
    // The same numbers as s, r and t above, so the model's matrix can be compared with m entry by
    // entry.
    place(model, {2, 2, 2}, {0, 90, 0}, {1, 2, 3});
    ElementHandle mh = h(model);
    Matrix4f local, product;
    ASSERT_EQ(SAA_modelGetMatrix(&sc, &mh, kSpaceLocal, local), 0);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(local[i][j], m[i][j], kTolerance) << i << "," << j;
    // Row 0 of Ry picks out minus row 2 of m. That row is 2 · (1, 0, 0), so the expected result is
    // (-2, 0, 0).
    ASSERT_EQ(SAA_matrixMultiply(ry, m, product), 0);
    // Row 1 of Ry is (0, 0, -1): the product's row 1 is minus row 3 of m.
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(product[0][j], -m[2][j], kTolerance);
}

// Scaling, rotation in degrees and translation, in the order that place takes them.
struct PoseCase {
    V3 s, r, t;
};
// The tests compare angles, not matrices, and several angle triples can describe one rotation. A
// new row must therefore be a triple that the decomposition gives back unchanged. Scalings stay
// positive, because a matrix cannot tell a pair of negative scalings from a half turn.
constexpr PoseCase kPoses[] = {
    {{1, 1, 1}, {0, 0, 0}, {0, 0, 0}},
    {{2, 3, 4}, {10, 20, 30}, {1, -2, 3}},
    {{0.5f, 0.5f, 0.5f}, {-170, 80, 45}, {100, 0, -7}},
    {{1, 2, 1}, {90, -30, 179}, {0, 5, 0}},
};

// A root has no parent matrix to apply, so both spaces must give the same triple. Models of
// earlier rows stay in the scene, which does no harm because each one is its own root.
TEST_F(SceneModelTest, GlobalGettersDecomposeTheGlobalMatrixOfARoot)
{
    for (const PoseCase& c : kPoses) {
        Element& model = zrsim::addModel(*scene, "");
        place(model, c.s, c.r, c.t);
        for (int32_t space : {kSpaceLocal, kSpaceGlobal}) {
            expectNear(read(SAA_modelGetScaling, model, space), c.s, "scaling");
            expectNear(read(SAA_modelGetRotation, model, space), c.r, "rotation");
            expectNear(read(SAA_modelGetTranslation, model, space), c.t, "translation");
        }
    }
}

// The parent's scaling has to be uniform. A rotated child under an uneven scaling would be
// sheared, and no scaling, rotation and translation could then describe its global matrix exactly.
TEST_F(SceneModelTest, GlobalSettersSolveThroughARotatedUniformlyScaledParent)
{
    Element& parent = zrsim::addModel(*scene, "parent");
    place(parent, {2, 2, 2}, {30, 45, 60}, {1, 2, 3});
    for (const PoseCase& c : kPoses) {
        Element& child = zrsim::addModel(*scene, "", kModelNull, &parent);
        ElementHandle ch = h(child);
        // Doubling cancels the parent's factor of 2. The second pose asks for a global scaling of
        // (4, 6, 8) and must end up with a local one of (2, 3, 4), which is the table's own value.
        V3 s{c.s.x * 2, c.s.y * 2, c.s.z * 2};   // at least the parent's scaling
        ASSERT_EQ(SAA_modelSetScaling(&sc, &ch, 1, 0, kSpaceGlobal, s.x, s.y, s.z), 0);
        ASSERT_EQ(SAA_modelSetRotation(&sc, &ch, 1, 0, kSpaceGlobal, c.r.x, c.r.y, c.r.z), 0);
        ASSERT_EQ(SAA_modelSetTranslation(&sc, &ch, 1, 0, kSpaceGlobal, c.t.x, c.t.y, c.t.z), 0);
        // Read back after all three setters have run, so a later setter that disturbed an earlier
        // result would be caught as well.
        expectNear(read(SAA_modelGetScaling, child, kSpaceGlobal), s, "global scaling");
        expectNear(read(SAA_modelGetRotation, child, kSpaceGlobal), c.r, "global rotation");
        expectNear(read(SAA_modelGetTranslation, child, kSpaceGlobal), c.t, "global translation");
        // The local scaling is the global one over the parent's.
        expectNear(read(SAA_modelGetScaling, child, kSpaceLocal), c.s, "local scaling");

        // The global matrix is the local one times the parent's.
        ElementHandle ph = h(parent);
        Matrix4f local, parentGlobal, global, product;
        ASSERT_EQ(SAA_modelGetMatrix(&sc, &ch, kSpaceLocal, local), 0);
        ASSERT_EQ(SAA_modelGetMatrix(&sc, &ph, kSpaceGlobal, parentGlobal), 0);
        ASSERT_EQ(SAA_modelGetMatrix(&sc, &ch, kSpaceGlobal, global), 0);
        // Row vectors put the child's own matrix on the left; with the factors swapped, the
        // parent's transform would be applied first.
        ASSERT_EQ(SAA_matrixMultiply(local, parentGlobal, product), 0);
        // Looser than kTolerance, because rounding from the solve and from the product adds up and
        // the translation row reaches 100.
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) EXPECT_NEAR(global[i][j], product[i][j], 1e-3f);
    }
}

// One row for each setter under test. The third int32_t parameter of the pointer is the space, and
// the second is the child flag that the test varies.
struct FlagCase {
    const char* what;
    HostStatus (*set)(SceneHandle*, const ElementHandle*, int32_t, int32_t, int32_t, float, float, float);
    V3 value;
};
// Each value differs from the parent's starting pose and has to move a child at local (0, 2, 0),
// whose world position starts at (1, 2, 0). Scaling takes it to (1, 6, 0), the turn to (-1, 0, 0)
// and the translation to (5, 1, 2).
const FlagCase kFlagCases[] = {
    {"scaling", SAA_modelSetScaling, {3, 3, 3}},
    {"rotation", SAA_modelSetRotation, {0, 0, 90}},
    {"translation", SAA_modelSetTranslation, {5, -1, 2}},
};

TEST_F(SceneModelTest, FlagZeroKeepsChildrenInTheWorldFlagOneCarriesThem)
{
    for (const FlagCase& c : kFlagCases) {
        for (int32_t flag : {0, 1}) {
            // Each combination starts from a fresh scene, so a pose changed by the previous setter
            // cannot leak in. The two members are taken again because place, read and h use them.
            zrsim::reset();
            scene = &zrsim::currentScene();
            sc = zrsim::sceneHandleOf(*scene);
            Element& parent = zrsim::addModel(*scene, "parent");
            place(parent, {1, 1, 1}, {0, 30, 0}, {1, 0, 0});
            Element& child = zrsim::addModel(*scene, "child", kModelNull, &parent);
            // The offset along Y matters: a child at its parent's origin would not move when the
            // parent is scaled or turned, and the flag 1 branch could not see a difference.
            place(child, {1, 1, 1}, {10, 0, 0}, {0, 2, 0});
            // Taken before the parent changes; these are the reference values for both branches.
            V3 worldBefore = read(SAA_modelGetTranslation, child, kSpaceGlobal);
            V3 localBefore = read(SAA_modelGetTranslation, child, kSpaceLocal);
            V3 turnBefore = read(SAA_modelGetRotation, child, kSpaceGlobal);

            ElementHandle ph = h(parent);
            ASSERT_EQ(c.set(&sc, &ph, 1, flag, kSpaceLocal, c.value.x, c.value.y, c.value.z), 0);

            std::string what = std::string(c.what) + " flag " + std::to_string(flag);
            // With flag 0 the child's local values have to be recomputed against the parent's new
            // matrix, so it is the world pose that must hold still.
            if (flag == 0) {
                expectNear(read(SAA_modelGetTranslation, child, kSpaceGlobal), worldBefore, what);
                expectNear(read(SAA_modelGetRotation, child, kSpaceGlobal), turnBefore, what);
            } else {
                // With flag 1 the child's local values are left alone, and the world position
                // follows the parent.
                expectNear(read(SAA_modelGetTranslation, child, kSpaceLocal), localBefore, what);
                V3 moved = read(SAA_modelGetTranslation, child, kSpaceGlobal);
                // Sum of the distances along each axis. The table's rows give 4 for scaling, 4 for
                // rotation and 7 for translation, all far above the limit of 0.1.
                float shift = std::fabs(moved.x - worldBefore.x) + std::fabs(moved.y - worldBefore.y) +
                              std::fabs(moved.z - worldBefore.z);
                EXPECT_GT(shift, 0.1f) << what;
            }
        }
    }
}

TEST_F(SceneModelTest, ParentingAndDestroyingKeepTheWorldPose)
{
    Element& a = zrsim::addModel(*scene, "a");
    place(a, {2, 2, 2}, {0, 0, 45}, {4, 0, 0});
    Element& b = zrsim::addModel(*scene, "b");
    place(b, {1, 1, 1}, {0, 0, 0}, {1, 1, 1});
    // Handles name the elements independently of the hierarchy, so the same two stay in use while
    // the parent link is made and broken.
    ElementHandle ah = h(a), bh = h(b);

    ASSERT_EQ(SAA_modelSetParent(&sc, &bh, &ah), 0);
    expectNear(read(SAA_modelGetTranslation, b, kSpaceGlobal), {1, 1, 1}, "after parenting");
    // The world scaling of 1 is kept under a parent scaled by 2, so the local one becomes 1 / 2.
    EXPECT_NEAR(read(SAA_modelGetScaling, b, kSpaceLocal).x, 0.5f, kTolerance);
    ElementHandle got = zrsim::emptyHandle();
    ASSERT_EQ(SAA_modelGetParent(&sc, &bh, &got), 0);
    EXPECT_EQ(got.words[2], a.id);
    // b already hangs under a, so putting a under b would close a loop. The carried position
    // checked further down relies on the first link still standing after this refusal.
    ASSERT_EQ(SAA_modelSetParent(&sc, &ah, &bh), 1) << "a cycle is refused";

    // The child follows its parent from then on.
    ASSERT_EQ(SAA_modelSetTranslation(&sc, &ah, 1, 1, kSpaceGlobal, 4, 1, 0), 0);
    expectNear(read(SAA_modelGetTranslation, b, kSpaceGlobal), {1, 2, 1}, "carried");

    // Destroying only the parent makes b a root. Its local values must take over what a
    // contributed, or b would jump and halve in size.
    ASSERT_EQ(SAA_elementDestroy(&sc, &ah), 0);
    expectNear(read(SAA_modelGetTranslation, b, kSpaceGlobal), {1, 2, 1}, "orphan keeps its place");
    expectNear(read(SAA_modelGetScaling, b, kSpaceGlobal), {1, 1, 1}, "orphan keeps its size");
    ElementHandle untouched = zrsim::emptyHandle();
    // Having no parent is status 1, and the output stays as the caller set it: the id word still
    // holds the -1 of an empty handle.
    EXPECT_EQ(SAA_modelGetParent(&sc, &bh, &untouched), 1);
    EXPECT_EQ(untouched.words[2], -1);
}

TEST_F(SceneModelTest, GettersReadTheDrivingCurveAtTheEvaluationTime)
{
    Element& model = zrsim::addModel(*scene, "");
    place(model, {1, 1, 1}, {0, 0, 0}, {7, 0, 0});
    Element& curve = zrsim::curveOf(*scene, model, kFcurveTranslationX);
    // The keys rise from 0 to 24 over one second, so x is expected to be 24 times the time. The
    // static x of 7 lies apart from each value read below and would reveal a getter that ignores
    // the curve.
    zrsim::addKey(*scene, curve, 0.0f, 0.0f);
    zrsim::addKey(*scene, curve, 1.0f, 24.0f);
    ElementHandle mh = h(model);
    float x = 0, y = 0, z = 0;

    ASSERT_EQ(SAA_sceneSetPlayCtrlCurrentFrame(&sc, 12), 0);   // 0.5 s at 24 frames per second
    ASSERT_EQ(SAA_modelGetTranslation(&sc, &mh, kSpaceLocal, &x, &y, &z), 0);
    EXPECT_NEAR(x, 12.0f, kTolerance);

    ASSERT_EQ(SAA_updatelistGet(&sc), 0);
    // Evaluating the element at 0.25 s overrides the play control's 0.5 s for this element, so x
    // reads 6 and not 12.
    ASSERT_EQ(SAA_updatelistEvalElement(&sc, &mh, 0.25f), 0);
    ASSERT_EQ(SAA_modelGetTranslation(&sc, &mh, kSpaceGlobal, &x, &y, &z), 0);
    EXPECT_NEAR(x, 6.0f, kTolerance);
    // Clearing the list ends the override, and reads fall back to the current frame.
    ASSERT_EQ(SAA_updatelistClear(&sc), 0);
    ASSERT_EQ(SAA_modelGetTranslation(&sc, &mh, kSpaceGlobal, &x, &y, &z), 0);
    EXPECT_NEAR(x, 12.0f, kTolerance);

    // The static value stays hidden behind the curve.
    ASSERT_EQ(SAA_modelSetTranslation(&sc, &mh, 1, 0, kSpaceLocal, 99, 0, 0), 0);
    ASSERT_EQ(SAA_modelGetTranslation(&sc, &mh, kSpaceLocal, &x, &y, &z), 0);
    EXPECT_NEAR(x, 12.0f, kTolerance);
    EXPECT_EQ(zrsim::staticValue(model, kFcurveTranslationX), 99.0f);
}

TEST_F(SceneModelTest, HierarchyQueriesAnswerForEveryKind)
{
    Element& root = zrsim::addModel(*scene, "root");
    Element& mid = zrsim::addModel(*scene, "mid", kModelNull, &root);
    Element& leaf = zrsim::addModel(*scene, "leaf", kModelPolygonMesh, &mid);
    Element& camera = zrsim::addCamera(*scene, "cam");
    // Includes the two elements that are their own root: the top of the hierarchy, and a camera,
    // which has no model above it.
    for (const Element* e : {&root, &mid, &leaf, &camera}) {
        ElementHandle eh = h(*e);
        ElementHandle top = zrsim::emptyHandle();
        ASSERT_EQ(SAA_modelGetRoot(&sc, &eh, &top), 0);
        const Element& want = e == &camera ? camera : root;
        // The chapter is compared too, because a camera and a model may carry the same id.
        EXPECT_EQ(top.words[1], want.chapter);
        EXPECT_EQ(top.words[2], want.id);
    }
    ElementHandle rh = h(root), ch = h(camera), leafh = h(leaf);
    int32_t n = -1, type = -1;
    ASSERT_EQ(SAA_modelGetNbChildren(&sc, &rh, &n), 0);
    // Direct children only: mid counts, leaf below it does not.
    EXPECT_EQ(n, 1);
    // A live element of the wrong kind gives 3, as opposed to 2 for a handle without a live
    // element.
    EXPECT_EQ(SAA_modelGetType(&sc, &ch, &type), 3);
    ASSERT_EQ(SAA_modelGetType(&sc, &leafh, &type), 0);
    EXPECT_EQ(type, kModelPolygonMesh);
    ElementHandle chain = zrsim::emptyHandle();
    int32_t scratch = -1;
    EXPECT_EQ(SAA_chainGetNextPseudoEffector(&sc, &leafh, &chain, &scratch), 0);
    // Set directly on the element. The same call on the same handle then changes its status from 0
    // to 89, so the answer depends on this flag alone.
    leaf.chainMember = true;
    EXPECT_EQ(SAA_chainGetNextPseudoEffector(&sc, &leafh, &chain, &scratch), 89);

    // Takes mid and leaf along with root. The camera survives but is not counted as a model.
    ASSERT_EQ(SAA_modelDestroyBranch(&sc, &rh), 0);
    ASSERT_EQ(SAA_sceneGetNbModels(&sc, &n), 0);
    EXPECT_EQ(n, 0);
}

TEST_F(SceneModelTest, VerticesTagsAndBoundingBoxAreLocal)
{
    Element& parent = zrsim::addModel(*scene, "");
    // Scaled and moved on purpose: if the parent's transform leaked into the results, the x range
    // of -1 to 1 would read as 7 to 13.
    zrsim::placeModel(parent, {3, 3, 3}, {0, 0, 0}, {10, 10, 10});
    Element& mesh = zrsim::addModel(*scene, "", kModelPolygonMesh, &parent);
    // The tag list is one shorter than the vertex list, so the third vertex has no tag of its own
    // and must read as 0.
    zrsim::setVertices(mesh, {{-1, 0, 2}, {1, 4, -2}, {0, -3, 0}}, {0, 1});
    ElementHandle mh = h(mesh);
    int32_t n = 0;
    ASSERT_EQ(SAA_modelGetNbVertices(&sc, &mh, &n), 0);
    ASSERT_EQ(n, 3);
    VertexRecord v[3];
    // Asking for more vertices than the mesh has is refused with 4. The array holds three, so a
    // call that wrote all four would run past it.
    EXPECT_EQ(SAA_modelGetVertices(&sc, &mh, 1, 0, 4, v), 4);
    ASSERT_EQ(SAA_modelGetVertices(&sc, &mh, 2, 0, 3, v), 0);
    EXPECT_EQ(v[1].y, 4.0);
    EXPECT_EQ(v[1].w, 1.0);
    // Filled with -1 so that a tag of 0 written by the call differs from an entry it left alone.
    int16_t tags[3] = {-1, -1, -1};
    ASSERT_EQ(SAA_modelGetVerticesTagged(&sc, &mh, 3, tags), 0);
    EXPECT_EQ(tags[0], 0);
    EXPECT_EQ(tags[1], 1);
    EXPECT_EQ(tags[2], 0);
    float box[6];
    ASSERT_EQ(SAA_modelGetBoundingBox(&sc, &mh, &box[0], &box[1], &box[2], &box[3], &box[4], &box[5]), 0);
    // Smallest x, y, z and then largest x, y, z, each taken over all three vertices: y runs from
    // -3 in the third to 4 in the second. Exact comparison works because small whole numbers are
    // exact in float.
    const float want[6] = {-1, -3, -2, 1, 4, 2};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(box[i], want[i]) << i;
    ElementHandle nh;
    ASSERT_EQ(SAA_nullCreate(&sc, &nh), 0);
    // A null has no vertices to bound, which gives status 1 and not the wrong-kind status 3.
    EXPECT_EQ(SAA_modelGetBoundingBox(&sc, &nh, &box[0], &box[1], &box[2], &box[3], &box[4], &box[5]), 1);
}

// ---------------------------------------------------------------------------------------------
// Names and strings.

struct BufferCase {
    int32_t size;
    HostStatus status;
    const char* text;   // what the buffer holds afterwards
};
// The size counts the terminator. Size 3 leaves room for "ab", and size 7 is the first that holds
// all six characters. Sizes below 1 cannot even hold the terminator, so they are refused and the
// buffer keeps its marks.
constexpr BufferCase kBufferCases[] = {
    {-1, 4, "#######"},
    {0, 4, "#######"},
    {1, 0, ""},
    {3, 0, "ab"},
    {6, 0, "abcde"},
    {7, 0, "abcdef"},
};

// Normals are the host's own business: the call only checks that it was given a polygon mesh,
// and the log shows the modes it was asked for.
TEST_F(SceneModelTest, ComputeNormalsAcceptsPolygonMeshesOnly)
{
    Element& mesh = zrsim::addModel(*scene, "mesh", 4);
    Element& patch = zrsim::addModel(*scene, "patch", 1);
    Element& nul = zrsim::addModel(*scene, "null", 0);
    Element& cam = zrsim::addCamera(*scene, "cam");
    Element& gone = zrsim::addModel(*scene, "gone", 4);
    // Taken while the element is alive; the handle then outlives it and serves as the stale one in
    // the table.
    ElementHandle goneHandle = zrsim::handleOf(*scene, gone);
    ElementHandle empty{};
    empty.words[2] = -1;
    ASSERT_EQ(SAA_elementDestroy(&sc, &goneHandle), 0);
    struct Case {
        const char* what;
        ElementHandle handle;
        HostStatus expected;
    };
    // Status 3 means a live element of another kind, 2 means that the handle leads to no live
    // element.
    const Case cases[] = {
        {"polygon mesh", zrsim::handleOf(*scene, mesh), 0},
        {"patch", zrsim::handleOf(*scene, patch), 3},
        {"null", zrsim::handleOf(*scene, nul), 3},
        {"camera", zrsim::handleOf(*scene, cam), 3},
        {"destroyed mesh", goneHandle, 2},
        {"empty handle", empty, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SAA_meshComputeNormals(&sc, &c.handle, 2, 0), c.expected);
        // The last log entry carries the two modes even when the call was refused, so logging does
        // not depend on the status.
        EXPECT_EQ(zrsim::callLog().back().detail, "2 0");
    }
    // Modes outside the usual range are accepted as they are; only the handle decides the status.
    EXPECT_EQ(SAA_meshComputeNormals(&sc, &cases[0].handle, -7, 99), 0);
}

TEST_F(SceneModelTest, StringGettersWriteAtMostSizeMinusOneAndATerminator)
{
    Element& model = zrsim::addModel(*scene, "abcdef");
    // The prefix gets the same text as the name, so one table serves both getters.
    model.prefix = "abcdef";
    ElementHandle mh = h(model);
    int32_t length = -1;
    ASSERT_EQ(SAA_elementGetNameLength(&sc, &mh, &length), 0);
    // The length leaves out the terminator, so a caller needs a buffer of length + 1.
    EXPECT_EQ(length, 6);
    for (auto get : {SAA_elementGetName, SAA_elementGetPrefix}) {
        for (const BufferCase& c : kBufferCases) {
            char buffer[8];
            std::memset(buffer, '#', sizeof buffer);
            // A refused call writes no terminator, so this one keeps EXPECT_STREQ inside the
            // array.
            buffer[7] = '\0';
            EXPECT_EQ(get(&sc, &mh, c.size, buffer), c.status) << c.size;
            EXPECT_STREQ(buffer, c.text) << c.size;
            if (c.size > 0) {
                // buffer[size] is the first byte the call must not touch. At size 7 that is the
                // terminator set above, elsewhere a '#'.
                EXPECT_EQ(buffer[c.size], c.size == 7 ? '\0' : '#') << "nothing past the size";
            }
        }
    }
}

TEST_F(SceneModelTest, NamesDefaultToKindAndIdAndAcceptDuplicatesButNotEmpty)
{
    ElementHandle null1, null2;
    ASSERT_EQ(SAA_nullCreate(&sc, &null1), 0);
    ASSERT_EQ(SAA_nullCreate(&sc, &null2), 0);
    char name[32];
    ASSERT_EQ(SAA_elementGetName(&sc, &null2, sizeof name, name), 0);
    // The default name ends in the id, so the two nulls start with different names.
    EXPECT_STREQ(name, ("null" + std::to_string(null2.words[2])).c_str());
    EXPECT_EQ(SAA_elementSetName(&sc, &null1, "TagCube"), 0);
    EXPECT_EQ(SAA_elementSetName(&sc, &null2, "TagCube"), 0);
    // Refused with status 1, and the name from the line before must survive, as the read below
    // confirms.
    EXPECT_EQ(SAA_elementSetName(&sc, &null2, ""), 1);
    ASSERT_EQ(SAA_elementGetName(&sc, &null2, sizeof name, name), 0);
    EXPECT_STREQ(name, "TagCube");
    int32_t revision = 0;
    ASSERT_EQ(SAA_elementGetRevision(&sc, &null1, &revision), 0);
    // Creating null1 and renaming it once leaves its revision at 1.
    EXPECT_EQ(revision, 1);
}

// ---------------------------------------------------------------------------------------------
// User data.

TEST_F(SceneModelTest, UserDataIsOneStoreWithSizesFlagsAndAbsentTags)
{
    Element& model = zrsim::addModel(*scene, "");
    ElementHandle mh = h(model);
    const uint8_t bytes[5] = {1, 2, 3, 4, 5};
    // Stored through the model call and read through the element calls: both families must reach
    // the same store.
    ASSERT_EQ(SAA_modelSetUserData(&sc, &mh, "Values", 5, 0, bytes), 0);
    // A null pointer is accepted along with size 0, and the tag then exists with no bytes.
    ASSERT_EQ(SAA_elementSetUserData(&sc, &mh, "Empty", 0, 0, nullptr), 0);

    struct SizeCase {
        const char* tag;
        HostStatus status;
        int32_t size;
    };
    // An empty blob and an absent tag differ: the first gives status 0 and size 0, the second
    // status 1 with the size left at -1. Tags are case-sensitive, so "values" does not find
    // "Values".
    const SizeCase sizes[] = {{"Values", 0, 5}, {"Empty", 0, 0}, {"values", 1, -1}, {"Absent", 1, -1}};
    for (const SizeCase& c : sizes) {
        int32_t size = -1;
        EXPECT_EQ(SAA_elementGetUserDataSize(&sc, &mh, c.tag, &size), c.status) << c.tag;
        EXPECT_EQ(size, c.size) << c.tag;
    }

    uint8_t out[8] = {};
    int16_t swapped = -1;
    // Room for 4 bytes is too little for a blob of 5, and the call refuses instead of cutting it
    // short.
    EXPECT_EQ(SAA_elementGetUserData(&sc, &mh, "Values", 4, &swapped, out), 4);
    EXPECT_EQ(swapped, -1) << "a refused call writes nothing";
    ASSERT_EQ(SAA_elementGetUserData(&sc, &mh, "Values", 8, &swapped, out), 0);
    EXPECT_EQ(swapped, 0);
    EXPECT_EQ(std::memcmp(out, bytes, 5), 0);

    // A blob planted as written on a machine of the other byte order keeps its flag.
    model.userData["Values"].flag = 1;
    ASSERT_EQ(SAA_elementGetUserData(&sc, &mh, "Values", 8, &swapped, out), 0);
    EXPECT_EQ(swapped, 1);
    // A set replaces the blob and clears the flag.
    ASSERT_EQ(SAA_elementSetUserData(&sc, &mh, "Values", 2, 0, bytes), 0);
    ASSERT_EQ(SAA_elementGetUserData(&sc, &mh, "Values", 8, &swapped, out), 0);
    EXPECT_EQ(swapped, 0);

    EXPECT_EQ(SAA_elementDestroyUserData(&sc, &mh, "Values"), 0);
    // Already removed through the element call, so the model call finds nothing and returns 1.
    // This shows the shared store from the other side.
    EXPECT_EQ(SAA_modelDestroyUserData(&sc, &mh, "Values"), 1);
    EXPECT_EQ(SAA_modelDestroyUserData(&sc, &mh, "Empty"), 0);
    EXPECT_TRUE(model.userData.empty());
}

// ---------------------------------------------------------------------------------------------
// Selection.

struct SelectCase {
    const char* what;
    int32_t mode;
    std::vector<int> before;   // indices into the scene's three models
    int32_t flag;
    std::vector<int> given;
    std::vector<int> after;
};
// In the second row model 0 is already selected, so only 1 and 2 are appended. In the third, both
// entries of model 0 go and {0, 1, 0} becomes {1}.
const SelectCase kSelectCases[] = {
    {"single: the last given becomes the selection", 0, {0, 1}, 1, {2, 1}, {1}},
    {"multiple: appends what is not yet selected", 1, {0}, 1, {1, 0, 2}, {0, 1, 2}},
    {"removal takes every occurrence", 1, {0, 1, 0}, 0, {0}, {1}},
    {"single: nothing given changes nothing", 0, {2}, 1, {}, {2}},
    {"removal of the unselected is harmless", 0, {1}, 0, {2}, {1}},
};

TEST_F(SceneModelTest, SelectionFollowsItsMode)
{
    for (const SelectCase& c : kSelectCases) {
        zrsim::reset();
        scene = &zrsim::currentScene();
        sc = zrsim::sceneHandleOf(*scene);
        std::vector<Element*> models;
        for (int i = 0; i < 3; ++i) models.push_back(&zrsim::addModel(*scene, ""));
        scene->selectMode = c.mode;
        // Planted directly and not through the call, so a row can start with states such as the
        // duplicate in {0, 1, 0}.
        for (int i : c.before) scene->selection.push_back({kChapterModel, models[i]->id});
        std::vector<ElementHandle> given;
        for (int i : c.given) given.push_back(h(*models[i]));

        ASSERT_EQ(SAA_selectlistSetElements(&sc, c.flag, static_cast<int32_t>(given.size()), given.data()), 0) << c.what;
        int32_t n = -1, mode = -1;
        ASSERT_EQ(SAA_selectlistGetMode(&sc, &mode), 0);
        EXPECT_EQ(mode, c.mode);
        ASSERT_EQ(SAA_selectlistGetNbElements(&sc, &n), 0);
        ASSERT_EQ(n, static_cast<int32_t>(c.after.size())) << c.what;
        // One entry more than the selection holds, so the oversized request below still points at
        // enough memory. Asking for n + 1 gives 4, asking for exactly n succeeds.
        std::vector<ElementHandle> got(static_cast<size_t>(n) + 1);
        EXPECT_EQ(SAA_selectlistGetElements(&sc, n + 1, got.data()), 4) << c.what;
        ASSERT_EQ(SAA_selectlistGetElements(&sc, n, got.data()), 0);
        for (size_t i = 0; i < c.after.size(); ++i) EXPECT_EQ(got[i].words[2], models[c.after[i]]->id) << c.what;
        for (int i = 0; i < 3; ++i) {
            ElementHandle mh = h(*models[i]);
            int32_t type = -1;
            ASSERT_EQ(SAA_elementGetSelectionType(&sc, &mh, &type), 0);
            // The selection type of each model must agree with the list: 1 when its index is in
            // after, 0 when not.
            bool selected = std::find(c.after.begin(), c.after.end(), i) != c.after.end();
            EXPECT_EQ(type, selected ? 1 : 0) << c.what << " model " << i;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Destroyed elements.

TEST_F(SceneModelTest, DestroyedElementsFailWithBadHandleAndLeaveEveryList)
{
    Element& model = zrsim::addModel(*scene, "");
    Element& other = zrsim::addModel(*scene, "");
    Element& curve = zrsim::curveOf(*scene, model, kFcurveTranslationX);
    zrsim::addKey(*scene, curve, 0.0f, 1.0f);
    model.userData["tag"].bytes = {1};
    scene->selection.push_back({kChapterModel, model.id});
    scene->selection.push_back({kChapterModel, other.id});
    // All handles are taken before the destruction, the curve's included, since they are needed to
    // name elements that no longer exist.
    ElementHandle mh = h(model), oh = h(other), curveHandle = h(curve);

    ASSERT_EQ(SAA_elementDestroy(&sc, &mh), 0);

    float x, y, z;
    int32_t value = 0;
    char buffer[8];
    // The lambdas capture by reference and run only in the loop below, after the model is gone.
    // Each call must give 2 and not 3 or 1, so the dead handle is noticed before kind, tag or
    // selection matter.
    const std::vector<std::pair<const char*, std::function<HostStatus()>>> calls = {
        {"destroy", [&] { return SAA_elementDestroy(&sc, &mh); }},
        {"chapter", [&] { return SAA_elementGetChapter(&sc, &mh, &value); }},
        {"name", [&] { return SAA_elementGetName(&sc, &mh, 8, buffer); }},
        {"translation", [&] { return SAA_modelGetTranslation(&sc, &mh, 1, &x, &y, &z); }},
        {"user data", [&] { return SAA_elementGetUserDataSize(&sc, &mh, "tag", &value); }},
        {"select", [&] { return SAA_selectlistSetElements(&sc, 1, 1, &mh); }},
        {"curve went with it", [&] { return SAA_fcurveGetNbKeys(&sc, &curveHandle, &value); }},
    };
    for (const auto& c : calls) EXPECT_EQ(c.second(), 2) << c.first;

    int16_t flag = -1;
    // Asking whether a handle is valid succeeds even for a dead one; the answer is in the flag,
    // not in the status.
    ASSERT_EQ(SAA_elementIsValid(&sc, &mh, &flag), 0);
    EXPECT_EQ(flag, 0);
    ASSERT_EQ(SAA_elementIsValid(&sc, &oh, &flag), 0);
    EXPECT_EQ(flag, 1);
    ASSERT_EQ(SAA_elementIsEqual(&sc, &mh, &mh, &flag), 0);
    EXPECT_EQ(flag, 1) << "identity outlives the element";
    ASSERT_EQ(SAA_elementIsEqual(&sc, &mh, &oh, &flag), 0);
    EXPECT_EQ(flag, 0);

    int32_t n = -1;
    ASSERT_EQ(SAA_selectlistGetNbElements(&sc, &n), 0);
    // Only other is left: the destroyed model has gone from the selection, and the refused select
    // call did not put it back.
    EXPECT_EQ(n, 1);
    ASSERT_EQ(SAA_sceneGetNbModels(&sc, &n), 0);
    EXPECT_EQ(n, 1);
}

TEST_F(SceneModelTest, EqualityComparesChapterAsWellAsId)
{
    Element& model = zrsim::addModel(*scene, "");
    Element& camera = zrsim::addCamera(*scene, "");
    // The test means something only if the ids match, so this is checked first. Ids are counted
    // per chapter, and the first model and the first camera share one.
    ASSERT_EQ(model.id, camera.id);
    ElementHandle mh = h(model), ch = h(camera), empty = zrsim::emptyHandle();
    int16_t equal = -1;
    ASSERT_EQ(SAA_elementIsEqual(&sc, &mh, &ch, &equal), 0);
    EXPECT_EQ(equal, 0);
    ASSERT_EQ(SAA_elementIsEqual(&sc, &empty, &empty, &equal), 0);
    // An empty handle names no element and so equals nothing, not even itself.
    EXPECT_EQ(equal, 0);
    int32_t chapter = 0;
    ASSERT_EQ(SAA_elementGetChapter(&sc, &ch, &chapter), 0);
    EXPECT_EQ(chapter, kChapterCamera);
}

// ---------------------------------------------------------------------------------------------
// Time.

struct TimeCase {
    float rate;
    float seconds;
    int32_t frame;
};
constexpr TimeCase kTimeCases[] = {
    {24.0f, 0.5f, 12},
    {24.0f, 0.5f / 24.0f, 1},        // half a frame rounds up
    {24.0f, -0.5f / 24.0f, -1},      // and away from zero below it
    {24.0f, 0.49f / 24.0f, 0},
    {30.0f, 1.0f / 30.0f, 1},
    {0.0f, 0.04f, 1},                // no rate: 25 frames per second
    {-5.0f, 1.0f, 25},
};

TEST_F(SceneModelTest, SecondsRoundToTheNearestFrameHalvesAwayFromZero)
{
    for (const TimeCase& c : kTimeCases) {
        // Set directly on the scene, so the rows with a zero or negative rate reach the conversion
        // too.
        scene->play.rate = c.rate;
        int32_t frame = -99;
        ASSERT_EQ(SAA_seconds2Frame(&sc, c.seconds, &frame), 0);
        EXPECT_EQ(frame, c.frame) << c.rate << " " << c.seconds;
        float seconds = -1.0f;
        // Starts from the frame and not from the row's seconds, since rounding loses the latter:
        // 0.5 / 24 s gives frame 1, which goes back to 1 / 24 s and again to frame 1.
        ASSERT_EQ(SAA_frame2Seconds(&sc, c.frame, &seconds), 0);
        int32_t back = -99;
        ASSERT_EQ(SAA_seconds2Frame(&sc, seconds, &back), 0);
        EXPECT_EQ(back, c.frame) << "the inverse of frame2Seconds";
    }
}

TEST_F(SceneModelTest, PlayControlAcceptsAnyFrame)
{
    int32_t frame = 0;
    float rate = 0;
    ASSERT_EQ(SAA_sceneGetPlayCtrlStartFrame(&sc, &frame), 0);
    EXPECT_EQ(frame, 1);
    ASSERT_EQ(SAA_sceneGetPlayCtrlEndFrame(&sc, &frame), 0);
    EXPECT_EQ(frame, 100);
    ASSERT_EQ(SAA_sceneGetPlayCtrlFrameRate(&sc, &rate), 0);
    EXPECT_EQ(rate, 24.0f);
    // Far outside the range of 1 to 100 read above, yet kept as given and not clamped.
    ASSERT_EQ(SAA_sceneSetPlayCtrlCurrentFrame(&sc, -500), 0);
    ASSERT_EQ(SAA_sceneGetPlayCtrlCurrentFrame(&sc, &frame), 0);
    EXPECT_EQ(frame, -500);
}

// ---------------------------------------------------------------------------------------------
// Cameras, lights, materials, databases.

TEST_F(SceneModelTest, CameraMatrixLooksDownItsOwnMinusZ)
{
    Element& camera = zrsim::addCamera(*scene, "");
    ElementHandle ch = h(camera);
    ASSERT_EQ(SAA_cameraSetPosition(&sc, &ch, 0, 0, 10), 0);
    ASSERT_EQ(SAA_cameraSetInterest(&sc, &ch, 0, 0, 0), 0);
    // The camera sits on +Z and looks at the origin, so without roll its axes would match the
    // world's. The roll of 90 degrees turns its X axis to world Y and its Y axis to world -X.
    ASSERT_EQ(SAA_cameraSetRoll(&sc, &ch, 90), 0);
    Matrix4f m;
    ASSERT_EQ(SAA_cameraGetMatrix(&sc, &ch, m), 0);
    // Rows are the camera's X, Y and Z axes and then its position. Row 2 points from the interest
    // back to the camera, which is why the view runs along minus Z.
    const float want[4][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, 10}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(m[i][j], want[i][j], kTolerance) << i << "," << j;

    float fov = 0, aspect = 0;
    ASSERT_EQ(SAA_cameraGetFieldOfView(&sc, &ch, &fov), 0);
    ASSERT_EQ(SAA_cameraGetAspectRatio(&sc, &ch, &aspect), 0);
    EXPECT_EQ(fov, 40.0f);
    EXPECT_NEAR(aspect, 4.0f / 3.0f, kTolerance);

    // Nothing has been stored yet, so there is nothing to restore and the call returns 1.
    EXPECT_EQ(SAA_cameraRestoreAttributes(&sc, &ch), 1);
    ASSERT_EQ(SAA_cameraStoreAttributes(&sc, &ch), 0);
    // Changed after the store, so the restore has to bring back the defaults of 40 and 0.1.
    ASSERT_EQ(SAA_cameraSetFieldOfView(&sc, &ch, 10), 0);
    ASSERT_EQ(SAA_cameraSetNear(&sc, &ch, 5), 0);
    ASSERT_EQ(SAA_cameraRestoreAttributes(&sc, &ch), 0);
    float nearPlane = 0;
    ASSERT_EQ(SAA_cameraGetFieldOfView(&sc, &ch, &fov), 0);
    ASSERT_EQ(SAA_cameraGetNear(&sc, &ch, &nearPlane), 0);
    EXPECT_EQ(fov, 40.0f);
    EXPECT_NEAR(nearPlane, 0.1f, 1e-6f);
}

TEST_F(SceneModelTest, SpotLightCallsAnswerForEveryLightAndOthersRefuseTheWrongKind)
{
    // A light of type 0, which is not a spot light, still keeps an interest and answers with a
    // default cone of 20.
    Element& point = zrsim::addLight(*scene, "", 0);
    Element& model = zrsim::addModel(*scene, "");
    ElementHandle lh = h(point), mh = h(model);
    float x = 0, y = 0, z = 0, cone = 0;
    ASSERT_EQ(SAA_spotLightSetInterest(&sc, &lh, 1, 2, 3), 0);
    ASSERT_EQ(SAA_spotLightGetInterest(&sc, &lh, &x, &y, &z), 0);
    expectNear({x, y, z}, {1, 2, 3}, "interest");
    ASSERT_EQ(SAA_spotLightGetCone(&sc, &lh, &cone), 0);
    EXPECT_EQ(cone, 20.0f);
    // Each of these gets a live element from another chapter, so the status is 3 and not 2.
    EXPECT_EQ(SAA_lightGetPosition(&sc, &mh, &x, &y, &z), 3);
    EXPECT_EQ(SAA_cameraGetPosition(&sc, &lh, &x, &y, &z), 3);
    EXPECT_EQ(SAA_materialGetDiffuse(&sc, &mh, &x, &y, &z), 3);
}

TEST_F(SceneModelTest, DatabasesAreFoundByNameWithoutChangingTheCurrentOne)
{
    DatabaseHandle db = -1;
    // With no database registered there is no current one, and the call returns 5.
    EXPECT_EQ(SAA_databaseGetCurrent(&db, 0), 5);
    zrsim::registerDatabase("main", "/data/main");
    zrsim::registerDatabase("other", "/data/other", false);
    ASSERT_EQ(SAA_databaseLoad("other", &db), 0);
    char path[32];
    ASSERT_EQ(SAA_databaseGetPath(db, sizeof path, path), 0);
    EXPECT_STREQ(path, "/data/other");
    EXPECT_EQ(SAA_databaseLoad("missing", &db), 5);
    ASSERT_EQ(SAA_databaseGetCurrent(&db, 1), 0);
    int32_t length = 0;
    ASSERT_EQ(SAA_databaseGetPathLength(db, &length), 0);
    // "/data/main" has 10 characters and "/data/other" has 11, so the length alone proves that
    // loading the second did not make it current.
    EXPECT_EQ(length, 10);
}

}  // namespace
