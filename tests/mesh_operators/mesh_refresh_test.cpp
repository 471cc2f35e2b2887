// The normals operator as the host runs it: the first polygon mesh of at least three vertices
// among the arguments has its normals recomputed at every evaluation.
#include "keyframe_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using zrsim::Element;

// Both operators under test are fetched by name through kftest::effect, so the string must match
// the registered effect exactly.
zrsim::EffectDefinition refreshEffect()
{
    return kftest::effect("Mrf");
}

// Builds a zigzag of points (i, i % 2, 0): three vertices give (0,0,0), (1,1,0), (2,0,0), which
// are not in one line. The type parameter lets the same points stand for a patch.
Element& addMesh(zrsim::Scene& scene, const std::string& name, int vertices, int32_t type = kModelPolygonMesh)
{
    Element& m = zrsim::addModel(scene, name, type);
    std::vector<std::array<double, 3>> points;
    for (int i = 0; i < vertices; ++i) points.push_back({double(i), double(i % 2), 0.0});
    zrsim::setVertices(m, points);
    return m;
}

// Counts over the whole call log, so the 1 expected for each case below relies on the reset
// between cases having emptied it.
size_t normalsCalls()
{
    return zrsim::countCalls("SAA_meshComputeNormals");
}

// Keeps one entry per call in log order, so comparing with a one-element list checks both the
// detail and that the call was made exactly once.
std::vector<std::string> callDetails(const std::string& name)
{
    std::vector<std::string> out;
    for (const zrsim::CallRecord& c : zrsim::callLog())
        if (c.name == name) out.push_back(c.detail);
    return out;
}

class MeshRefreshTest : public HostTest {
protected:
    // Selection order becomes argument order, which decides the mesh the operator takes. The
    // status goes out through st unchecked, since some callers expect a refusal.
    zrsim::Context& applyTo(const std::vector<Element*>& selection, HostStatus* st)
    {
        for (Element* e : selection) kftest::select(scene(), *e);
        return zrsim::apply(refreshEffect(), {}, st);
    }
};

