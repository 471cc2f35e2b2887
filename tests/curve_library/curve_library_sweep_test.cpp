// Every operation that calls the host, with each of its host calls failed in turn and each of its
// allocations failed in turn: the failed status comes back unchanged unless the operation is
// declared to ignore that call or to read failures as a negative answer; allocations give 70 for a
// capture's key-handle array and 95 otherwise; nothing leaks.
#include "curve_library/anim_param.h"
#include "curve_library/element_info.h"
#include "curve_library/fcurve_snapshot.h"
#include "curve_library/user_data.h"
#include "curve_test_helpers.h"
#include "sweep.h"

#include <vector>

namespace {

using zrtest::kInjectedStatus;
using zrtest::SweepCounts;
using zrtest::SweepExpect;
using zrtest::SweepRun;

// One declared outcome: the call's occurrence within the run (0: any) and what the run returns.
struct Declared {
    const char* call;
    size_t occurrence;
    HostStatus status;
};

SweepExpect expectDeclared(std::vector<Declared> table, HostStatus otherwise = kInjectedStatus)
{
    return [table, otherwise](const SweepRun& run) {
        for (const Declared& d : table) {
            if (run.call != d.call || (d.occurrence != 0 && d.occurrence != run.occurrence)) continue;
            EXPECT_EQ(run.status, d.status) << "declared outcome of a failed " << run.call;
            return;
        }
        EXPECT_EQ(run.status, otherwise) << "after a failed " << run.call;
    };
}

// Allocation k (1-based) of a run gives expected[k - 1].
SweepExpect expectPerAllocation(std::vector<HostStatus> expected)
{
    return [expected](const SweepRun& run) {
        ASSERT_LE(run.k, expected.size());
        EXPECT_EQ(run.status, expected[run.k - 1]) << "allocation " << run.k;
    };
}

// The scene every sweep runs on, rebuilt by each setup.
struct SweepScene {
    SceneHandle sc{};
    ElementHandle curve{};
    ElementHandle activation{};
    ElementHandle light{};
    ElementHandle spot{};
    ElementHandle model{};
    ElementHandle material{};
    ElementHandle camera{};

    void build()
    {
        zrsim::Scene& scene = zrsim::currentScene();
        sc = zrsim::sceneHandleOf(scene);
        zrsim::Element& c = curvetest::modelCurve(scene, {{0.0f, 1.0f}, {1.0f, 2.0f}});
        zrsim::Element& a = zrsim::addActivationCurve(scene, c);
        curvetest::addKeys(scene, a, {{0.0f, 1.0f}});
        curve = zrsim::handleOf(scene, c);
        activation = zrsim::handleOf(scene, a);
        light = zrsim::handleOf(scene, zrsim::addLight(scene, "lamp", 0));
        zrsim::Element& s = zrsim::addLight(scene, "Spot_int3", 2);
        s.name = "Spot_int3";
        spot = zrsim::handleOf(scene, s);
        model = zrsim::handleOf(scene, zrsim::addModel(scene, "cube"));
        zrsim::Element& m = zrsim::addMaterial(scene, "mat");
        curvetest::addKeys(scene, zrsim::curveOf(scene, m, zrsim::kChannelReflection), {{1.0f, 1.0f}});
        curvetest::addKeys(scene, zrsim::curveOf(scene, m, zrsim::kChannelDiffuseG), {{1.0f, 1.0f}});
        material = zrsim::handleOf(scene, m);
        zrsim::Element& cam = zrsim::addCamera(scene, "Cam_1");
        cam.prefix = "shot";
        cam.userData["Data"] = zrsim::UserData{{1, 2, 3, 4}, 1};
        camera = zrsim::handleOf(scene, cam);
    }
};

class CurveLibrarySweepTest : public HostTest {
protected:
    // Both sweeps over one operation. The allocation count is checked so that a build whose
    // allocation hooks did not take cannot pass the allocation sweep by sweeping nothing.
    void sweep(const zrtest::SweepBody& run, const SweepExpect& calls, uint64_t allocations,
               const SweepExpect& allocationExpect)
    {
        zrtest::SweepSetup setup = [this] { world.build(); };
        SweepCounts counts = zrtest::sweepHostCalls(setup, run, calls);
        EXPECT_EQ(counts.status, 0) << "the unfailed run";
        EXPECT_GT(counts.calls, 0u);
        EXPECT_EQ(zrtest::sweepAllocations(setup, run, allocationExpect).allocations, allocations);
    }