TEST_F(MeshRefreshTest, ChoosesTheFirstMeshWithAFace)
{
    // A case with level 0 must have a chosen index of 0 or more, because the end of the loop uses
    // it to index the selection.
    struct Case {
        const char* what;
        std::vector<int> selection;   // vertex counts; -1 a null, -2 a patch of 8 vertices
        HostStatus init;
        int32_t level;                // of the refusal, 0 when none
        int chosen;                   // index in the selection, -1 when none
    };
    // Both refusals return 95 and differ only in level: an error when something unsuitable is
    // selected, a warning when nothing is. The patch has 8 vertices, so it is its type and not its
    // size that rules it out.
    const Case cases[] = {
        {"a null, a patch and an 8-vertex mesh", {-1, -2, 8}, 0, 0, 2},
        {"a 2-vertex mesh only", {2}, 95, kStatusError, -1},
        {"a 2-vertex mesh, then a 3-vertex one", {2, 3}, 0, 0, 1},
        {"two meshes", {4, 5}, 0, 0, 0},
        {"an empty selection", {}, 95, kStatusWarning, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zrtest::cleanupAll();   // the last case's operator, as closing its scene would
        zrsim::reset();
        std::vector<Element*> selection;
        for (size_t i = 0; i < c.selection.size(); ++i) {
            const std::string name = "m" + std::to_string(i);
            int n = c.selection[i];
            // The pointers are kept while more models are added, so the scene must give elements
            // addresses that do not move.
            selection.push_back(n == -1   ? &zrsim::addModel(scene(), name, kModelNull)
                                : n == -2 ? &addMesh(scene(), name, 8, kModelPatch)
                                          : &addMesh(scene(), name, n));
        }
        HostStatus st = 0;
        zrsim::Context& ctx = applyTo(selection, &st);
        EXPECT_EQ(st, c.init) << zrtest::statusDump();
        // A refused init has already been cleaned up, so there is no operator left to update and
        // the case ends here.
        if (c.level != 0) {
            EXPECT_TRUE(zrtest::statusShown("A Polygon Mesh must be selected", c.level)) << zrtest::statusDump();
            EXPECT_TRUE(ctx.cleanedUp);
            continue;
        }
        ASSERT_TRUE(ctx.live);
        EXPECT_EQ(ctx.autoUpdate, 1);
        EXPECT_EQ(zrsim::runEntry(ctx, "update"), 0);
        // Exactly one call per update, also in the case with two suitable meshes.
        EXPECT_EQ(normalsCalls(), 1u);
        // The chosen mesh alone is the one recomputed: once it is gone, the update fails on it.
        for (size_t i = 0; i < selection.size(); ++i) {
            if (static_cast<int>(i) == c.chosen) continue;
            zrsim::Element* other = selection[i];
            SceneHandle sh = zrsim::sceneHandleOf(scene());
            ElementHandle h = zrsim::handleOf(scene(), *other);
            ASSERT_EQ(SAA_elementDestroy(&sh, &h), 0);
        }
        EXPECT_EQ(zrsim::runEntry(ctx, "update"), 0);
        SceneHandle sh = zrsim::sceneHandleOf(scene());
        ElementHandle chosen = zrsim::handleOf(scene(), *selection[static_cast<size_t>(c.chosen)]);
        ASSERT_EQ(SAA_elementDestroy(&sh, &chosen), 0);
        // The update just before returned 0 with every other selected element destroyed, so the 2
        // can only come from the loss of the chosen mesh.
        EXPECT_EQ(zrsim::runEntry(ctx, "update"), 2);
    }
}

TEST_F(MeshRefreshTest, AsksForTheNormalsModeTwoZero)
{
    HostStatus st = 0;
    zrsim::Context& ctx = applyTo({&addMesh(scene(), "mesh", 8)}, &st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(zrsim::runEntry(ctx, "update"), 0);
    std::vector<std::string> details = callDetails("SAA_meshComputeNormals");
    EXPECT_EQ(details, std::vector<std::string>{"2 0"});
}

TEST_F(MeshRefreshTest, ShowsItsBannerDeclaresItsRevisionAndLeavesTheErrorFilter)
{
    HostStatus st = 0;
    applyTo({&addMesh(scene(), "mesh", 8)}, &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(zrtest::statusShown("Name: ZR_MeshRefresh, Module: Model, Version: 1.00", kStatusInformation));
    EXPECT_EQ(callDetails("SAA_sceneInitInternal"), std::vector<std::string>{"SDKv1.82.1"});
    // This operator leaves the host's error filter untouched, unlike the tagged-vertex operator,
    // whose test expects one entry.
    EXPECT_TRUE(zrsim::errorFilterLog().empty());
}

TEST_F(MeshRefreshTest, ARefusedSelectionStillLeavesARecordForCleanup)
{
    HostStatus st = 0;
    zrsim::Context& ctx = applyTo({&zrsim::addModel(scene(), "null", kModelNull)}, &st);
    EXPECT_EQ(st, 95);
    EXPECT_TRUE(ctx.cleanedUp);
    // Nothing allocated during init may outlive the refusal, neither the record nor the argument
    // list.
    EXPECT_EQ(zrsim::liveBlocks(), 0);
}

TEST_F(MeshRefreshTest, WithoutARecordUpdateAndCleanupGive95)
{
    // Set up before the apply, because the attach happens inside init.
    zrsim::failCall("SAA_customContextSetInstanceData", 1, zrtest::kInjectedStatus);
    HostStatus st = 0;
    zrsim::Context& ctx = applyTo({&addMesh(scene(), "mesh", 8)}, &st);
    EXPECT_EQ(st, 0) << "the attach is not looked at";
    EXPECT_EQ(zrsim::liveBlocks(), 0) << "the record the host could not hold is freed";
    // With no record attached, update stops at the fetch and never reaches the normals call, which
    // the zero count below confirms. Cleanup reports the same 95.
    EXPECT_EQ(zrsim::runEntry(ctx, "update"), 95);
    EXPECT_EQ(normalsCalls(), 0u);
    EXPECT_EQ(zrsim::removeInstance(ctx), 95);
}

// Four unsuitable elements come before the one good mesh, so init has to examine and pass over
// each kind and the sweep can fail the calls made on the way. The scene is looked up on each call,
// not held from an earlier run.
void buildSweepScene()
{
    zrsim::Scene& s = zrsim::currentScene();
    kftest::select(s, zrsim::addModel(s, "null", kModelNull));
    kftest::select(s, zrsim::addCamera(s, "camera"));
    kftest::select(s, addMesh(s, "patch", 8, kModelPatch));
    kftest::select(s, addMesh(s, "small", 2));
    kftest::select(s, addMesh(s, "mesh", 8));
}

HostStatus applyToSelection()
{
    HostStatus st = 0;
    zrsim::apply(refreshEffect(), {}, &st);
    return st;
}

// A failed record fetch in a cleanup the driver runs itself loses the record by design.
bool cleanupFetch(const std::string& call, size_t)
{
    return call == "SAA_customContextGetInstanceData";
}

TEST_F(MeshRefreshTest, InitPassesEveryHostFailureBack)
{
    // The attach is the one exception: init ignores its status and still returns 0, as
    // WithoutARecordUpdateAndCleanupGive95 shows.
    zrtest::SweepCounts counts = zrtest::sweepHostCalls(
        buildSweepScene, applyToSelection,
        zrtest::expectInjected({zrtest::failsWith("SAA_customContextSetInstanceData", 0)}));
    EXPECT_EQ(counts.status, 0);
    // A lower bound, so that an init that gave up early could not pass the sweep with few calls
    // made.
    EXPECT_GT(counts.calls, 15u);
}

TEST_F(MeshRefreshTest, InitGives95WhenMemoryRunsOut)
{
    zrtest::SweepCounts counts = zrtest::sweepAllocations(buildSweepScene, applyToSelection);
    EXPECT_EQ(counts.allocations, 2u);   // the record and the argument list
}

TEST_F(MeshRefreshTest, UpdateAndCleanupPassEveryHostFailureBack)
{
    // Captured by reference because setup applies the operator anew and stores a new context; the
    // run lambdas must read the pointer when they run, not when they are made.
    zrsim::Context* ctx = nullptr;
    auto setup = [&] {
        buildSweepScene();
        HostStatus st = 0;
        ctx = &zrsim::apply(refreshEffect(), {}, &st);
        ASSERT_EQ(st, 0);
    };
    zrtest::SweepCounts update = zrtest::sweepHostCalls(setup, [&] { return zrsim::runEntry(*ctx, "update"); });
    // The complete call list of an update: one record fetch and one normals call, with no search
    // for the mesh.
    EXPECT_EQ(update.callNames, (std::vector<std::string>{"SAA_customContextGetInstanceData", "SAA_meshComputeNormals"}));
    zrtest::SweepCounts cleanup = zrtest::sweepHostCalls(setup, [&] { return zrsim::removeInstance(*ctx); },
                                                         zrtest::expectInjected(), zrtest::kInjectedStatus,
                                                         cleanupFetch);
    EXPECT_EQ(cleanup.status, 0);
    // Neither update nor cleanup may allocate, so they cannot fail for lack of memory.
    EXPECT_EQ(zrtest::sweepAllocations(setup, [&] { return zrsim::runEntry(*ctx, "update"); }).allocations, 0u);
    EXPECT_EQ(zrtest::sweepAllocations(setup, [&] { return zrsim::removeInstance(*ctx); }).allocations, 0u);
}

}  // namespace