    SweepScene world;
};

TEST_F(CurveLibrarySweepTest, Capture)
{
    auto run = [this] {
        FcurveSnapshot record;
        fcurveSnapshotInit(&record);
        record.curve = world.curve;
        HostStatus st = fcurveSnapshotCapture(&world.sc, &record);
        fcurveSnapshotFree(&record);
        return st;
    };
    // The activation lookup's validity question (occurrences 2 and 4) is ignored: no activation.
    sweep(run,
          expectDeclared({{"SAA_fcurveGetActive", 0, 0}, {"SAA_fcurveGetActivation", 0, 0},
                          {"SAA_elementIsValid", 2, 0}, {"SAA_elementIsValid", 4, 0}}),
          17, expectPerAllocation({70, 95, 95, 95, 95, 95, 95, 95, 95, 70, 95, 95, 95, 95, 95, 95, 95}));
}

TEST_F(CurveLibrarySweepTest, Restore)
{
    FcurveSnapshot record;
    zrtest::SweepSetup setup = [&] {
        world.build();
        fcurveSnapshotInit(&record);
        record.curve = world.curve;
        ASSERT_EQ(fcurveSnapshotCapture(&world.sc, &record), 0);
    };
    auto run = [&] {
        HostStatus st = fcurveSnapshotRestore(&world.sc, &record);
        fcurveSnapshotFree(&record);
        return st;
    };
    // Reading the existing keys and destroying the one to replace end the restore with their
    // status: going on would double the keys and report success. The active flag is ignored.
    SweepCounts counts = zrtest::sweepHostCalls(setup, run, expectDeclared({{"SAA_fcurveSetActive", 0, 0}}));
    EXPECT_EQ(counts.status, 0);
    // Two existing-key arrays and three index arrays per curve level.
    EXPECT_EQ(zrtest::sweepAllocations(setup, run, zrtest::expectStatus(95)).allocations, 10u);
}

TEST_F(CurveLibrarySweepTest, Clear)
{
    auto run = [this] {
        FcurveSnapshot record;
        FcurveSnapshot activation;
        fcurveSnapshotInit(&record);
        fcurveSnapshotInit(&activation);
        record.curve = world.curve;
        activation.curve = world.activation;
        record.activation = &activation;
        return fcurveSnapshotClear(&world.sc, &record);
    };
    sweep(run, expectDeclared({}), 1, zrtest::expectStatus(95));
}

TEST_F(CurveLibrarySweepTest, KeyAddDeleteNearAndFindNear)
{
    sweep([this] { return fcurveKeyAdd(&world.sc, &world.curve, 2.0f, 5.0f); }, expectDeclared({}), 0,
          zrtest::expectStatus(95));
    sweep([this] { return fcurveKeysDeleteNear(&world.sc, &world.curve, 1.0f, 0.5f); }, expectDeclared({}), 2,
          zrtest::expectStatus(95));
    // Found and destroyed reads 1; failures before the scan read 0; a failed destroy its status.
    auto find = [this] {
        int16_t found = fcurveKeyFindNear(&world.sc, &world.curve, 1.0f, 0.5f, 1);
        return found == 1 ? HostStatus(0) : HostStatus(found == 0 ? -1 : found);
    };
    sweep(find, expectDeclared({{"SAA_fcurveKeyDestroy", 0, kInjectedStatus}}, -1), 2, zrtest::expectStatus(-1));
}

TEST_F(CurveLibrarySweepTest, ElementIsSameAndMatchIdentity)
{
    auto same = [this] { return elementIsSame(&world.sc, &world.camera, &world.camera) == 1 ? 0 : -1; };
    sweep(same, expectDeclared({}, -1), 0, zrtest::expectStatus(-1));
    auto match = [this] {
        return elementMatchIdentity(&world.sc, &world.camera, 5, "shot", 6, "Cam_1", 1, 7) == 1 ? 0 : -1;
    };
    sweep(match, expectDeclared({}, -1), 2, zrtest::expectStatus(-1));
}

TEST_F(CurveLibrarySweepTest, ElementGetPosition)
{
    float out[3];
    struct Case {
        const char* name;
        ElementHandle SweepScene::*element;
        std::vector<Declared> declared;
        uint64_t allocations;
    };
    const Case kCases[] = {
        {"model", &SweepScene::model, {}, 0},
        {"point light", &SweepScene::light, {{"SAA_lightGetPosition", 0, 0}}, 0},
        {"spot interest", &SweepScene::spot, {{"SAA_spotLightGetInterest", 0, 0}}, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto run = [this, &out, &c] { return elementGetPosition(&world.sc, &(world.*c.element), out); };
        sweep(run, expectDeclared(c.declared), c.allocations, zrtest::expectStatus(95));
    }
}

TEST_F(CurveLibrarySweepTest, ParamGetValueAndSetKey)
{
    float values[3] = {1.0f, 2.0f, 3.0f};
    sweep([&] { return paramGetValue(&world.sc, &world.material, 1, 1, 1.0f, values, kParamMaterialReflection); },
          expectDeclared({}), 0, zrtest::expectStatus(95));
    sweep([&] { return paramGetValue(&world.sc, &world.material, 1, 1, 1.0f, values, kParamMaterialDiffuse); },
          expectDeclared({}), 0, zrtest::expectStatus(95));
    sweep([&] { return paramSetKey(&world.sc, &world.material, 1.0f, values, 0.01f, kParamMaterialReflection); },
          expectDeclared({}), 2, zrtest::expectStatus(95));
    sweep([&] { return paramSetKey(&world.sc, &world.material, 1.0f, values, 0.01f, kParamMaterialDiffuse); },
          expectDeclared({}), 2, zrtest::expectStatus(95));
}

TEST_F(CurveLibrarySweepTest, UserDataFetch)
{
    auto run = [this] {
        int16_t swap = 0;
        int32_t size = 0;
        void* blob = userDataFetch(&world.sc, &world.camera, &swap, &size, "Data");
        curvetest::releaseLibraryBlock(blob);
        return blob && swap == 1 && size == 4 ? 0 : -1;
    };
    sweep(run, expectDeclared({}, -1), 1, zrtest::expectStatus(-1));
}

}  // namespace
